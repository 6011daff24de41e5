// Which object the mouse reaches and which events it gets, as a table of
// scenes and pointer actions.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/display/Bitmap.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/SimpleButton.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/MouseEvent.hpp"

using namespace platform;

namespace {

// A scene on a 100 x 100 stage whose objects, found by name, log every mouse
// event they see as "type target@listener".
struct Scene {
  // Each scene gets its own 100 x 100 stage, so cases share no listeners or pointer state.
  std::shared_ptr<Stage> stage = std::make_shared<Stage>(100, 100);
  std::map<std::string, std::shared_ptr<DisplayObject>> objects;
  std::vector<std::string> log;

  // Names the object, puts it under parent or else straight on the stage, records it by name and
  // starts logging its mouse events. The object is returned typed for later use as a parent.
  template <class T>
  std::shared_ptr<T> add(const std::string& name, std::shared_ptr<T> object, DisplayObjectContainer* parent = nullptr) {
    object->setName(fromUtf8(name));
    (parent ? parent : stage.get())->addChild(object);
    objects[name] = object;
    listen(*object);
    return object;
  }

  // Each line is "type target@listener", so one event bubbling through three objects gives three
  // lines with the same target.
  void listen(DisplayObject& object) {
    for (const String& type : {MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT, MouseEvent::MOUSE_DOWN,
                               MouseEvent::MOUSE_UP, MouseEvent::CLICK, MouseEvent::RIGHT_CLICK}) {
      object.addEventListener(type, [this](Event& event) {
        const auto* target = dynamic_cast<DisplayObject*>(event.target);
        const auto* current = dynamic_cast<DisplayObject*>(event.currentTarget);
        log.push_back(toUtf8(event.type) + " " + toUtf8(target->name()) + "@" + toUtf8(current->name()));
      });
    }
  }

