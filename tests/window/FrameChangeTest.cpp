// A window draws a pass's frame only when something it shows changed: every
// kind of change of the display list gives a new frame that shows it, and a
// pass in which nothing changed (or only took a value it already had) draws
// nothing. Only what changed is drawn and sent to the screen: a still pass
// draws and uploads no pixel, a small change only its own place.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/HeadlessWindow.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/SimpleButton.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/pixels/Painting.hpp"
#include "platform/pixels/ScaledPictureCache.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/text/TextField.hpp"
#include "platform/time/VirtualClock.hpp"

using namespace platform;

namespace {

// A little of everything a stage can hold.
struct Scene {
  std::shared_ptr<BitmapData> pixels = std::make_shared<BitmapData>(8, 8, true, 0xFFFF0000);
  std::shared_ptr<Bitmap> picture = std::make_shared<Bitmap>(pixels);
  std::shared_ptr<Sprite> group = std::make_shared<Sprite>();
  std::shared_ptr<Shape> shape = std::make_shared<Shape>();
  std::shared_ptr<TextField> text = std::make_shared<TextField>();
  std::shared_ptr<SimpleButton> button;
  std::shared_ptr<Bitmap> clipChild = std::make_shared<Bitmap>(std::make_shared<BitmapData>(4, 4, false, 0xFF00FF00));
  std::shared_ptr<MovieClip> clip;

  explicit Scene(Stage& stage) {
    picture->setX(2);
    picture->setY(2);
    group->addChild(picture);
    stage.addChild(group);
    shape->graphics().beginFill(0x0000FF);
    shape->graphics().drawRect(20, 2, 6, 6);
    stage.addChild(shape);
    text->setText(u"ab");
    text->setY(30);
    stage.addChild(text);
    auto up = std::make_shared<Bitmap>(std::make_shared<BitmapData>(6, 6, false, 0xFF101010));
    auto over = std::make_shared<Bitmap>(std::make_shared<BitmapData>(6, 6, false, 0xFFF0F0F0));
    button = std::make_shared<SimpleButton>(up, over, nullptr, up);
    button->setX(40);
    stage.addChild(button);

    MovieClip::FrameObject place;
    place.instance = clipChild;
    place.depth = 1;
    place.matrix = Matrix(1, 0, 0, 1, 50, 20);
    MovieClip::FrameObject move = place;
    move.kind = MovieClip::FrameObject::Kind::Update;
    move.matrix = Matrix(1, 0, 0, 1, 54, 20);
    MovieClip::Timeline timeline;
    timeline.frames = {MovieClip::Frame{{}, {place}}, MovieClip::Frame{{}, {move}}};
    timeline.frameRate = 30;
    clip = std::make_shared<MovieClip>(timeline);
    clip->stop();
    stage.addChild(clip);
  }
};

class FrameChanges : public ::testing::Test {
 protected:
  FrameChanges() {
    WindowAttributes attributes;
    attributes.width = 64;
    attributes.height = 48;
    window = std::make_unique<HeadlessWindow>(attributes, true);
    window->attach(application);
    scene = std::make_unique<Scene>(window->stage());
    application.runPass();
  }

  // The frame the window shows is the stage as it is now. (Drawing the
  // stage for the comparison is a change of pixels too.)
  void expectFrameIsCurrent() {
    BitmapData fresh(window->stage().stageWidth(), window->stage().stageHeight(), true, 0);
    Renderer::renderInto(window->stage(), fresh);
    const auto& shown = window->lastFrame();
    ASSERT_EQ(shown->width(), fresh.width());
    ASSERT_EQ(shown->height(), fresh.height());
    int differences = 0;
    for (int y = 0; y < fresh.height(); ++y)
      for (int x = 0; x < fresh.width(); ++x) differences += shown->getPixel32(x, y) != fresh.getPixel32(x, y);
    EXPECT_EQ(differences, 0);
  }

