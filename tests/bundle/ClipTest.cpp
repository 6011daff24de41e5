// Clips built from a bundle's description: instances, depth order, frames,
// labels, navigation, playing pace and the bounds on hostile descriptions.

#include <gtest/gtest.h>

#include <sstream>

#include "platform/assets/AssetDecoders.hpp"
#include "platform/bundle/AnimateLibrary.hpp"
#include "platform/core/Error.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/SimpleButton.hpp"
#include "platform/display/Stage.hpp"
#include "platform/text/TextField.hpp"
#include "tests/bundle/BundleFixture.hpp"

namespace {

using namespace platform;
using zarvo_test::clipBundle;

// Shapes 1 and 2; sprite 10 (className "Blink"): two frames; root sprite 20
// at position 3: depths 5 and 2 in frame 1 (labels "start"), frame 2 moves
// the depth-5 shape, frame 3 removes it, frame 4 places shape 1 at depth 5
// again under a new instance id, frame 5 labelled "end".
const char* kClipsDescription = R"({"frameRate": 24, "root": 3, "symbols": [
  {"type": 4, "id": 1, "commands": [1, 16711680, 1, 8, 0, 0, 7, 200, 0, 7, 200, 200, 7, 0, 200, 5]},
  {"type": 4, "id": 2, "commands": [1, 255, 1, 8, 0, 0, 7, 100, 0, 7, 100, 100, 7, 0, 100, 5]},
  {"type": 5, "id": 10, "className": "Blink", "frames": [
    {"objects": [{"type": 0, "id": 1, "symbol": 1, "depth": 1}]}, {"objects": [{"type": 2, "id": 1}]}]},
  {"type": 5, "id": 20, "frames": [
    {"label": "start", "objects": [
      {"type": 0, "id": 1, "symbol": 1, "depth": 5, "name": "high", "matrix": [1, 0, 0, 1, 200, 0]},
      {"type": 0, "id": 2, "symbol": 2, "depth": 2, "name": "low"},
      {"type": 0, "id": 3, "symbol": 10, "depth": 9, "name": "blink"}]},
    {"objects": [{"type": 1, "id": 1, "matrix": [1, 0, 0, 1, 400, 0]}]},
    {"objects": [{"type": 2, "id": 1, "depth": 5}]},
    {"objects": [{"type": 0, "id": 7, "symbol": 1, "depth": 5, "name": "again"}]},
    {"label": "end"}]}]})";

// Fixture that installs an image decoder for the built clips. TearDown clears it again with
// setAssetDecoders({}), so the decoder does not outlast the test.
class Clips : public zarvo_test::BundleFixture {
 protected:
  void SetUp() override {
    BundleFixture::SetUp();
    AssetDecoders decoders;
    decoders.image = [](const Bytes& bytes) { return BitmapData::fromBytes(bytes); };
    setAssetDecoders(decoders);
  }
  void TearDown() override {
    setAssetDecoders({});
    BundleFixture::TearDown();
  }

  // Bundles the description as "lib" and returns its root clip. A load error is reported without
  // stopping, and the clip is still requested.
  std::shared_ptr<MovieClip> loadRoot(const std::string& description = kClipsDescription) {
    addBundle("lib", clipBundle(description));
    const auto result = load("lib");
    EXPECT_FALSE(result.error) << *result.error;
    return Assets::getMovieClip(u"lib:");
  }

  // Names in display-list order, which is how these tests see the depth order.
  static std::vector<String> childNames(const MovieClip& clip) {
    std::vector<String> names;
    for (const auto& child : clip.children()) names.push_back(child->name());
    return names;
  }
};

// Frame 1 is applied as the clip is built. The description lists high (depth 5) before low (depth
// 2), but the children come out as depths 2, 5 and 9. high's tx of 200 twentieths gives x 10.
TEST_F(Clips, FrameOneAppliedAtOnceChildrenByAscendingDepth) {
  const auto clip = loadRoot();
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->totalFrames(), 5);
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_EQ(childNames(*clip), (std::vector<String>{u"low", u"high", u"blink"}));
  EXPECT_TRUE(std::dynamic_pointer_cast<Shape>(clip->getChildAt(0)));
  EXPECT_EQ(clip->getChildAt(1)->x(), 10);  // tx in twentieths
  EXPECT_TRUE(std::dynamic_pointer_cast<MovieClip>(clip->getChildAt(2)));
}