  // Only what each target itself saw.
  std::vector<std::string> atTargets() const {
    // Keeps only the lines where target and listener share a name: "mouseDown A@A" stays and
    // "mouseDown A@layer" goes. Names must be unique in a scene for this to hold.
    std::vector<std::string> result;
    for (const std::string& line : log) {
      const auto space = line.find(' '), at = line.find('@');
      if (line.substr(space + 1, at - space - 1) == line.substr(at + 1)) result.push_back(line);
    }
    return result;
  }
};

// An opaque black bitmap of w x h at (x, y), used as plain content and as button states.
std::shared_ptr<Bitmap> block(double x, double y, int w, int h) {
  auto bitmap = std::make_shared<Bitmap>(std::make_shared<BitmapData>(w, h, true, 0xFF000000));
  bitmap->setX(x);
  bitmap->setY(y);
  return bitmap;
}

// The up and hit-test states share the same size at the button's origin; over and down are null
// and fall back to up.
std::shared_ptr<SimpleButton> button(double x, double y, int w, int h) {
  auto result = std::make_shared<SimpleButton>(block(0, 0, w, h), nullptr, nullptr, block(0, 0, w, h));
  result->setX(x);
  result->setY(y);
  return result;
}

// A sprite whose own content is a filled rectangle drawn through its graphics, unlike the empty
// sprites used as layers.
std::shared_ptr<Sprite> filledSprite(double x, double y, double w, double h) {
  auto sprite = std::make_shared<Sprite>();
  sprite->graphics().beginFill(0x00FF00);
  sprite->graphics().drawRect(x, y, w, h);
  sprite->graphics().endFill();
  return sprite;
}

struct Action {
  enum Kind { Move, Down, Up, RightDown, RightUp } kind;
  double x, y;
};

void perform(Stage& stage, const std::vector<Action>& actions) {
  for (const Action& a : actions) {
    switch (a.kind) {
      case Action::Move:
        stage.mouseMove(a.x, a.y);
        break;
      case Action::Down:
        stage.mouseDown(a.x, a.y);
        break;
      case Action::Up:
        stage.mouseUp(a.x, a.y);
        break;
      case Action::RightDown:
        stage.rightMouseDown(a.x, a.y);
        break;
      case Action::RightUp:
        stage.rightMouseUp(a.x, a.y);
        break;
    }
  }
}

// targetsOnly picks the filtered log from atTargets; otherwise every bubbling line is compared.
struct Case {
  const char* name;
  std::function<void(Scene&)> build;
  std::vector<Action> actions;
  bool targetsOnly;
  std::vector<std::string> expected;
};

const std::vector<Case> cases = {
    {"press on A, release on B: mouseUp goes to B and no click",
     [](Scene& s) {
       // A covers x 0..50 and B x 50..100, so the release at x 60 lands on B.
       s.add("A", button(0, 0, 50, 50));
       s.add("B", button(50, 0, 50, 50));
     },
     {{Action::Down, 10, 10}, {Action::Up, 60, 10}},
     true,
     {"mouseOver A@A", "mouseDown A@A", "mouseOut A@A", "mouseOver B@B", "mouseUp B@B"}},
    {"press and release over one button: click after mouseUp",
     [](Scene& s) { s.add("A", button(0, 0, 50, 50)); },
     {{Action::Down, 10, 10}, {Action::Up, 20, 20}},
     true,
     {"mouseOver A@A", "mouseDown A@A", "mouseUp A@A", "click A@A"}},
    {"events bubble from the target through its parents to the stage",
     [](Scene& s) {
       // The layer has no content of its own; the button inside it is what gets hit.
       auto layer = s.add("layer", std::make_shared<Sprite>());
       s.add("A", button(0, 0, 50, 50), layer.get());
       s.stage->setName(u"stage");
       s.listen(*s.stage);
     },
     {{Action::Down, 10, 10}, {Action::Up, 10, 10}},
     false,
     {"mouseOver A@A", "mouseOver A@layer", "mouseOver A@stage", "mouseDown A@A", "mouseDown A@layer",
      "mouseDown A@stage", "mouseUp A@A", "mouseUp A@layer", "mouseUp A@stage", "click A@A", "click A@layer",
      "click A@stage"}},
    {"a hidden parent hides everything inside it: the button beneath takes the events",
     [](Scene& s) {
       // B is added first and so sits beneath the hidden sprite's button, which covers the same
       // area.
       s.add("B", button(0, 0, 100, 100));
       auto hidden = s.add("hidden", std::make_shared<Sprite>());
       s.add("A", button(0, 0, 100, 100), hidden.get());
       hidden->setVisible(false);
     },
     {{Action::Down, 10, 10}, {Action::Up, 10, 10}},
     true,
     {"mouseOver B@B", "mouseDown B@B", "mouseUp B@B", "click B@B"}},
    {"nested containers: the deepest interactive object, or the container whose own content is hit",
     [](Scene& s) {
       // At (10, 10) button A is the deepest interactive object. At (60, 10) only the bitmap
       // inside inner is hit, and the bitmap is not a target itself, so inner takes the events.
       auto outer = s.add("outer", std::make_shared<Sprite>());
       auto inner = s.add("inner", std::make_shared<Sprite>(), outer.get());
       s.add("picture", block(50, 0, 50, 50), inner.get());
       s.add("A", button(0, 0, 50, 50), inner.get());
     },
     {{Action::Down, 10, 10}, {Action::Up, 10, 10}, {Action::Down, 60, 10}, {Action::Up, 60, 10}},
     true,
     {"mouseOver A@A", "mouseDown A@A", "mouseUp A@A", "click A@A", "mouseOut A@A", "mouseOver inner@inner",
      "mouseDown inner@inner", "mouseUp inner@inner", "click inner@inner"}},
    {"a bitmap above does not block the button beneath it",
     [](Scene& s) {
       s.add("A", button(0, 0, 50, 50));
       // The decoration covers A entirely, yet the expected log shows A taking every event.
       s.add("decoration", block(0, 0, 100, 100));
     },
     {{Action::Down, 10, 10}, {Action::Up, 10, 10}},
     true,
     {"mouseOver A@A", "mouseDown A@A", "mouseUp A@A", "click A@A"}},
    {"a sprite above blocks the button beneath it",
     [](Scene& s) {
       s.add("A", button(0, 0, 50, 50));
       // The filled sprite on top takes the events itself, and A gets nothing.
       s.add("board", filledSprite(0, 0, 100, 100));
     },
     {{Action::Down, 10, 10}, {Action::Up, 10, 10}},
     true,
     {"mouseOver board@board", "mouseDown board@board", "mouseUp board@board", "click board@board"}},
    {"a button is hit through its hit-test state only",
     [](Scene& s) {
       // The up state shows 100 x 100 but only the 10 x 10 hit-test state counts. The press at
       // (50, 50) finds nothing and goes to the stage, and the release at (5, 5) reaches A.
       auto wide = std::make_shared<SimpleButton>(block(0, 0, 100, 100), nullptr, nullptr, block(0, 0, 10, 10));
       s.add("A", wide);
       s.stage->setName(u"stage");
       s.listen(*s.stage);
     },
     {{Action::Down, 50, 50}, {Action::Up, 5, 5}},
     true,
     {"mouseOver stage@stage", "mouseDown stage@stage", "mouseOut stage@stage", "mouseOver A@A", "mouseUp A@A"}},
    {"the right button's release gives rightClick, which bubbles",
     [](Scene& s) {
       // Unlike a left press, the right button gives neither mouseDown nor mouseUp in the log,
       // only rightClick, which bubbles to the stage.
       s.add("A", button(0, 0, 50, 50));
       s.stage->setName(u"stage");
       s.listen(*s.stage);
     },
     {{Action::RightDown, 10, 10}, {Action::RightUp, 10, 10}},
     false,
     {"mouseOver A@A", "mouseOver A@stage", "rightClick A@A", "rightClick A@stage"}},
    {"pointer movement gives mouseOver and mouseOut once per change",
     [](Scene& s) {
       // Two moves inside A give one mouseOver. (60, 80) is below B's 50 px height, so B gets
       // mouseOut.
       s.add("A", button(0, 0, 50, 50));
       s.add("B", button(50, 0, 50, 50));
     },
     {{Action::Move, 10, 10}, {Action::Move, 20, 20}, {Action::Move, 60, 10}, {Action::Move, 60, 80}},
     true,
     {"mouseOver A@A", "mouseOut A@A", "mouseOver B@B", "mouseOut B@B"}},
};

}  // namespace