  Application application{std::make_unique<VirtualClock>()};
  std::unique_ptr<HeadlessWindow> window;
  std::unique_ptr<Scene> scene;
};

struct Change {
  const char* what;
  std::function<void(Scene&, Stage&)> make;
};

const Change changes[] = {
    {"x", [](Scene& s, Stage&) { s.picture->setX(3); }},
    {"y", [](Scene& s, Stage&) { s.picture->setY(3); }},
    {"scale", [](Scene& s, Stage&) { s.picture->setScaleX(2); }},
    {"vertical scale", [](Scene& s, Stage&) { s.picture->setScaleY(2); }},
    {"rotation", [](Scene& s, Stage&) { s.picture->setRotation(90); }},
    {"width", [](Scene& s, Stage&) { s.picture->setWidth(12); }},
    {"height", [](Scene& s, Stage&) { s.picture->setHeight(12); }},
    {"matrix", [](Scene& s, Stage&) { s.picture->transform().setMatrix(Matrix(1, 0, 0, 1, 5, 6)); }},
    {"visibility", [](Scene& s, Stage&) { s.picture->setVisible(false); }},
    {"a parent's visibility", [](Scene& s, Stage&) { s.group->setVisible(false); }},
    {"alpha", [](Scene& s, Stage&) { s.picture->setAlpha(0.5); }},
    {"colour transform", [](Scene& s, Stage&) { s.picture->setColorTransform(ColorTransform(0.5, 1, 1, 1)); }},
    {"blend mode", [](Scene& s, Stage&) { s.picture->setBlendMode(BlendMode::INVERT); }},
    {"filters", [](Scene& s, Stage&) { s.picture->setFilters({BitmapFilter{}}); }},
    {"mask", [](Scene& s, Stage&) { s.group->setMask(s.shape); }},
    {"a child added", [](Scene& s, Stage&) { s.group->addChild(std::make_shared<Bitmap>(s.pixels)); }},
    {"a child removed", [](Scene& s, Stage&) { s.group->removeChild(s.picture); }},
    {"children reordered", [](Scene& s, Stage& stage) { stage.setChildIndex(s.group, stage.numChildren() - 1); }},
    {"children swapped", [](Scene&, Stage& stage) { stage.swapChildrenAt(0, 1); }},
    {"a pixel", [](Scene& s, Stage&) { s.pixels->setPixel32(1, 1, 0xFF00FF00); }},
    {"a filled rectangle", [](Scene& s, Stage&) { s.pixels->fillRect(Rectangle(0, 0, 4, 4), 0); }},
    {"copied pixels",
     [](Scene& s, Stage&) {
       BitmapData green(2, 2, false, 0xFF00FF00);
       s.pixels->copyPixels(green, green.rect(), Point(3, 3));
     }},
    {"a colour transform of pixels",
     [](Scene& s, Stage&) { s.pixels->colorTransform(s.pixels->rect(), ColorTransform(0, 1, 1, 1)); }},
    {"a drawing into pixels", [](Scene& s, Stage&) { s.pixels->draw(*s.shape); }},
    {"another picture", [](Scene& s, Stage&) { s.picture->setBitmapData(std::make_shared<BitmapData>(3, 3)); }},
    {"smoothing", [](Scene& s, Stage&) { s.picture->setSmoothing(true); }},
    {"a shape's drawing", [](Scene& s, Stage&) { s.shape->graphics().drawCircle(10, 10, 3); }},
    {"a shape cleared", [](Scene& s, Stage&) { s.shape->graphics().clear(); }},
    {"text", [](Scene& s, Stage&) { s.text->setText(u"abc"); }},
    {"text colour", [](Scene& s, Stage&) { s.text->setTextColor(0xFF0000); }},
    {"text format",
     [](Scene& s, Stage&) {
       TextFormat format;
       format.size = 20;
       s.text->setTextFormat(format);
     }},
    {"text background", [](Scene& s, Stage&) { s.text->setBackground(true); }},
    {"text field size", [](Scene& s, Stage&) { s.text->setFieldWidth(10); }},
    {"a button's state", [](Scene& s, Stage&) { s.button->setMouseState(SimpleButton::State::Over); }},
    {"a button under the pointer", [](Scene&, Stage& stage) { stage.mouseMove(42, 2); }},
    {"a clip's frame", [](Scene& s, Stage&) { s.clip->gotoAndStop(2); }},
    {"the stage's colour", [](Scene&, Stage& stage) { stage.setColor(0x123456); }},
};

}  // namespace

