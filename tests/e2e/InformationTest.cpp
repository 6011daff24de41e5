// How the information file's "width" and "height" are read: the window takes
// the logical stage size as soon as Main is made.

#include "PlayFixture.hpp"

#include "platform/core/Bytes.hpp"
#include "platform/display/BitmapData.hpp"

namespace {

using e2e::PlayTest;

class InformationTest : public PlayTest {};

TEST_F(InformationTest, TheWindowTakesTheStageSizeByTheIntegerRule) {
  struct Case {
    std::string width;
    int expected;
  };
  for (const Case& c : {Case{"640", 640}, Case{"640.9", 640}, Case{"\"640\"", 640}, Case{"\" 640px\"", 640},
                        Case{"-0.5e1", 0}}) {
    SCOPED_TRACE(c.width);
    content::MinimalGame setup;
    setup.information = R"({"width": )" + c.width + R"(, "height": 480, "image_x": 0, "image_y": 0,
      "image_width": 640, "image_height": 400, "text_x": 0, "text_y": 400, "text_width": 600, "text_height": 60})";
    content::WorkingFolder folder(game());
    content::writeMinimalGame(folder, setup);
    if (c.expected <= 0) {
      // A stage of no width: the game goes on loading without drawing.
      const auto result = play({"--passes", "20"});
      EXPECT_EQ(result.exitCode, 0) << result.err;
      EXPECT_TRUE(result.traced("[SecneLoading]"));
      continue;
    }
    const auto shot = (dir() / "size.png").string();
    const auto result = play({"--passes", "20", "--shot", "20=" + shot});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto picture = platform::BitmapData::fromBytes(platform::readFileBytes(shot).value_or(platform::Bytes()));
    EXPECT_EQ(picture->width(), c.expected);
    EXPECT_EQ(picture->height(), 480);
  }
}

TEST_F(InformationTest, AWindowArgumentChangesTheConfiguredWindowBeforeTheGameResizesIt) {
  content::MinimalGame setup;
  setup.information = "{}";
  content::WorkingFolder folder(game());
  content::writeMinimalGame(folder, setup);
  const auto shot = (dir() / "size.png").string();
  const auto result = play({"--passes", "10", "--window-width=320", "--window-height=200", "--shot", "10=" + shot});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(result.traced("infoStr Error! "));
  const auto picture = platform::BitmapData::fromBytes(platform::readFileBytes(shot).value_or(platform::Bytes()));
  EXPECT_EQ(picture->width(), 320);
  EXPECT_EQ(picture->height(), 200);
}

}  // namespace
