// The display list's structure, geometry, transforms and per-pass steps.
#include <gtest/gtest.h>

#include "platform/display/Bitmap.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/SimpleButton.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"

using namespace platform;

// Adding a child that already has a parent moves it: the old parent loses it and its parent() now
// points at the new holder.
TEST(DisplayList, AddingTakesTheChildFromItsOldParent) {
  auto a = std::make_shared<Sprite>();
  auto b = std::make_shared<Sprite>();
  auto child = std::make_shared<Shape>();
  a->addChild(child);
  b->addChild(child);
  EXPECT_EQ(a->numChildren(), 0);
  EXPECT_EQ(b->numChildren(), 1);
  EXPECT_EQ(child->parent(), b.get());
}

// addChildAt(third, 0) puts third first and pushes first and second up to indices 1 and 2. An
// index past the end reads back as nullptr. Inserting at 9 among three children throws Error.
// Removing a non-child hands back the argument.
TEST(DisplayList, ChildOrderAndLookups) {
  Sprite holder;
  auto first = std::make_shared<Shape>(), second = std::make_shared<Shape>(), third = std::make_shared<Shape>();
  first->setName(u"image0");
  second->setName(u"label0");
  holder.addChild(first);
  holder.addChild(second);
  // After this the order is third, first, second.
  holder.addChildAt(third, 0);
  EXPECT_EQ(holder.getChildAt(0), third);
  EXPECT_EQ(holder.getChildAt(2), second);
  EXPECT_EQ(holder.getChildAt(3), nullptr);
  EXPECT_EQ(holder.getChildIndex(first.get()), 1);
  EXPECT_EQ(holder.getChildByName(u"label0"), second);
  EXPECT_EQ(holder.getChildByName(u"nothing"), nullptr);
  // With three children, re-adding third takes it from index 0 and puts it back at index 2; the
  // count stays 3.
  holder.addChild(third);  // re-adding moves it to the top
  EXPECT_EQ(holder.getChildAt(2), third);
  EXPECT_EQ(holder.numChildren(), 3);
  EXPECT_THROW(holder.addChildAt(std::make_shared<Shape>(), 9), Error);
  holder.removeChild(first);
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_EQ(holder.numChildren(), 2);
  auto stranger = std::make_shared<Shape>();
  EXPECT_EQ(holder.removeChild(stranger), stranger);
}

// Adding an ancestor, or the container itself, would make a cycle in the tree, so both throw
// Error.
TEST(DisplayList, AContainerCannotHoldItselfOrItsParents) {
  auto outer = std::make_shared<Sprite>();
  auto inner = std::make_shared<Sprite>();
  outer->addChild(inner);
  EXPECT_THROW(inner->addChild(outer), Error);
  EXPECT_THROW(outer->addChild(outer), Error);
}

// stage() walks up the parents: the leaf has none until its layer joins the stage, and no call is
// made on the leaf itself.
TEST(DisplayList, StageIsKnownThroughTheParents) {
  auto stage = std::make_shared<Stage>(640, 480);
  auto layer = std::make_shared<Sprite>();
  auto leaf = std::make_shared<Shape>();
  layer->addChild(leaf);
  EXPECT_EQ(leaf->stage(), nullptr);
  stage->addChild(layer);
  EXPECT_EQ(leaf->stage(), stage.get());
}

// The holder's width is the child's bounds in the holder's parent space, so the bitmap's x of 10
// shifts the bounds but not the size (40 x 20). Setting height works by scaling: 60 / 20 gives
// scaleY 3. getBounds in the holder's own space ignores the holder's scale.
TEST(DisplayList, SizeComesFromBoundsAndSettingItScales) {
  Sprite holder;
  auto bitmap = std::make_shared<Bitmap>(std::make_shared<BitmapData>(40, 20));
  bitmap->setX(10);
  holder.addChild(bitmap);
  EXPECT_DOUBLE_EQ(holder.width(), 40);
  EXPECT_DOUBLE_EQ(holder.height(), 20);
  holder.setScaleX(2);
  EXPECT_DOUBLE_EQ(holder.width(), 80);
  holder.setHeight(60);
  EXPECT_DOUBLE_EQ(holder.scaleY(), 3);
  EXPECT_EQ(holder.getBounds(&holder), Rectangle(10, 0, 40, 20));
  // A quarter turn swaps the bitmap's sides, so its width becomes its old height of 20, within
  // rounding.
  bitmap->setRotation(90);
  EXPECT_NEAR(bitmap->width(), 20, 1e-9);
}

TEST(DisplayList, ColourTransformReadsBackUnclampedAndSetsAlphaClamped) {
  Shape shape;
  shape.transform().setColorTransform(ColorTransform(1.5, 1, 1, -0.25, 300, 0, 0, -10));
  const ColorTransform back = shape.transform().colorTransform();
  EXPECT_DOUBLE_EQ(back.redMultiplier, 1.5);
  EXPECT_DOUBLE_EQ(back.alphaMultiplier, -0.25);
  EXPECT_DOUBLE_EQ(back.redOffset, 300);
  EXPECT_DOUBLE_EQ(back.alphaOffset, -10);
  EXPECT_DOUBLE_EQ(shape.alpha(), 0);
  shape.transform().setColorTransform(ColorTransform(1, 1, 1, 1.7));
  EXPECT_DOUBLE_EQ(shape.alpha(), 1);
}