// A fresh Scene per case keeps each case's pointer state from leaking into the next.
TEST(MouseRouting, Table) {
  for (const Case& c : cases) {
    Scene scene;
    c.build(scene);
    perform(*scene.stage, c.actions);
    EXPECT_EQ(c.targetsOnly ? scene.atTargets() : scene.log, c.expected) << c.name;
  }
}

// B is on top at the pointer. Once B is hidden, the next move makes A the object under the
// pointer, but B is not sent mouseOut.
TEST(MouseRouting, AnObjectHiddenUnderAStillPointerGetsNoMouseOut) {
  Scene scene;
  auto a = scene.add("A", button(0, 0, 50, 50));
  scene.add("B", button(0, 0, 50, 50));
  scene.stage->mouseMove(10, 10);
  scene.objects["B"]->setVisible(false);
  scene.stage->mouseMove(11, 11);
  EXPECT_EQ(scene.atTargets(), (std::vector<std::string>{"mouseOver B@B", "mouseOver A@A"}));
}

// Releasing away from the button, at (80, 80), still sets its state back to Up.
TEST(MouseRouting, ButtonStateFollowsThePointer) {
  Scene scene;
  auto a = scene.add("A", button(0, 0, 50, 50));
  scene.stage->mouseMove(10, 10);
  EXPECT_EQ(a->mouseState(), SimpleButton::State::Over);
  scene.stage->mouseDown(10, 10);
  EXPECT_EQ(a->mouseState(), SimpleButton::State::Down);
  scene.stage->mouseUp(80, 80);
  EXPECT_EQ(a->mouseState(), SimpleButton::State::Up);
}

// The layer's x of 10 plus the button's (10, 30) puts the button at (20, 30), so (25, 40) is (5,
// 10). The stage listener sees the same local point, because localX and localY stay the target's
// as the event bubbles.
TEST(MouseRouting, LocalCoordinatesAreTheTargetsOwnAllTheWayUp) {
  Stage stage(100, 100);
  auto layer = std::make_shared<Sprite>();
  layer->setX(10);
  auto a = button(10, 30, 50, 50);
  layer->addChild(a);
  stage.addChild(layer);
  std::vector<Point> seen;
  const auto record = [&](Event& event) {
    auto& mouse = static_cast<MouseEvent&>(event);
    seen.emplace_back(mouse.localX, mouse.localY);
  };
  a->addEventListener(MouseEvent::MOUSE_DOWN, record);
  stage.addEventListener(MouseEvent::MOUSE_DOWN, record);
  stage.mouseDown(25, 40);
  EXPECT_EQ(seen, (std::vector<Point>{{5, 10}, {5, 10}}));
}