// Each getMovieClip builds a separate tree, so moving and changing the first clip leaves the
// second at frame 1 with all three children visible.
TEST_F(Clips, EachRequestBuildsAnIndependentClip) {
  const auto first = loadRoot();
  const auto second = Assets::getMovieClip(u"lib:");
  ASSERT_NE(first, second);
  EXPECT_NE(first->getChildAt(0), second->getChildAt(0));
  first->gotoAndStop(3);
  first->getChildAt(0)->setVisible(false);
  EXPECT_EQ(second->currentFrame(), 1);
  EXPECT_EQ(second->numChildren(), 3);
  EXPECT_TRUE(second->getChildAt(0)->visible());
}

// Frame 2 moves high to 400 / 20 = 20, and frame 3 removes it. Going back to frame 1 puts it in
// again at x 10.
TEST_F(Clips, FramesApplyInOrderForwardAndFromFrameOneBack) {
  const auto clip = loadRoot();
  const auto high = clip->getChildByName(u"high");
  clip->gotoAndStop(2);
  EXPECT_EQ(high->x(), 20);
  clip->gotoAndStop(3);
  EXPECT_EQ(childNames(*clip), (std::vector<String>{u"low", u"blink"}));
  EXPECT_EQ(high->parent(), nullptr);
  // Frame 4 places the same symbol at the same depth: the same instance,
  // renamed by the new place.
  clip->gotoAndStop(4);
  EXPECT_EQ(clip->getChildAt(1), high);
  EXPECT_EQ(high->name(), u"again");
  clip->gotoAndStop(1);
  EXPECT_EQ(childNames(*clip), (std::vector<String>{u"low", u"high", u"blink"}));
  EXPECT_EQ(high->x(), 10);
  // Straight from 1 to 3 passes frame 2 on the way.
  clip->gotoAndStop(3);
  EXPECT_EQ(high->x(), 20);
}

// What a frame object can set on an instance, as one comparable text.
std::string stateOf(const DisplayObject& o) {
  const ColorTransform& c = o.colorTransform();
  std::ostringstream text;
  text << "visible " << o.visible() << " x " << o.x() << " y " << o.y() << " scale " << o.scaleX() << "," << o.scaleY()
       << " rotation " << o.rotation() << " alpha " << o.alpha() << " colour " << c.redMultiplier << ","
       << c.greenMultiplier << "," << c.blueMultiplier << "," << c.alphaMultiplier << "," << c.redOffset << ","
       << c.greenOffset << "," << c.blueOffset << "," << c.alphaOffset << " filters " << o.filters().size() << " blend "
       << toUtf8(blendModeName(o.blendMode())) << " cache " << o.cacheAsBitmap() << " name " << toUtf8(o.name());
  return text.str();
}

