// How the information file's "width" and "height" are read: the window takes
// the logical stage size as soon as Main is made. And the range every integer
// key is computed in, checked as the game starts.

#include "PlayFixture.hpp"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Bytes.hpp"
#include "platform/pixels/BitmapData.hpp"

namespace {

using e2e::PlayTest;

// Each test writes its own minimal game into game() before it plays, so the fixture needs nothing
// beyond PlayTest.
class InformationTest : public PlayTest {};

// The screenshot's size is the stage size the game read: "640.9" is cut to 640, and the strings
// "640" and " 640px" are both read as 640. The height stays at 480 in every case.
TEST_F(InformationTest, TheWindowTakesTheStageSizeByTheIntegerRule) {
  struct Case {
    std::string width;
    int expected;
  };
  for (const Case& c : {Case{"640", 640}, Case{"640.9", 640}, Case{"\"640\"", 640}, Case{"\" 640px\"", 640}}) {
    SCOPED_TRACE(c.width);
    // A fresh MinimalGame for each case, written into the same game() folder, so only this case's
    // information file is played.
    content::MinimalGame setup;
    setup.information = R"({"width": )" + c.width + R"(, "height": 480, "image_x": 0, "image_y": 0,
      "image_width": 640, "image_height": 400, "text_x": 0, "text_y": 400, "text_width": 600, "text_height": 60})";
    content::WorkingFolder folder(game());
    content::writeMinimalGame(folder, setup);
    const auto shot = (dir() / "size.png").string();
    // The shot falls on the last pass, after the window has taken the stage size.
    const auto result = play({"--passes", "20", "--shot", "20=" + shot});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto picture = platform::BitmapData::fromBytes(platform::readFileBytes(shot).value_or(platform::Bytes()));
    EXPECT_EQ(picture->width(), c.expected);
    EXPECT_EQ(picture->height(), 480);
  }
}

// Every key except the stage size is fixed at 8, so only width and height decide whether the game
// starts.
std::string informationOfSize(const std::string& width, const std::string& height) {
  return R"({"width": )" + width + R"(, "height": )" + height + R"(, "image_x": 0, "image_y": 0,
    "image_width": 8, "image_height": 8, "text_x": 0, "text_y": 0, "text_width": 8, "text_height": 8})";
}

// The error gives the size as the game computed it. "abc" and null read as 0, 1e9 as 1000000000,
// and -0.5e1 as -5. Each side must be 1 to 16384, and 16384 x 4097 = 67125248 passes that test but
// is over 67108864 = 16384 x 4096.
TEST_F(InformationTest, AStageSizeThePlatformCannotShowEndsTheGameWithAnErrorNamingIt) {
  struct Case {
    std::string width, height;
    std::string size;  // as the error names it
  };
  for (const Case& c :
       {Case{"0", "600", "0 x 600"}, Case{"-800", "600", "-800 x 600"}, Case{"1e9", "600", "1000000000 x 600"},
        Case{"800", "\"abc\"", "800 x 0"}, Case{"null", "600", "0 x 600"}, Case{"-0.5e1", "480", "-5 x 480"},
        Case{"16385", "8", "16385 x 8"}, Case{"8", "16385", "8 x 16385"}, Case{"16384", "4097", "16384 x 4097"}}) {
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
    // "infomation" is traced, so the file was read. The absence of "stage." shows the game ended
    // before any stage was made.
    EXPECT_TRUE(result.traced("infomation"));
    EXPECT_FALSE(result.traced("stage."));
  }
}

// These are the corners of the allowed range: one pixel, and the longest strips whose product
// stays far below the limit.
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
    // The click at pass 75 lands on the stage's centre, which is (0, 0) for the 1 x 1 stage. It
    // must be answered with "[click]LOADING_OK".
    const auto result =
        play({"--passes", "80", "--script",
              script("75 click " + std::to_string(c.width / 2) + " " + std::to_string(c.height / 2) + "\n")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.traced("[SecneLoading_ok]"));
    EXPECT_TRUE(result.traced("[click]LOADING_OK"));
  }
}

// An empty object has none of the required keys, so "infoStr Error! " is traced. The game still
// plays, and its shot has the size of the window arguments.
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

// Every integer key of the information file, at values around the ends of
// the range the game computes it in: the game plays into the story and asks
// its question, or ends at start with an error naming the key and its range.
struct IntegerKeyCase {
  std::string name;
  std::string key;
  std::string value;  // as written in the file
  std::string error;  // empty: the game plays
};