TEST_F(FrameChanges, EveryChangeDrawsOneNewFrameThatShowsIt) {
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    // A fresh scene for each change, settled by a pass.
    window->stage().removeChildren();
    window->stage().setColor(0xFFFFFF);
    scene = std::make_unique<Scene>(window->stage());
    application.runPass();
    const long long before = window->framesDrawn();
    const long long drawnBefore = window->pixelsDrawn(), presentedBefore = window->pixelsPresented();
    application.runPass();
    EXPECT_EQ(window->framesDrawn(), before) << "a pass without a change drew a frame";
    EXPECT_EQ(window->pixelsDrawn(), drawnBefore);
    EXPECT_EQ(window->pixelsPresented(), presentedBefore);

    change.make(*scene, window->stage());
    application.runPass();
    EXPECT_EQ(window->framesDrawn(), before + 1);
    EXPECT_GT(window->pixelsDrawn(), drawnBefore);
    EXPECT_EQ(window->pixelsPresented() - presentedBefore, window->pixelsDrawn() - drawnBefore);
    application.runPass();
    EXPECT_EQ(window->framesDrawn(), before + 1) << "the pass after the change drew again";
    expectFrameIsCurrent();
  }
}

// An 800 x 600 page: opaque, with pixels that differ from their neighbours.
std::shared_ptr<BitmapData> pagePicture() {
  auto page = std::make_shared<BitmapData>(800, 600, false, 0xFF336699);
  for (int i = 0; i < 800; ++i) page->setPixel32(i, (i * 7) % 600, 0xFF000000u | uint32_t(i * 4099));
  return page;
}

// How many pixels of the 800 x 600 window's last frame differ from a redraw
// of its stage from nothing (with the drawing shortcuts on or off).
int differencesFromARedraw(const HeadlessWindow& window, bool shortcuts = true) {
  setDrawingShortcuts(shortcuts);
  BitmapData fresh(800, 600, true, 0);
  Renderer::renderInto(window.stage(), fresh);
  setDrawingShortcuts(true);
  int differences = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) differences += window.lastFrame()->getPixel32(x, y) != fresh.getPixel32(x, y);
  return differences;
}

// An 800 x 600 window on a virtual clock, and the 30 x 30 click prompt that
// a test moves over whatever it put on the stage first.
WindowAttributes pageWindowAttributes() {
  WindowAttributes attributes;
  attributes.width = 800;
  attributes.height = 600;
  return attributes;
}

struct PageWindow {
  Application application{std::make_unique<VirtualClock>()};
  HeadlessWindow window{pageWindowAttributes(), true};
  PageWindow() { window.attach(application); }
  std::shared_ptr<Bitmap> addPrompt(double x, double y) {
    auto prompt = std::make_shared<Bitmap>(std::make_shared<BitmapData>(30, 30, true, 0xC0FFEE00));
    prompt->setX(x);
    prompt->setY(y);
    window.stage().addChild(prompt);
    return prompt;
  }
};

// The click prompt of a shown page: a 30 x 30 picture that moves by a pixel
// over the page, which is all that changes.
TEST(FrameDamage, ASmallChangeDrawsAndUploadsOnlyItsPlace) {
  PageWindow pageWindow;
  auto& [application, window] = pageWindow;
  const auto page = pagePicture();
  window.stage().addChild(std::make_shared<Bitmap>(page));
  auto prompt = pageWindow.addPrompt(700, 500);
  application.runPass();
  EXPECT_EQ(window.pixelsDrawn(), 800 * 600);
  EXPECT_EQ(window.pixelsPresented(), 800 * 600);

  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    const long long drawn = window.pixelsDrawn(), presented = window.pixelsPresented();
    application.runPass();  // nothing changed
    EXPECT_EQ(window.pixelsDrawn(), drawn);
    EXPECT_EQ(window.pixelsPresented(), presented);

    prompt->setX(700 + step);
    application.runPass();
    // Its old and new place, a pixel to spare around: 33 x 32.
    EXPECT_EQ(window.pixelsDrawn() - drawn, 33 * 32);
    EXPECT_EQ(window.pixelsPresented() - presented, 33 * 32);
    EXPECT_EQ(differencesFromARedraw(window), 0);
  }
}