// Each case becomes its own library, "case1" to "case12". `first` begins with a comma and is added
// to the place object, and `second` goes into the update object.
TEST_F(Clips, GoingBackGivesEveryPropertyTheValueOfTheFramesUpToTheNewOne) {
  // Frame 1 places the instance with `first`, frame 2 updates it with
  // `second`, frame 3 leaves it alone.
  struct Case {
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"", R"("visible": false)"},
      {"", R"("matrix": [2, 0, 0, 3, 400, 200])"},
      {"", R"("matrix": [0, 1, -1, 0, 0, 0])"},
      {"", R"("colorTransform": [10, 20, 20, 20, 0, 40, 0, 0])"},
      {"", R"("colorTransform": [20, 20, 20, 10, 0, 0, 0, 0])"},
      {"", R"("filters": [[0, 4, 4, 1]])"},
      {"", R"("blendMode": "multiply")"},
      {"", R"("cacheAsBitmap": true)"},
      {"", R"("name": "renamed")"},
      {"", R"("visible": false, "matrix": [1, 0, 0, 1, 100, 0], "blendMode": "screen")"},
      // Set in frame 1 and changed in frame 2: back to frame 1's value.
      {R"(, "visible": false, "matrix": [1, 0, 0, 1, 60, 80])", R"("visible": true, "matrix": [1, 0, 0, 1, 0, 0])"},
      {R"(, "blendMode": "multiply", "filters": [[0, 2, 2, 1]])", R"("blendMode": "normal", "filters": [])"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    const std::string library = "case" + std::to_string(++number);
    const std::string description = std::string(R"({"frameRate": 24, "root": 1, "symbols": [
          {"type": 4, "id": 1, "commands": [1, 255, 1, 8, 0, 0, 7, 100, 0, 7, 100, 100, 7, 0, 100, 5]},
          {"type": 5, "id": 20, "frames": [
            {"objects": [{"type": 0, "id": 1, "symbol": 1, "depth": 1, "name": "it")") +
                                    c.first + R"(}]},
            {"objects": [{"type": 1, "id": 1, )" +
                                    c.second + R"(}]},
            {}]}]})";
    addBundle(library, clipBundle(description));
    ASSERT_FALSE(load(library).error);
    const auto clip = Assets::getMovieClip(fromUtf8(library + ":"));
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->numChildren(), 1);
    const auto it = clip->getChildAt(0);
    const std::string atFrameOne = stateOf(*it);
    clip->gotoAndStop(2);
    const std::string atFrameTwo = stateOf(*it);
    // This makes sure the case really changes something in frame 2, so the later equalities are
    // not empty checks.
    ASSERT_NE(atFrameTwo, atFrameOne);
    clip->gotoAndStop(3);
    EXPECT_EQ(stateOf(*it), atFrameTwo);
    clip->gotoAndStop(1);
    EXPECT_EQ(stateOf(*it), atFrameOne);
    clip->gotoAndStop(2);
    EXPECT_EQ(stateOf(*it), atFrameTwo);
    // Playing on past the last frame starts again from frame 1 too.
    clip->gotoAndStop(3);
    clip->play();
    // One frame period at rate 24 is 1000 / 24 ms. Played from the last frame, frame 3, the clip
    // wraps to frame 1 and must show frame 1's state again.
    clip->advanceClip(1000.0 / 24);
    ASSERT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(stateOf(*it), atFrameOne);
  }
}

// The game sets low's x and alpha and hides blink. The clip then goes to frame 2, and blink is
// moved into another Sprite. Back at frame 1, low returns to its built state, but blink keeps its
// new parent and stays hidden.
TEST_F(Clips, GoingBackUndoesTheGamesOwnChangesToATimelineChildButNotToOneItTookAway) {
  const auto clip = loadRoot();
  const auto low = clip->getChildByName(u"low");
  const auto blink = clip->getChildByName(u"blink");
  const std::string lowMade = stateOf(*low);
  const std::string blinkMade = stateOf(*blink);
  low->setX(70);
  low->setAlpha(0.25);
  blink->setVisible(false);
  clip->gotoAndStop(2);
  platform::Sprite elsewhere;
  elsewhere.addChild(blink);
  clip->gotoAndStop(1);
  EXPECT_EQ(stateOf(*low), lowMade);
  EXPECT_EQ(blink->parent(), &elsewhere);
  EXPECT_NE(stateOf(*blink), blinkMade);
  EXPECT_FALSE(blink->visible());
}

// Frame numbers are clamped: 0 and -3 give 1, and 99 gives 5. gotoAndStop stops the clip and
// gotoAndPlay plays it. An unknown label throws error #2109 and leaves the current frame
// unchanged.
TEST_F(Clips, NavigationClampsNumbersAndFindsLabels) {
  const auto clip = loadRoot();
  clip->gotoAndStop(4);
  clip->gotoAndStop(0);
  EXPECT_EQ(clip->currentFrame(), 1);
  clip->gotoAndStop(99);
  EXPECT_EQ(clip->currentFrame(), 5);
  clip->gotoAndStop(-3);
  EXPECT_EQ(clip->currentFrame(), 1);
  clip->gotoAndStop(u"end");
  EXPECT_EQ(clip->currentFrame(), 5);
  EXPECT_FALSE(clip->isPlaying());
  clip->gotoAndPlay(u"start");
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_TRUE(clip->isPlaying());
  try {
    clip->gotoAndStop(u"middle");
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "Error #2109: Frame label middle not found in scene.");
  }
  EXPECT_EQ(clip->currentFrame(), 1);
}

// The class name Blink builds sprite 10, which has two frames and starts playing. A missing class
// name throws with the full id in the message, and so does an unknown library.
TEST_F(Clips, ClassNameFindsASpriteAndAMissingClipIsAnError) {
  loadRoot();
  const auto blink = Assets::getMovieClip(u"lib:Blink");
  EXPECT_EQ(blink->totalFrames(), 2);
  EXPECT_TRUE(blink->isPlaying());
  try {
    Assets::getMovieClip(u"lib:Nothing");
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "[Assets] ERROR: There is no MovieClip asset with an ID of \"lib:Nothing\"");
  }
  EXPECT_THROW(Assets::getMovieClip(u"other:"), Error);
}

// A clip with one frame does not start playing, not even after gotoAndPlay or play.
TEST_F(Clips, ClipOfOneFrameNeverPlays) {
  const auto clip = loadRoot(R"({"frameRate": 30, "root": 0, "symbols": [{"type": 5, "id": 1, "frames": [{}]}]})");
  EXPECT_FALSE(clip->isPlaying());
  clip->gotoAndPlay(1);
  EXPECT_FALSE(clip->isPlaying());
  clip->play();
  EXPECT_FALSE(clip->isPlaying());
  EXPECT_EQ(clip->totalFrames(), 1);
}

