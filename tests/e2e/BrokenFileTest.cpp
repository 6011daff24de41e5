// A game file that is broken, a named pipe, or larger than a game file can
// be: the game never waits on it, and the terminal names the file or library
// that was being read before the game's own error (which keeps its text) or
// its fallback.

#include <cctype>
#include <filesystem>
#include <tuple>

#include "PlayFixture.hpp"

namespace {

using e2e::PlayTest;

// Through loading, opening and title into the story, whose first page plays
// the music "bgm".
const char* intoTheStory = "70 click 400 300\n100 click 400 300\n130 click 400 300\n";

struct BrokenCase {
  const char* name;
  const char* file;      // in the working folder
  const char* contents;  // what the file holds instead
  const char* named;     // the trace line naming what was being read
  const char* error;     // in the error's text; empty: the game plays on
  const char* after;     // the trace that follows the named line; empty: none
};

void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

class BrokenFileTest : public PlayTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFileTest, TheTerminalNamesTheFileBeforeTheError) {
  const BrokenCase& c = GetParam();
  content::WorkingFolder folder(game());
  content::writeMinimalGame(folder);
  std::ofstream(game() / c.file, std::ios::binary | std::ios::trunc) << c.contents;
  const auto result = play({"--passes", "90"});
  const auto messages = result.messages();
  const int named = result.find(c.named);
  ASSERT_GE(named, 0) << result.out;
  EXPECT_EQ(result.count(c.named), 1);
  if (*c.error) {
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    // Nothing is traced between the line and the error's end of the game.
    EXPECT_EQ(named, static_cast<int>(messages.size()) - 1) << result.out;
  } else {
    EXPECT_EQ(result.exitCode, 0) << result.err;
    ASSERT_LT(named + 1, static_cast<int>(messages.size()));
    EXPECT_EQ(messages[named + 1], c.after);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFileTest,
    ::testing::Values(BrokenCase{"InformationFile", "data/zarvo.dat", "{width: 1}", "Error reading data/zarvo.dat",
                                 "Invalid char 119 at position 1", ""},
                      BrokenCase{"BoardFile", "data/settingBord.dat", "{\"e\": }", "Error reading data/settingBord.dat",
                                 "Invalid char 125 at position 6", ""},
                      BrokenCase{"Manifest", "manifest/default.json", "{\"assets\": [}",
                                 "Error reading library \"default\" from ./manifest/default.json",
                                 "Invalid char 125 at position 12", ""},
                      BrokenCase{"LoadingBundle", "lib/loading.zip", "not a zip",
                                 "Error reading library \"loading\" from ./lib/loading.zip", "Invalid Zip Data", ""},
                      BrokenCase{"LaterBundle", "lib/QuestButton.zip", "not a zip",
                                 "Error reading library \"QuestButton\" from ./lib/QuestButton.zip", "",
                                 "!!! AnimeError : null"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// What stands in place of a game file.
enum class Stand { NamedPipe, OverTheLimit };

enum class Outcome {
  Ends,          // the error ends the game
  PlaysOn,       // the game falls back and the story starts
  StaysLoading,  // the library load fails and the loading screen stays
};

struct RefusedCase {
  const char* file;
  std::uintmax_t limit;  // of the file's kind
  const char* kind;      // as the refusal names it
  // A trace line naming the file, and the error's text (empty: none); a "%"
  // stands for the refusal: "not a regular file", "larger than ...".
  const char* traced;
  const char* error;
  Outcome outcome;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.file; }

std::string withRefusal(std::string text, const std::string& refusal) {
  const auto at = text.find('%');
  return at == std::string::npos ? text : text.replace(at, 1, refusal);
}

class RefusedFileTest : public PlayTest, public ::testing::WithParamInterface<std::tuple<RefusedCase, Stand>> {};

TEST_P(RefusedFileTest, IsNeverWaitedOnNorReadAndIsNamed) {
  const auto& [c, stand] = GetParam();
  content::WorkingFolder folder(game());
  content::writeMinimalGame(folder);
  const auto path = game() / c.file;
  std::filesystem::remove(path);
  std::string refusal = "not a regular file";
  if (stand == Stand::NamedPipe) {
    if (!testsystem::makeNamedPipe(path)) GTEST_SKIP() << "no named pipes on this system";
  } else {
    // Sparse, one byte over the limit: no disk is used, and it is never read.
    { std::ofstream(path, std::ios::binary) << 'x'; }
    std::filesystem::resize_file(path, c.limit + 1);
    refusal = "larger than " + std::to_string(c.limit >> 20) + " MiB, the most a " + c.kind + " file may hold";
  }
  const auto result = play({"--passes", "170", "--script", script(intoTheStory)});
  EXPECT_TRUE(result.traced(withRefusal(c.traced, refusal))) << result.out;
  switch (c.outcome) {
    case Outcome::Ends:
      EXPECT_EQ(result.exitCode, 255);
      EXPECT_NE(result.err.find(withRefusal(c.error, refusal)), std::string::npos) << result.err;
      break;
    case Outcome::PlaysOn:
      EXPECT_EQ(result.exitCode, 0) << result.err;
      EXPECT_TRUE(result.traced("MyEvent[start]")) << result.out;
      break;
    case Outcome::StaysLoading:
      EXPECT_EQ(result.exitCode, 0) << result.err;
      EXPECT_TRUE(result.traced("!!! AnimeError : null")) << result.out;
      EXPECT_FALSE(result.traced("[init]"));
      break;
  }
}

constexpr std::uintmax_t textLimit = 64u << 20, fileLimit = 256u << 20;

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    ::testing::Combine(
        ::testing::Values(
            RefusedCase{"data/zarvo.dat", textLimit, "text", "Error reading data/zarvo.dat",
                        "Cannot load file: ./data/zarvo.dat: %", Outcome::Ends},
            RefusedCase{"data/all.dat", textLimit, "text", "Error reading data/all.dat",
                        "Cannot load file: ./data/all.dat: %", Outcome::Ends},
            RefusedCase{"data/settingBord.dat", textLimit, "text", "Error reading data/settingBord.dat",
                        "Cannot load file: ./data/settingBord.dat: %", Outcome::Ends},
            RefusedCase{"manifest/default.json", textLimit, "text",
                        "Error reading library \"default\" from ./manifest/default.json: %",
                        "There is no asset library with an ID of \"default\"", Outcome::Ends},
            RefusedCase{"data/img/0/rain.pdat", fileLimit, "picture", "Error reading data/img/0/rain.pdat",
                        "file_contents: data/img/0/rain.pdat: %", Outcome::Ends},
            RefusedCase{"data/audio/bgm.ogg", fileLimit, "sound", "Cannot load file: ./data/audio/bgm.ogg: %", "",
                        Outcome::PlaysOn},
            RefusedCase{"data/ravokePen.ttf", fileLimit, "font", "Cannot load file: ./data/ravokePen.ttf: %", "",
                        Outcome::PlaysOn},
            RefusedCase{"lib/GameStage.zip", fileLimit, "bundle",
                        "Error reading library \"GameStage\" from ./lib/GameStage.zip: %", "", Outcome::StaysLoading}),
        ::testing::Values(Stand::NamedPipe, Stand::OverTheLimit)),
    [](const ::testing::TestParamInfo<std::tuple<RefusedCase, Stand>>& info) {
      std::string name;
      for (char c : std::string(std::get<0>(info.param).file))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name + (std::get<1>(info.param) == Stand::NamedPipe ? "_NamedPipe" : "_OverTheLimit");
    });

}  // namespace