// The same prompt over a page that holds more than the page's picture: what
// lies beneath the prompt is drawn only inside the prompt's place too.
struct PageCase {
  const char* name;
  // Adds what the page holds beneath the prompt (which moves at 700, 500).
  std::function<void(Stage& stage, const std::shared_ptr<BitmapData>& page)> build;
};

std::shared_ptr<TextField> pageText() {
  auto text = std::make_shared<TextField>();
  text->setX(40.5);
  text->setY(420.25);
  text->setFieldWidth(720);
  text->setFieldHeight(160);
  text->setWordWrap(true);
  text->setDefaultTextFormat(TextFormat(u"_sans", 22, 0xFFFFFF));
  text->setText(
      u"The rain had not stopped since morning, and the lamps along the river came on early. "
      u"The rain had not stopped since morning.");
  return text;
}

const PageCase pageCases[] = {
    // A stage-size shape (a scene's filled backdrop) that the page's
    // opaque picture hides: it is drawn nowhere, so it grows no damage.
    {"AShapeBeneathThePage",
     [](Stage& stage, const std::shared_ptr<BitmapData>& page) {
       auto backdrop = std::make_shared<Shape>();
       backdrop->graphics().beginFill(0x204060);
       backdrop->graphics().drawEllipse(0, 0, 800, 600);
       backdrop->graphics().endFill();
       auto scene = std::make_shared<Sprite>();
       scene->addChild(backdrop);
       scene->addChild(std::make_shared<Bitmap>(page));
       stage.addChild(scene);
     }},
    // The page's text, which the prompt crosses.
    {"TextUnderThePrompt",
     [](Stage& stage, const std::shared_ptr<BitmapData>& page) {
       stage.addChild(std::make_shared<Bitmap>(page));
       stage.addChild(pageText());
     }},
    // The page's text, scaled as on a full screen at 1920 x 1080 and put
    // back on whole pixels, which the prompt crosses.
    {"ScaledTextUnderThePrompt",
     [](Stage& stage, const std::shared_ptr<BitmapData>& page) {
       stage.addChild(std::make_shared<Bitmap>(page));
       auto scaled = std::make_shared<Sprite>();
       scaled->setScaleX(1.8);
       scaled->setScaleY(1.8);
       scaled->setX(-30);
       scaled->setY(-300);
       scaled->addChild(pageText());
       stage.addChild(scaled);
     }},
};

void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

class PageDamage : public testing::TestWithParam<PageCase> {};