TEST(DisplayList, ConcatenatedTransforms) {
  Sprite outer;
  auto inner = std::make_shared<Sprite>();
  outer.setX(10);
  outer.setScaleX(2);
  outer.setAlpha(0.5);
  inner->setX(5);
  inner->transform().setColorTransform(ColorTransform(0.5, 1, 1, 1, 0, 20, 0, 0));
  outer.addChild(inner);
  EXPECT_EQ(inner->localToGlobal({1, 1}), Point(22, 1));
  EXPECT_EQ(inner->globalToLocal({22, 1}), Point(1, 1));
  const ColorTransform ct = inner->transform().concatenatedColorTransform();
  EXPECT_DOUBLE_EQ(ct.alphaMultiplier, 0.5);
  EXPECT_DOUBLE_EQ(ct.redMultiplier, 0.5);
  EXPECT_DOUBLE_EQ(ct.greenOffset, 20);
}

namespace {
// Counts each ENTER_FRAME it is handed and logs its name, so the order of delivery can be checked.
struct FrameCounter : Sprite {
  int frames = 0;
  std::vector<std::string>* log = nullptr;
  void onFrame(Event&) {
    ++frames;
    if (log) log->push_back(toUtf8(name()));
  }
};

// Sums the elapsed time of every advance it gets and logs its name, showing which clips advanced
// and in what order.
struct LoggingClip : Sprite {
  double played = 0;
  std::vector<std::string>* log = nullptr;
  void advanceClip(double elapsedMs) override {
    played += elapsedMs;
    if (log) log->push_back(toUtf8(name()));
  }
};
}  // namespace

// Listeners are called in the order they were added, on the stage or not. Adding the same listener
// twice leaves one, so onStage reaches 2 frames and not 4 after two broadcasts.
TEST(DisplayList, EnterFrameReachesEveryListenerOnOrOffStage) {
  std::vector<std::string> log;
  auto stage = std::make_shared<Stage>();
  auto onStage = std::make_shared<FrameCounter>();
  auto offStage = std::make_shared<FrameCounter>();
  onStage->setName(u"on");
  offStage->setName(u"off");
  onStage->log = offStage->log = &log;
  stage->addChild(onStage);
  offStage->addEventListener(Event::ENTER_FRAME, offStage.get(), &FrameCounter::onFrame);
  onStage->addEventListener(Event::ENTER_FRAME, onStage.get(), &FrameCounter::onFrame);
  onStage->addEventListener(Event::ENTER_FRAME, onStage.get(), &FrameCounter::onFrame);  // twice adds nothing
  DisplayObject::broadcastEnterFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"off", "on"}));
  offStage->removeEventListener(Event::ENTER_FRAME, offStage.get(), &FrameCounter::onFrame);
  DisplayObject::broadcastEnterFrame();
  EXPECT_EQ(onStage->frames, 2);
  EXPECT_EQ(offStage->frames, 1);
  onStage.reset();
  // With the listener on offStage removed and the other objects gone, the broadcast still runs,
  // and offStage's count stays at 1.
  stage.reset();  // a dropped listener is forgotten
  DisplayObject::broadcastEnterFrame();
  EXPECT_EQ(offStage->frames, 1);
}

// advanceClips walks only the stage's tree, parent before child: away is never added, so it stays
// at 0 ms.
TEST(DisplayList, ClipsOnTheStageAdvanceParentsFirst) {
  std::vector<std::string> log;
  Stage stage;
  auto outer = std::make_shared<LoggingClip>(), inner = std::make_shared<LoggingClip>(),
       away = std::make_shared<LoggingClip>();
  outer->setName(u"outer");
  inner->setName(u"inner");
  outer->log = inner->log = away->log = &log;
  outer->addChild(inner);
  stage.addChild(outer);
  stage.advanceClips(33);
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
  EXPECT_DOUBLE_EQ(inner->played, 33);
  EXPECT_DOUBLE_EQ(away->played, 0);
}

// The over and hit-test states are null; a null over state shows the up state, while the down
// state is shown when set.
TEST(DisplayList, ButtonShowsUpStateWhenAStateIsAbsent) {
  auto up = std::make_shared<Shape>(), down = std::make_shared<Shape>();
  SimpleButton button(up, nullptr, down, nullptr);
  EXPECT_EQ(button.shownState(), up.get());
  button.setMouseState(SimpleButton::State::Over);
  EXPECT_EQ(button.shownState(), up.get());
  button.setMouseState(SimpleButton::State::Down);
  EXPECT_EQ(button.shownState(), down.get());
}
