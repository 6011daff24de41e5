// Where the game and the content builder find their files when started
// from elsewhere: the game started outside its folder says where it looked
// before its error box; the builder takes the pen font shipped beside it.

#include <filesystem>
#include <string>
#include <vector>

#include "PlayFixture.hpp"
#include "tests/support/TestSystem.hpp"

#include "tools/content/Zip.hpp"

namespace {

namespace fs = std::filesystem;

struct FolderCase {
  std::string name;
  bool writeGame = false;
  std::vector<std::string> removed;  // files taken out of the game folder
  bool saysNoGame = false;
  std::string error;  // on standard error; empty: the game plays
};

class StartedIn : public e2e::PlayTest, public testing::WithParamInterface<FolderCase> {};

TEST_P(StartedIn, TheTerminalSaysWhenNoGameIsThere) {
  const FolderCase& c = GetParam();
  if (c.writeGame) {
    content::WorkingFolder folder(game());
    content::writeMinimalGame(folder);
  }
  for (const std::string& file : c.removed) fs::remove(game() / file);
  const auto result = play({"--passes", "40"});
  const std::string noGame = "No game in the folder \"" + game().string() +
                             "\" (no lib/loading.zip, no manifest/default.json): the game must be started in its own "
                             "folder, the one that holds data, lib and manifest";
  EXPECT_EQ(result.count(noGame), c.saysNoGame ? 1 : 0) << result.out;
  if (c.error.empty()) {
    EXPECT_EQ(result.exitCode, 0) << result.err;
  } else {
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
  }
  // Said first: before the library requests that fail.
  if (c.saysNoGame) {
    EXPECT_EQ(result.find(noGame), 0) << result.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, StartedIn,
    testing::Values(FolderCase{"anEmptyFolder", false, {}, true, "There is no asset library with an ID of \"loading\""},
                    FolderCase{"theGamesFolder", true, {}, false, ""},
                    FolderCase{"aGameWithoutItsLoadingLibrary",
                               true,
                               {"lib/loading.zip"},
                               false,
                               "There is no asset library with an ID of \"loading\""},
                    FolderCase{"aGameWithoutItsManifest",
                               true,
                               {"manifest/default.json"},
                               false,
                               "There is no asset library with an ID of \"default\""}),
    [](const testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

// A font file other than the pen font the builder was built with.
std::string anotherFont() {
  for (const char* path :
       {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Z:/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
    std::error_code ignored;
    if (fs::exists(path, ignored)) return path;
  }
  return "";
}

// Unpacked elsewhere, the builder draws with and ships the pen font of the
// game folder it lies in, not the one of the system it was built on.
TEST(BuilderPenFont, TheBuilderTakesThePenFontBesideIt) {
  const std::string font = anotherFont();
  if (font.empty()) GTEST_SKIP() << "no DejaVu Sans here (fonts-dejavu-core)";
  const fs::path dir = testsystem::makeTemporaryFolder("zarvo-pen-font-");
  const fs::path builder = dir / "unpacked" / fs::path(ZARVO_CONTENT).filename();
  fs::create_directories(dir / "unpacked/data");
  fs::copy_file(ZARVO_CONTENT, builder);
  fs::copy_file(font, dir / "unpacked/data/ravokePen.ttf");
  const int code = testsystem::runProgram(
      builder.string(), {std::string(ZARVO_SOURCE_ROOT) + "demo", (dir / "built").string()}, {}, {}, dir / "err.txt");
  EXPECT_EQ(code, 0) << e2e::readFile(dir / "err.txt");
  EXPECT_EQ(content::readBytes(dir / "built/data/ravokePen.ttf"), content::readBytes(font));
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