// 30 passes of a second, each reporting 1000 / 30 ms.
void runPasses(Stage& stage, int passes) {
  for (int i = 0; i < passes; ++i) stage.advanceClips(1000.0 / 30);
}

// Makes a root sprite with `frames` empty frames at the given rate. For example, (24, 40) gives 40
// frames at 24 a second.
std::string framesDescription(int frameRate, int frames) {
  std::string list;
  for (int i = 0; i < frames; ++i) list += std::string(i ? "," : "") + "{}";
  return R"({"frameRate": )" + std::to_string(frameRate) +
         R"(, "root": 0, "symbols": [{"type": 5, "id": 1, "frames": [)" + list + "]}]}";
}

// Starting from frame 1, the 24 frame periods in 1000 ms land on frame 25.
TEST_F(Clips, PlaysAtTheLibraryRateByTheTimeElapsed) {
  Stage stage;
  const auto clip = loadRoot(framesDescription(24, 40));
  stage.addChild(clip);
  runPasses(stage, 30);
  // One frame every 41 ms: 1000 ms hold 24 of them.
  EXPECT_EQ(clip->currentFrame(), 25);
}

// At 60 a second, one pass of 1000 / 30 ms holds exactly two frame periods, so each pass moves the
// clip on by 2.
TEST_F(Clips, HighRateAdvancesMoreThanOneFrameAPass) {
  Stage stage;
  const auto clip = loadRoot(framesDescription(60, 100));
  stage.addChild(clip);
  runPasses(stage, 1);
  EXPECT_EQ(clip->currentFrame(), 3);
  runPasses(stage, 1);
  EXPECT_EQ(clip->currentFrame(), 5);
}

// At 30 a second each pass is one frame, so three passes reach frame 4 and the fourth pass wraps
// to frame 1.
TEST_F(Clips, PlayingPastTheLastFrameStartsAgainAndStopHolds) {
  Stage stage;
  const auto clip = loadRoot(framesDescription(30, 4));
  stage.addChild(clip);
  runPasses(stage, 3);
  EXPECT_EQ(clip->currentFrame(), 4);
  runPasses(stage, 1);
  EXPECT_EQ(clip->currentFrame(), 1);
  clip->stop();
  runPasses(stage, 5);
  EXPECT_EQ(clip->currentFrame(), 1);
  // A clip off the stage does not play.
  stage.removeChild(clip);
  clip->play();
  runPasses(stage, 2);
  EXPECT_EQ(clip->currentFrame(), 1);
}

// Only the root is stopped. Two passes at 24 a second move Blink to its frame 2, which removes its
// only child.
TEST_F(Clips, NestedClipsPlayOnTheirOwn) {
  Stage stage;
  const auto clip = loadRoot();
  stage.addChild(clip);
  clip->stop();
  const auto blink = std::dynamic_pointer_cast<MovieClip>(clip->getChildByName(u"blink"));
  ASSERT_TRUE(blink);
  EXPECT_EQ(blink->numChildren(), 1);
  runPasses(stage, 2);  // 24 a second: 66 ms pass one frame
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_EQ(blink->currentFrame(), 2);
  EXPECT_EQ(blink->numChildren(), 0);
}

// A description whose clip must fail to build, with the exact text of the error.
struct BadDescription {
  const char* label;
  const char* description;
  const char* message;
};

void PrintTo(const BadDescription& c, std::ostream* out) { *out << c.label; }

// Derives from Clips, so these cases get the same decoder setup and cleanup.
class SelfPlacingClips : public Clips, public ::testing::WithParamInterface<BadDescription> {};