// Test output then shows the case name instead of a byte dump of the struct.
void PrintTo(const IntegerKeyCase& c, std::ostream* out) { *out << c.name; }

class IntegerKeyTest : public e2e::PlayTest, public ::testing::WithParamInterface<IntegerKeyCase> {};

TEST_P(IntegerKeyTest, PlaysOrEndsAtStartNamingTheKeyAndItsRange) {
  const IntegerKeyCase& c = GetParam();
  content::MinimalGame setup;
  // The test starts from the default information and replaces one key. The value is parsed as
  // JSON, so a quoted value such as "\"2147483646px\"" becomes a JSON string.
  nlohmann::ordered_json information = nlohmann::ordered_json::parse(content::defaultInformation());
  information[c.key] = nlohmann::ordered_json::parse(c.value);
  setup.information = information.dump();
  content::WorkingFolder folder(game());
  content::writeMinimalGame(folder, setup);
  // Into the story at pass 130, then reading on until the first question.
  std::string lines = "70 click 400 300\n100 click 400 300\n";
  // Clicks land at (5, 5) every 12 passes from 130 to 394, 23 in all, which reads the story on
  // until the first question.
  for (int pass = 130; pass < 400; pass += 12) lines += std::to_string(pass) + " click 5 5\n";
  const auto result = play({"--passes", "400", "--script", script(lines)});
  if (c.error.empty()) {
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(result.traced("MyEvent[QuestionStart]")) << result.out;
  } else {
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_EQ(result.err, c.error + "\n");
    EXPECT_TRUE(result.traced("infomation"));
    EXPECT_FALSE(result.traced("stage."));
  }
}

// This builds the exact standard-error line the game writes, without the line feed.
std::string outOfRange(const std::string& key, const std::string& value, const std::string& range) {
  return "The value " + value + " of \"" + key + "\" in data/zarvo.dat is out of range: it must be " + range + ".";
}

std::vector<IntegerKeyCase> integerKeyCases() {
  std::vector<IntegerKeyCase> cases;
  // The text position: the page text stands 5 pixels in from it.
  for (const std::string key : {"text_x", "text_y"}) {
    const std::string range = "at most 2147483642";
    cases.push_back({key + "_InRange", key, "40", ""});
    cases.push_back({key + "_AtTheBound", key, "2147483642", ""});
    cases.push_back({key + "_OverIt", key, "2147483643", outOfRange(key, "2147483643", range)});
    cases.push_back({key + "_FarOverIt", key, "1e12", outOfRange(key, "2147483647", range)});
    cases.push_back({key + "_AsATextOverIt", key, "\"2147483646px\"", outOfRange(key, "2147483646", range)});
    cases.push_back({key + "_Lowest", key, "-1e12", ""});
    cases.push_back({key + "_Null", key, "null", ""});
  }
  // The answer buttons.
  cases.push_back({"qst_max_InRange", "qst_max", "3", ""});
  cases.push_back({"qst_max_AtTheBound", "qst_max", "1000", ""});
  cases.push_back({"qst_max_OverIt", "qst_max", "1001", outOfRange("qst_max", "1001", "at most 1000")});
  cases.push_back({"qst_max_FarOverIt", "qst_max", "100000", outOfRange("qst_max", "100000", "at most 1000")});
  cases.push_back({"qst_max_Fraction", "qst_max", "1000.9", ""});
  cases.push_back({"qst_max_None", "qst_max", "0", ""});
  cases.push_back({"qst_max_Negative", "qst_max", "-2147483648", ""});
  cases.push_back({"qst_max_Null", "qst_max", "null", ""});
  // Keys that any integer works for: placed, sized and timed with as
  // floating-point numbers, or clamped where they are used.
  for (const std::string key : {"image_x", "image_y", "image_width", "image_height", "text_width", "text_height",
                                "text_size", "qst_text_size", "image_trans_repeatcount", "image_trans_delay"}) {
    cases.push_back({key + "_Largest", key, "2147483647", ""});
    cases.push_back({key + "_Smallest", key, "-2147483648", ""});
  }
  // Colours: any 32 bits.
  for (const std::string key : {"text_color", "qst_text_color"}) {
    cases.push_back({key + "_Largest", key, "\"0xFFFFFFFFFF\"", ""});
    cases.push_back({key + "_Smallest", key, "-2147483649", ""});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryIntegerKey, IntegerKeyTest, ::testing::ValuesIn(integerKeyCases()),
                         [](const ::testing::TestParamInfo<IntegerKeyCase>& info) { return info.param.name; });

}  // namespace