TEST_P(PageDamage, APromptMovingOverThePageDrawsAndUploadsOnlyItsPlace) {
  PageWindow pageWindow;
  auto& [application, window] = pageWindow;
  const auto page = pagePicture();
  GetParam().build(window.stage(), page);
  auto prompt = pageWindow.addPrompt(700, 500);
  application.runPass();
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    const long long drawn = window.pixelsDrawn(), presented = window.pixelsPresented();
    prompt->setX(700 + step);
    application.runPass();
    // Its old and new place, a pixel to spare around: 33 x 32.
    EXPECT_EQ(window.pixelsDrawn() - drawn, 33 * 32);
    EXPECT_EQ(window.pixelsPresented() - presented, 33 * 32);
    EXPECT_EQ(differencesFromARedraw(window), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, PageDamage, testing::ValuesIn(pageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The page smoothed and scaled into the window, as the stage is in a window
// of another size: once its scaled pixels are kept, the prompt moving over
// it draws only its own place, and the frame stays that of a redraw.
TEST(FrameDamage, APromptOverASmoothedScaledPageDrawsOnlyItsPlaceOnceThePageIsKept) {
  PageWindow pageWindow;
  auto& [application, window] = pageWindow;
  const auto page = pagePicture();
  auto shown = std::make_shared<Bitmap>(page, PixelSnapping::AUTO, true);
  shown->setScaleX(0.75);
  shown->setScaleY(0.75);
  shown->setX(100);
  shown->setY(75);
  window.stage().addChild(shown);
  auto prompt = pageWindow.addPrompt(500, 400);
  // The first passes draw the page whole, until its scaled pixels are kept.
  for (int pass = 0; pass < 4; ++pass) {
    prompt->setY(400 + pass % 2);
    application.runPass();
    ASSERT_TRUE(ScaledPictureCache::waitUntilIdle(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
  }
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    const long long drawn = window.pixelsDrawn(), presented = window.pixelsPresented();
    prompt->setX(500 + step);
    application.runPass();
    EXPECT_EQ(window.pixelsDrawn() - drawn, 33 * 32);
    EXPECT_EQ(window.pixelsPresented() - presented, 33 * 32);
    EXPECT_EQ(differencesFromARedraw(window, false), 0);
  }
}

// A picture changed off the stage, or the frame drawn for a read-back, is no
// change the window shows.
TEST(FrameDamage, AChangeOffTheStageDrawsNothing) {
  Application application{std::make_unique<VirtualClock>()};
  HeadlessWindow window(WindowAttributes(), true);
  window.attach(application);
  window.stage().addChild(std::make_shared<Bitmap>(std::make_shared<BitmapData>(40, 40, false, 0xFF00FF00)));
  application.runPass();
  const long long frames = window.framesDrawn(), drawn = window.pixelsDrawn();
  BitmapData elsewhere(10, 10, true, 0);
  elsewhere.fillRect(Rectangle(0, 0, 5, 5), 0xFFFF0000);
  auto unseen = std::make_shared<Bitmap>(std::make_shared<BitmapData>(5, 5));
  unseen->setX(30);
  application.runPass();
  EXPECT_EQ(window.framesDrawn(), frames);
  EXPECT_EQ(window.pixelsDrawn(), drawn);
}

TEST_F(FrameChanges, APlayingClipDrawsAFrameForEachFrameItEnters) {
  scene->clip->play();
  application.runPass();
  const long long before = window->framesDrawn();
  application.runPass();  // frame 2 -> frame 1 at 30 frames a second
  EXPECT_EQ(window->framesDrawn(), before + 1);
  scene->clip->stop();
  application.runPass();
  EXPECT_EQ(window->framesDrawn(), before + 1);
  expectFrameIsCurrent();
}

TEST_F(FrameChanges, AValueTakenAgainDrawsNothing) {
  const Change same[] = {
      {"x", [](Scene& s, Stage&) { s.picture->setX(s.picture->x()); }},
      {"scale", [](Scene& s, Stage&) { s.picture->setScaleX(1); }},
      {"rotation", [](Scene& s, Stage&) { s.picture->setRotation(360); }},
      {"matrix", [](Scene& s, Stage&) { s.picture->transform().setMatrix(s.picture->localMatrix()); }},
      {"visibility", [](Scene& s, Stage&) { s.picture->setVisible(true); }},
      {"alpha", [](Scene& s, Stage&) { s.picture->setAlpha(1); }},
      {"colour transform", [](Scene& s, Stage&) { s.picture->setColorTransform(ColorTransform()); }},
      {"the same picture", [](Scene& s, Stage&) { s.picture->setBitmapData(s.pixels); }},
      {"a child kept in place", [](Scene& s, Stage&) { s.group->setChildIndex(s.picture, 0); }},
      {"the same text", [](Scene& s, Stage&) { s.text->setText(u"ab"); }},
      {"a button kept up", [](Scene& s, Stage&) { s.button->setMouseState(SimpleButton::State::Up); }},
      {"a clip's current frame", [](Scene& s, Stage&) { s.clip->gotoAndStop(1); }},
      {"the stage's size", [](Scene&, Stage& stage) { stage.setStageSize(64, 48); }},
  };
  for (const Change& change : same) {
    SCOPED_TRACE(change.what);
    const long long before = window->framesDrawn();
    change.make(*scene, window->stage());
    application.runPass();
    EXPECT_EQ(window->framesDrawn(), before);
  }
}

TEST_F(FrameChanges, AResizeDrawsAFrameOfTheNewSize) {
  window->queueResize(80, 50);
  application.runPass();
  ASSERT_NE(window->lastFrame(), nullptr);
  EXPECT_EQ(window->lastFrame()->width(), 80);
  EXPECT_EQ(window->lastFrame()->height(), 50);
  expectFrameIsCurrent();
}

namespace {

// A window that keeps the rectangles each present sends to the screen.
class RecordingWindow : public HeadlessWindow {
 public:
  explicit RecordingWindow(int width, int height) : HeadlessWindow(sized(width, height), true) {}
  std::vector<PixelRegion> presented;
  int passesShown = 0;

 protected:
  void present(const BitmapData& /*frame*/, const PixelRegion& changed) override { presented.push_back(changed); }
  void passShown() override { ++passesShown; }

 private:
  static WindowAttributes sized(int width, int height) {
    WindowAttributes attributes;
    attributes.width = width;
    attributes.height = height;
    return attributes;
  }
};

// How many pixels of the window's frame differ from a drawing from nothing.
int differencesFromFresh(Window& window) {
  BitmapData fresh(window.stage().stageWidth(), window.stage().stageHeight(), true, 0);
  Renderer::renderInto(window.stage(), fresh);
  int differences = 0;
  for (int y = 0; y < fresh.height(); ++y)
    for (int x = 0; x < fresh.width(); ++x)
      differences += window.lastFrame()->getPixel32(x, y) != fresh.getPixel32(x, y);
  return differences;
}

std::shared_ptr<BitmapData> stripes(int width, int height, uint32_t base) {
  auto data = std::make_shared<BitmapData>(width, height, false, 0xFF000000 | base);
  for (int y = 0; y < height; y += 7) data->fillRect(Rectangle(0, y, width, 2), 0xFF000000 | (base ^ 0x00FFFFFF));
  for (int x = 0; x < width; x += 13) data->fillRect(Rectangle(x, 0, 1, height), 0xFF000000 | (base * 3));
  return data;
}

// A little picture with clear and half-clear pixels, as a falling drop.
std::shared_ptr<BitmapData> drop() {
  auto picture = std::make_shared<BitmapData>(12, 20, true, 0);
  for (int y = 2; y < 18; ++y)
    for (int x = 2 + y % 3; x < 10; ++x) picture->setPixel32(x, y, (uint32_t(40 + 12 * y) << 24) | 0xFFFFFF);
  return picture;
}

void stampDrops(BitmapData& overlay, const BitmapData& stamp, int shift) {
  overlay.fillRect(overlay.rect(), 0);
  for (int i = 0; i < 5; ++i) {
    overlay.copyPixels(stamp, stamp.rect(), Point(60 + 150 * i + shift, 40 + 60 * i + 6 * shift), &stamp, Point(1, 1),
                       true);
  }
}

// A shown page as the story stacks it: two pictures, one tinted, the
// falling decoration, the page's text and its click prompt, the whole
// stage scaled into the window as the game does.
struct ShownPage {
  std::shared_ptr<Sprite> root = std::make_shared<Sprite>();
  std::shared_ptr<Bitmap> prompt = std::make_shared<Bitmap>(std::make_shared<BitmapData>(30, 30, true, 0xC0FFEE00));
  std::shared_ptr<BitmapData> overlay = std::make_shared<BitmapData>(800, 600, true, 0);
  std::shared_ptr<BitmapData> stamp = drop();
  std::shared_ptr<TextField> page = std::make_shared<TextField>();

  ShownPage(Stage& stage, int width, int height) {
    root->addChild(std::make_shared<Bitmap>(stripes(800, 600, 0x204060)));
    auto tinted = std::make_shared<Bitmap>(stripes(800, 600, 0x806040));
    tinted->setColorTransform(ColorTransform(1, 0.8, 0.9, 0.6, 20, 0, 10, 0));
    root->addChild(tinted);
    stampDrops(*overlay, *stamp, 0);
    root->addChild(std::make_shared<Bitmap>(overlay));
    page->setX(40);
    page->setY(400);
    page->setFieldWidth(720);
    page->setFieldHeight(160);
    page->setWordWrap(true);
    page->setTextColor(0xFFFFFF);
    page->setText(u"The rain had not stopped since morning, and the lamps along the river were lit");
    root->addChild(page);
    prompt->setX(740);
    prompt->setY(540);
    root->addChild(prompt);
    const double scale = std::min(width / 800.0, height / 600.0);
    root->setScaleX(scale);
    root->setScaleY(scale);
    root->setX((width - 800 * scale) / 2);
    root->setY((height - 600 * scale) / 2);
    stage.addChild(root);
  }
};

// The page in a recording window of a size, its first frame drawn.
struct PageInWindow {
  Application application{std::make_unique<VirtualClock>()};
  RecordingWindow window;
  ShownPage scene;
  PageInWindow(int width, int height) : window(width, height), scene(window.stage(), width, height) {
    window.attach(application);
    application.runPass();
  }
};

}  // namespace

// The prompt bobs over the tinted picture and the page's text: a still pass
// sends nothing, a move only the prompt's old and new place.
TEST(FrameDamage, ThePromptsMoveUploadsOnlyItsRectangles) {
  PageInWindow page(800, 600);
  auto& [application, window, scene] = page;
  ASSERT_EQ(window.presented.size(), 1u);
  EXPECT_EQ(window.presented.back(), (PixelRegion{PixelBox{0, 0, 800, 600}}));

  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    const size_t sent = window.presented.size();
    const long long drawn = window.pixelsDrawn();
    application.runPass();  // nothing changed
    EXPECT_EQ(window.presented.size(), sent);
    EXPECT_EQ(window.pixelsDrawn(), drawn);

    scene.prompt->setY(540 + step);
    application.runPass();
    ASSERT_EQ(window.presented.size(), sent + 1);
    // Its old and new place, a pixel to spare around: 32 x 33.
    EXPECT_EQ(window.presented.back(), (PixelRegion{PixelBox{739, 538 + step, 771, 571 + step}}));
    EXPECT_EQ(window.pixelsDrawn() - drawn, 32 * 33);
    EXPECT_EQ(differencesFromFresh(window), 0);
  }
}

// The frame-time record has a line for every pass: a pass that sends
// nothing still shows the stage as it is, and a late one is a freeze.
TEST(FrameDamage, EveryPassIsShownAlsoOneThatSendsNothing) {
  PageInWindow page(800, 600);
  auto& [application, window, scene] = page;
  const int shown = window.passesShown;
  const size_t sent = window.presented.size();
  application.runPass();  // nothing changed
  scene.prompt->setY(541);
  application.runPass();
  application.runPass();  // nothing changed
  EXPECT_EQ(window.passesShown - shown, 3);
  EXPECT_EQ(window.presented.size() - sent, 1u);
}

// Changes far apart are drawn and sent as rectangles of their own, not as
// the box round them.
TEST(FrameDamage, ChangesFarApartAreSentAsRectanglesOfTheirOwn) {
  PageInWindow page(800, 600);
  auto& [application, window, scene] = page;
  auto corner = std::make_shared<Bitmap>(std::make_shared<BitmapData>(10, 10, false, 0xFF112233));
  corner->setX(5);
  corner->setY(5);
  window.stage().addChild(corner);
  application.runPass();
  const long long drawn = window.pixelsDrawn();
  scene.prompt->setX(741);
  corner->bitmapData()->setPixel32(3, 4, 0xFFFFFFFF);
  application.runPass();
  ASSERT_FALSE(window.presented.empty());
  // The pixel, its neighbours (a smoothed sample reaches them) and a pixel
  // to spare: 5 x 5.
  EXPECT_EQ(window.presented.back(), (PixelRegion{PixelBox{739, 539, 772, 571}, PixelBox{6, 7, 11, 12}}));
  EXPECT_EQ(window.pixelsDrawn() - drawn, 33 * 32 + 5 * 5);
  EXPECT_EQ(differencesFromFresh(window), 0);
}

// The falling decoration is cleared and stamped again at every tick: only
// the places of its drops, before and after, are drawn and sent.
TEST(FrameDamage, ARestampedOverlayDrawsOnlyWhereItsDropsWere) {
  for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(width);
    PageInWindow page(width, height);
    auto& [application, window, scene] = page;
    const double scale = std::min(width / 800.0, height / 600.0);
    for (int tick = 1; tick <= 4; ++tick) {
      SCOPED_TRACE(tick);
      const long long drawn = window.pixelsDrawn();
      stampDrops(*scene.overlay, *scene.stamp, tick);
      application.runPass();
      // Ten drops' places at most (the old and the new of five), each
      // with a picture pixel and a device pixel to spare around.
      const long long drop = std::llround((12 + 2) * scale + 4) * std::llround((20 + 2) * scale + 4);
      EXPECT_GT(window.pixelsDrawn() - drawn, 0);
      EXPECT_LE(window.pixelsDrawn() - drawn, 10 * drop);
      EXPECT_GT(window.presented.back().size(), 1u);
      EXPECT_EQ(differencesFromFresh(window), 0);
    }
  }
}

// In a full-screen window the stage is scaled 1.8, and its pictures are
// sampled nearest-neighbour: typing one more letter draws the page's field
// (text is drawn whole), not the frame.
TEST(FrameDamage, ATypedLetterDrawsOnlyItsField) {
  for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1920, 1080}, std::pair{1280, 720}}) {
    SCOPED_TRACE(width);
    PageInWindow page(width, height);
    auto& [application, window, scene] = page;
    const double scale = std::min(width / 800.0, height / 600.0);
    for (const char16_t letter : std::u16string(u" at dusk")) {
      const long long drawn = window.pixelsDrawn();
      scene.page->setText(scene.page->text() + letter);
      application.runPass();
      // The field, with a pixel to spare around.
      EXPECT_GT(window.pixelsDrawn() - drawn, 0);
      EXPECT_LE(window.pixelsDrawn() - drawn, (std::llround(720 * scale) + 3) * (std::llround(160 * scale) + 3));
      EXPECT_EQ(differencesFromFresh(window), 0);
    }
  }
}

// A clear picture that moves (a prompt whose picture is empty) draws
// nothing: the frame truly does not change, and no pass draws or sends it.
TEST(FrameDamage, AClearPictureThatMovesDrawsNothing) {
  PageInWindow page(800, 600);
  auto& [application, window, scene] = page;
  auto clear = std::make_shared<Bitmap>(std::make_shared<BitmapData>(40, 32, true, 0));
  window.stage().addChild(clear);
  application.runPass();
  const long long frames = window.framesDrawn(), drawn = window.pixelsDrawn();
  const size_t sent = window.presented.size();
  for (int step = 1; step <= 3; ++step) {
    clear->setY(300 + step);
    clear->setRotation(step * 10);
    application.runPass();
  }
  EXPECT_EQ(window.framesDrawn(), frames);
  EXPECT_EQ(window.pixelsDrawn(), drawn);
  EXPECT_EQ(window.presented.size(), sent);
  // Painted, it shows.
  clear->bitmapData()->fillRect(Rectangle(0, 0, 4, 4), 0xFFFF0000);
  application.runPass();
  EXPECT_GT(window.pixelsDrawn(), drawn);
  EXPECT_EQ(differencesFromFresh(window), 0);
}
