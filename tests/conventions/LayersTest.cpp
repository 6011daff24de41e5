// The tree keeps its layers: no include runs upward (platform/ never reaches
// the game, the game never reaches app/ or the tools, and a platform area
// reaches only the areas its library is built on). The rules themselves are
// tried on a small tree of their own, one planted include at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/conventions/IncludeLayers.hpp"
#include "tests/support/TestSystem.hpp"

namespace {

namespace fs = std::filesystem;

// Runs the check over the real source tree and prints every fault on its own line, so a single
// failure lists them all.
TEST(Layers, NoIncludeOfTheTreeRunsAgainstThem) {
  const auto found = includelayers::faults(ZARVO_SOURCE_ROOT);
  std::string all;
  for (const auto& fault : found) all += fault + "\n";
  EXPECT_TRUE(found.empty()) << all;
}

// Reads the real platform CMakeLists files. Each expected set is the full closure of DEPENDS,
// without the area itself, so core, which is built on nothing, gets an empty set.
TEST(Layers, PlatformAreasAreReadFromTheirLibraries) {
  const auto areas = includelayers::platformAreas(ZARVO_SOURCE_ROOT);
  // at() fails loudly if an area was not found, where operator[] would quietly add an empty one.
  EXPECT_EQ(areas.at("core"), std::set<std::string>{});
  EXPECT_EQ(areas.at("geom"), std::set<std::string>{"core"});
  // render is built on display and text, and so on what those are built on.
  EXPECT_EQ(areas.at("render"), (std::set<std::string>{"core", "display", "events", "geom", "pixels", "text"}));
  // This is the platform area named app under platform/, not the top-level app/ folder.
  EXPECT_EQ(areas.at("app"),
            (std::set<std::string>{"core", "display", "events", "geom", "pixels", "render", "text", "time"}));
  // The pictures stand below the display list.
  EXPECT_EQ(areas.at("pixels"), (std::set<std::string>{"core", "geom"}));
}

// A tree of a few files in the shape of ours: the platform areas core, geom,
// display (on geom and core), render (on display) and media (on core).
class PlantedInclude : public ::testing::Test {
 protected:
  // Builds the small tree in a fresh temporary folder for each test, so a file planted by one case
  // never reaches the next.
  void SetUp() override {
    root_ = testsystem::makeTemporaryFolder("zarvo-layers-");
    // core's only dependency lacks the platform_ prefix, so it adds no area, and core may include
    // only itself.
    write("platform/core/CMakeLists.txt", "zarvo_platform_library(core DEPENDS nlohmann_json::nlohmann_json)\n");
    write("platform/geom/CMakeLists.txt", "zarvo_platform_library(geom DEPENDS platform_core)\n");
    // display's DEPENDS run across a line break to platform_core. platform_media comes after
    // PACKAGES and so is no dependency, which AreaIncludesAnAreaNamedOnlyAmongItsPackages relies
    // on.
    write("platform/display/CMakeLists.txt",
          "zarvo_platform_library(display DEPENDS platform_geom\n  platform_core PACKAGES cairo platform_media)\n");
    // render names only display; core and geom reach it through display, as
    // AreaIncludesAnAreaBelowTheOneItIsBuiltOn checks.
    write("platform/render/CMakeLists.txt", "zarvo_platform_library(render DEPENDS platform_display)\n");
    write("platform/media/CMakeLists.txt", "zarvo_platform_library(media DEPENDS platform_core PACKAGES sdl2)\n");
    // These are the headers the planted includes name, so resolving those includes finds a file.
    // Each header includes nothing, so the tree without a planted file has no faults.
    for (const char* file :
         {"platform/core/String.hpp", "platform/geom/Point.hpp", "platform/display/Sprite.hpp",
          "platform/render/Renderer.hpp", "platform/media/Sound.hpp", "Source/Main.hpp", "app/GameEntry.hpp",
          "tools/play/HeadlessHost.hpp", "tests/support/TestSystem.hpp", "bench/scenes/DemoPlaythrough.hpp"})
      write(file, "#pragma once\n");
  }
  // Removes the whole temporary tree, ignoring errors so that teardown cannot fail the test.
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // Creates any missing parent folders first; binary mode writes the text exactly as given.
  void write(const std::string& file, const std::string& text) {
    fs::create_directories((root_ / file).parent_path());
    std::ofstream(root_ / file, std::ios::binary) << text;
  }
  // The temporary tree's root, set in SetUp and removed in TearDown.
  fs::path root_;
};

// One planted include and the fault it must produce.
struct IncludeCase {
  const char* name;
  const char* file;     // the file planted
  const char* include;  // its one include line
  const char* fault;    // what the check says after "FILE:2: includes ...", or "" for none
  // Lets gtest print a case as its file and include line in failure messages.
  friend void PrintTo(const IncludeCase& c, std::ostream* os) { *os << c.file << ": " << c.include; }
};

// Combines the temporary-tree fixture with a parameter holding one IncludeCase.
class PlantedIncludes : public PlantedInclude, public ::testing::WithParamInterface<IncludeCase> {};

TEST_P(PlantedIncludes, AreFaultsExactlyWhenTheyRunAgainstTheLayers) {
  const IncludeCase& c = GetParam();
  write(c.file, std::string("#include <vector>\n") + c.include + "\nint x;\n");
  const auto found = includelayers::faults(root_);
  // An empty fault string means the include is allowed.
  if (*c.fault == 0) {
    EXPECT_EQ(found, std::vector<std::string>{});
  } else {
    // For example: platform/core/Trace.cpp:2: includes "Source/Main.hpp" (Source/Main.hpp):
    // platform/core lies below Source.
    EXPECT_EQ(found, std::vector<std::string>{std::string(c.file) + ":2: includes " + c.fault});
  }
}

// Covers each rule and each way a name resolves. "Main.hpp" is found by its bare name, and
// "../../Source/Main.hpp" is normalized from platform/core to Source/Main.hpp. A spaced "  #
// include" must still match, and an include of no file is a fault. One include behind // and one
// in angle brackets must not be seen at all.
INSTANTIATE_TEST_SUITE_P(
    Includes, PlantedIncludes,
    ::testing::Values(
        IncludeCase{"PlatformIncludesTheGame", "platform/core/Trace.cpp", "#include \"Source/Main.hpp\"",
                    "\"Source/Main.hpp\" (Source/Main.hpp): platform/core lies below Source"},
        IncludeCase{"PlatformIncludesTheGameByItsBareName", "platform/display/Sprite.cpp", "#include \"Main.hpp\"",
                    "\"Main.hpp\" (Source/Main.hpp): platform/display lies below Source"},
        IncludeCase{"PlatformIncludesTheGameByAPathOutOfItsFolder", "platform/core/Trace.cpp",
                    "#include \"../../Source/Main.hpp\"",
                    "\"../../Source/Main.hpp\" (Source/Main.hpp): platform/core lies below Source"},
        IncludeCase{"PlatformIncludesApp", "platform/render/Renderer.cpp", "  #  include \"app/GameEntry.hpp\"",
                    "\"app/GameEntry.hpp\" (app/GameEntry.hpp): platform/render lies below app"},
        IncludeCase{"PlatformIncludesTests", "platform/core/Trace.cpp", "#include \"tests/support/TestSystem.hpp\"",
                    "\"tests/support/TestSystem.hpp\" (tests/support/TestSystem.hpp): platform/core lies below tests"},
        IncludeCase{"AreaIncludesAnAreaAboveIt", "platform/core/Trace.cpp", "#include \"platform/display/Sprite.hpp\"",
                    "\"platform/display/Sprite.hpp\" (platform/display/Sprite.hpp): platform/core is not built on "
                    "platform/display"},
        IncludeCase{"AreaIncludesAnAreaBesideIt", "platform/media/Mixer.cpp", "#include \"platform/geom/Point.hpp\"",
                    "\"platform/geom/Point.hpp\" (platform/geom/Point.hpp): platform/media is not built on "
                    "platform/geom"},
        // A package that happens to be named like an area builds on nothing.
        IncludeCase{"AreaIncludesAnAreaNamedOnlyAmongItsPackages", "platform/display/Sprite.cpp",
                    "#include \"platform/media/Sound.hpp\"",
                    "\"platform/media/Sound.hpp\" (platform/media/Sound.hpp): platform/display is not built on "
                    "platform/media"},
        IncludeCase{"AreaIncludesAnAreaItIsBuiltOn", "platform/display/Sprite.cpp",
                    "#include \"platform/geom/Point.hpp\"", ""},
        IncludeCase{"AreaIncludesAnAreaBelowTheOneItIsBuiltOn", "platform/render/Renderer.cpp",
                    "#include \"platform/core/String.hpp\"", ""},
        IncludeCase{"AreaIncludesItselfBesideTheFile", "platform/core/Trace.cpp", "#include \"String.hpp\"", ""},
        IncludeCase{"FileDirectlyInPlatform", "platform/Everything.hpp", "#include \"platform/core/String.hpp\"",
                    "\"platform/core/String.hpp\" (platform/core/String.hpp): platform is no platform area of the "
                    "build"},
        IncludeCase{"GameIncludesApp", "Source/Main.cpp", "#include \"app/GameEntry.hpp\"",
                    "\"app/GameEntry.hpp\" (app/GameEntry.hpp): Source lies below app"},
        IncludeCase{"GameIncludesTheTools", "Source/Main.cpp", "#include \"HeadlessHost.hpp\"",
                    "\"HeadlessHost.hpp\" (tools/play/HeadlessHost.hpp): Source lies below tools"},
        IncludeCase{"GameIncludesTests", "Source/Main.cpp", "#include \"tests/support/TestSystem.hpp\"",
                    "\"tests/support/TestSystem.hpp\" (tests/support/TestSystem.hpp): Source lies below tests"},
        IncludeCase{"GameIncludesThePlatform", "Source/Main.cpp", "#include \"platform/render/Renderer.hpp\"", ""},
        IncludeCase{"AppIncludesTheTools", "app/main.cpp", "#include \"tools/play/HeadlessHost.hpp\"",
                    "\"tools/play/HeadlessHost.hpp\" (tools/play/HeadlessHost.hpp): app lies below tools"},
        IncludeCase{"AppIncludesTheGame", "app/GameEntry.cpp", "#include \"Main.hpp\"", ""},
        IncludeCase{"ToolsIncludeTests", "tools/play/Play.cpp", "#include \"tests/support/TestSystem.hpp\"",
                    "\"tests/support/TestSystem.hpp\" (tests/support/TestSystem.hpp): tools lies below tests"},
        IncludeCase{"ToolsIncludeApp", "tools/play/Play.cpp", "#include \"GameEntry.hpp\"", ""},
        IncludeCase{"TestsIncludeTheTools", "tests/e2e/PlayTest.cpp", "#include \"tools/play/HeadlessHost.hpp\"", ""},
        IncludeCase{"TestsIncludeBenchmarks", "tests/render/FramesTest.cpp", "#include \"DemoPlaythrough.hpp\"", ""},
        IncludeCase{"BenchmarksIncludeTests", "bench/text/TextBench.cpp", "#include \"tests/support/TestSystem.hpp\"",
                    ""},
        IncludeCase{"IncludeOfNoFileOfTheTree", "Source/Main.cpp", "#include \"NoSuch.hpp\"",
                    "\"NoSuch.hpp\": no file of the tree has that name"},
        IncludeCase{"IncludeInAComment", "platform/core/Trace.cpp", "// #include \"Source/Main.hpp\"", ""},
        IncludeCase{"SystemInclude", "platform/core/Trace.cpp", "#include <Source/Main.hpp>", ""}),
    [](const ::testing::TestParamInfo<IncludeCase>& info) { return std::string(info.param.name); });

}  // namespace
