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
  for (const Case& c : {Case{"640", 640}, Case{"640.9", 640}, Case{"\"640\"", 640}, Case{"\" 640px\"", 640}}) {
    SCOPED_TRACE(c.width);
    content::MinimalGame setup;
    setup.information = R"({"width": )" + c.width + R"(, "height": 480, "image_x": 0, "image_y": 0,
      "image_width": 640, "image_height": 400, "text_x": 0, "text_y": 400, "text_width": 600, "text_height": 60})";
    content::WorkingFolder folder(game());
    content::writeMinimalGame(folder, setup);
    const auto shot = (dir() / "size.png").string();
    const auto result = play({"--passes", "20", "--shot", "20=" + shot});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto picture = platform::BitmapData::fromBytes(platform::readFileBytes(shot).value_or(platform::Bytes()));
    EXPECT_EQ(picture->width(), c.expected);
    EXPECT_EQ(picture->height(), 480);
  }
}

std::string informationOfSize(const std::string& width, const std::string& height) {
  return R"({"width": )" + width + R"(, "height": )" + height + R"(, "image_x": 0, "image_y": 0,
    "image_width": 8, "image_height": 8, "text_x": 0, "text_y": 0, "text_width": 8, "text_height": 8})";
}

TEST_F(InformationTest, AStageSizeThePlatformCannotShowEndsTheGameWithAnErrorNamingIt) {
  struct Case {
    std::string width, height;
    std::string size;  // as the error names it
  };
  for (const Case& c : {Case{"0", "600", "0 x 600"}, Case{"-800", "600", "-800 x 600"},
                        Case{"1e9", "600", "1000000000 x 600"}, Case{"800", "\"abc\"", "800 x 0"},
                        Case{"null", "600", "0 x 600"}, Case{"-0.5e1", "480", "-5 x 480"},
                        Case{"16385", "8", "16385 x 8"}, Case{"8", "16385", "8 x 16385"},
                        Case{"16384", "4097", "16384 x 4097"}}) {
    SCOPED_TRACE(c.width + " x " + c.height);
    content::MinimalGame setup;
    setup.information = informationOfSize(c.width, c.height);
    content::WorkingFolder folder(game());
    content::writeMinimalGame(folder, setup);
    const auto result = play({"--passes", "60"});
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_EQ(result.err, "The stage size " + c.size +
                              " of data/zarvo.dat cannot be shown: width and height must be 1 to 16384 and their "
                              "product at most 67108864.\n");
    EXPECT_TRUE(result.traced("infomation"));
    EXPECT_FALSE(result.traced("stage."));
  }
}

TEST_F(InformationTest, TheSmallestAndTheLongestStagesStillAnswerAClick) {
  struct Case {
    int width, height;
  };
  for (const Case& c : {Case{1, 1}, Case{16384, 2}, Case{2, 16384}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    content::MinimalGame setup;
    setup.information = informationOfSize(std::to_string(c.width), std::to_string(c.height));
    content::WorkingFolder folder(game());
    content::writeMinimalGame(folder, setup);
    const auto result = play({"--passes", "80", "--script",
                              script("75 click " + std::to_string(c.width / 2) + " " + std::to_string(c.height / 2) +
                                     "\n")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.traced("[SecneLoading_ok]"));
    EXPECT_TRUE(result.traced("[click]LOADING_OK"));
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