// The load itself succeeds, and the self-placement only fails once the clip is built.
TEST_P(SelfPlacingClips, FailTheirBuildWithAClearError) {
  addBundle("lib", clipBundle(GetParam().description));
  ASSERT_FALSE(load("lib").error);
  try {
    Assets::getMovieClip(u"lib:");
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

// Covered: a sprite that places itself in frame 1, one that does so only in a later frame, one
// that does so through another sprite, and one that does so through a button's upState.
INSTANTIATE_TEST_SUITE_P(
    Cycles, SelfPlacingClips,
    ::testing::Values(BadDescription{"direct", R"({"root": 0, "symbols": [{"type": 5, "id": 4, "frames": [
            {"objects": [{"type": 0, "id": 1, "symbol": 4, "depth": 1}]}]}]})",
                                     "Cannot build clip: sprite 4 places itself"},
                      BadDescription{"inALaterFrame", R"({"root": 0, "symbols": [{"type": 5, "id": 4, "frames": [{},
            {"objects": [{"type": 0, "id": 1, "symbol": 4, "depth": 1}]}]}]})",
                                     "Cannot build clip: sprite 4 places itself"},
                      BadDescription{"throughAnother", R"({"root": 0, "symbols": [
            {"type": 5, "id": 4, "frames": [{"objects": [{"type": 0, "id": 1, "symbol": 5, "depth": 1}]}]},
            {"type": 5, "id": 5, "frames": [{"objects": [{"type": 0, "id": 1, "symbol": 4, "depth": 1}]}]}]})",
                                     "Cannot build clip: sprite 4 places itself"},
                      BadDescription{"throughAButtonState", R"({"root": 0, "symbols": [
            {"type": 5, "id": 4, "frames": [{"objects": [{"type": 0, "id": 1, "symbol": 6, "depth": 1}]}]},
            {"type": 1, "id": 6, "upState": {"id": 60, "frames": [{"objects": [{"type": 0, "id": 1, "symbol": 4, "depth": 1}]}]}}]})",
                                     "Cannot build clip: sprite 4 places itself"}),
    [](const auto& info) { return std::string(info.param.label); });

// No sprite places itself here, so only the bound on display objects can stop the build. Sprite 1
// comes first in the array, so root 0 is sprite 1, and sprite 40 places an id that no symbol has.
TEST_F(Clips, DoublingAtEveryLevelStopsAtTheObjectBound) {
  // Each sprite places the next one at two depths: 2^40 objects in all.
  std::string symbols;
  for (int id = 1; id <= 40; ++id) {
    symbols += (id > 1 ? "," : "") + std::string(R"({"type": 5, "id": )") + std::to_string(id) +
               R"(, "frames": [{"objects": [{"type": 0, "id": 1, "symbol": )" + std::to_string(id + 1) +
               R"(, "depth": 1}, {"type": 0, "id": 2, "symbol": )" + std::to_string(id + 1) + R"(, "depth": 2}]}]})";
  }
  addBundle("lib", clipBundle(R"({"root": 0, "symbols": [)" + symbols + "]}"));
  ASSERT_FALSE(load("lib").error);
  try {
    Assets::getMovieClip(u"lib:");
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "Cannot build clip: too many display objects");
  }
}

// The button's upState is built as a MovieClip, and the missing overState is null. The hit area is
// a 400 / 20 = 20 px square, so the point (5, 5) hits it and (25, 5) does not. The text field's
// font height of 480 becomes size 24 when it is built, and its rect width of 4000 becomes a field
// width of 200.
TEST_F(Clips, ButtonsAndDynamicText) {
  const auto clip = loadRoot(R"({"root": 0, "symbols": [
      {"type": 5, "id": 1, "frames": [{"objects": [
        {"type": 0, "id": 1, "symbol": 2, "depth": 1, "name": "button"},
        {"type": 0, "id": 2, "symbol": 3, "depth": 2, "name": "label"}]}]},
      {"type": 1, "id": 2,
        "upState": {"frames": [{"objects": [{"type": 0, "id": 1, "symbol": 4, "depth": 1}]}]},
        "hitState": {"frames": [{"objects": [{"type": 0, "id": 1, "symbol": 4, "depth": 1}]}]}},
      {"type": 2, "id": 3, "text": "Hello", "fontName": "_sans", "fontHeight": 480, "color": 16711680,
       "align": "center", "wordWrap": true, "rect": [0, 0, 4000, 1000]},
      {"type": 4, "id": 4, "commands": [1, 0, 1, 8, 0, 0, 7, 400, 0, 7, 400, 400, 5]}]})");
  const auto button = std::dynamic_pointer_cast<SimpleButton>(clip->getChildByName(u"button"));
  ASSERT_TRUE(button);
  ASSERT_TRUE(std::dynamic_pointer_cast<MovieClip>(button->upState()));
  EXPECT_FALSE(button->overState());
  EXPECT_TRUE(button->hitTestHitArea(5, 5));
  EXPECT_FALSE(button->hitTestHitArea(25, 5));

  const auto label = std::dynamic_pointer_cast<TextField>(clip->getChildByName(u"label"));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), u"Hello");
  EXPECT_EQ(label->getTextFormat().size, 24);
  EXPECT_EQ(label->getTextFormat().color, 0xFF0000u);
  EXPECT_EQ(label->fieldWidth(), 200);
  EXPECT_TRUE(label->wordWrap());
}

}  // namespace
