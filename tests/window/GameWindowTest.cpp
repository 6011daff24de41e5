// The game itself in a real window: a full-screen start shows the whole
// stage scaled and centred on the screen, exactly as the headless backend
// draws it at that size, and a click lands where the picture is drawn;
// without any display the game ends at once with an error.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/core/Bytes.hpp"
#include "platform/pixels/BitmapData.hpp"

#include "XServer.hpp"

namespace {

std::string quoted(const std::string& text) {
  std::string result = "'";
  for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

std::string readText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The demo working folder, built once for the tests of this file.
class GameWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zarvo-window-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    const std::string build = quoted(ZARVO_CONTENT) + " " + quoted(std::string(ZARVO_SOURCE_ROOT) + "demo") + " " +
                              quoted((folder_ / "game").string()) + " > /dev/null";
    ASSERT_EQ(std::system(build.c_str()), 0);
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  static std::filesystem::path game() { return folder_ / "game"; }

  // Runs a shell command in the game's folder; gives its exit status.
  static int run(const std::string& command) {
    const int status = std::system(("cd " + quoted(game().string()) + " && " + command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static inline std::filesystem::path folder_;
};

}  // namespace

TEST_F(GameWindow, AFullScreenStartShowsTheWholeStageScaledAndCentredAndClicksLandOnIt) {
  const std::string xvfb = xtest::findProgram("Xvfb"), xdotool = xtest::findProgram("xdotool");
  if (xvfb.empty() || xdotool.empty()) GTEST_SKIP() << "needs Xvfb and xdotool";
  // A screen of another shape than the stage's 800 x 600: scale 0.9, bars of
  // 120 pixels left and right.
  constexpr int screenWidth = 960, screenHeight = 540;

  // What the headless backend draws once the window is that size. The
  // loading screen's little sign keeps turning, so the screen must equal
  // one of the frames of a whole turn.
  constexpr int firstShot = 200, shots = 40;
  {
    std::ofstream(game() / "resize.txt") << "150 resize " << screenWidth << " " << screenHeight << "\n";
    std::string command =
        quoted(ZARVO_PLAY) + " --passes " + std::to_string(firstShot + shots) + " --script resize.txt";
    for (int pass = firstShot; pass < firstShot + shots; ++pass) {
      command += " --shot " + std::to_string(pass) + "=" +
                 quoted((game() / ("shot" + std::to_string(pass) + ".png")).string());
    }
    ASSERT_EQ(run(command + " > play.txt"), 0);
    ASSERT_NE(readText(game() / "play.txt").find("[SecneLoading_ok]"), std::string::npos);
  }
  std::vector<std::vector<uint32_t>> expected;  // 0xRRGGBB, row by row
  for (int pass = firstShot; pass < firstShot + shots; ++pass) {
    const auto path = game() / ("shot" + std::to_string(pass) + ".png");
    const auto frame =
        platform::BitmapData::fromBytes(platform::readFileBytes(path.string()).value_or(platform::Bytes()));
    ASSERT_EQ(frame->width(), screenWidth);
    ASSERT_EQ(frame->height(), screenHeight);
    std::vector<uint32_t> pixels(size_t(screenWidth) * screenHeight);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = frame->getPixel(int(i % screenWidth), int(i / screenWidth));
    expected.push_back(std::move(pixels));
  }

  xtest::XServer server(xvfb, std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24");
  ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
  xtest::Child zarvo({std::string(ZARVO_BINARY_ROOT) + "app/zarvo", "--window-fullscreen=true"},
                     {"DISPLAY=" + server.display}, -1, game().string());
  std::string traces;
  ASSERT_TRUE(xtest::waitForLine(zarvo.output, "[SecneLoading_ok]", 60, &traces)) << traces;

  Display* display = XOpenDisplay(server.display.c_str());
  ASSERT_NE(display, nullptr);
  // The fewest differing pixels from any of the frames, and where they lie.
  size_t fewest = ~size_t(0), first = 0, last = 0;
  for (int attempt = 0; attempt < 100 && fewest != 0; ++attempt) {
    const auto shown = xtest::windowPixels(display, DefaultRootWindow(display), screenWidth, screenHeight);
    ASSERT_EQ(shown.size(), size_t(screenWidth) * screenHeight);
    for (const auto& frame : expected) {
      size_t mismatches = 0, from = 0, to = 0;
      for (size_t i = 0; i < shown.size() && mismatches < fewest; ++i) {
        if (shown[i] == frame[i]) continue;
        if (mismatches++ == 0) from = i;
        to = i;
      }
      if (mismatches < fewest) {
        fewest = mismatches;
        first = from;
        last = to;
      }
      if (fewest == 0) break;
    }
    if (fewest != 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  XCloseDisplay(display);
  EXPECT_EQ(fewest, 0u) << "differences from (" << first % screenWidth << ", " << first / screenWidth << ") to ("
                        << last % screenWidth << ", " << last / screenWidth << ")";

  // A click on the bar beside the stage reaches nothing; one on the top
  // rows of the drawn stage reaches the stage's button.
  const std::string click = "DISPLAY=" + server.display + " " + quoted(xdotool) + " mousemove ";
  ASSERT_EQ(std::system((click + "60 270 click 1").c_str()), 0);
  ASSERT_EQ(std::system((click + "130 8 click 1").c_str()), 0);
  traces.clear();
  ASSERT_TRUE(xtest::waitForLine(zarvo.output, "[click]", 20, &traces)) << traces;
  EXPECT_NE(traces.find("[click]LOADING_OK"), std::string::npos) << traces;
  EXPECT_EQ(traces.find("[click]"), traces.rfind("[click]")) << "the click beside the stage counted: " << traces;
}

TEST_F(GameWindow, WithoutADisplayTheGameEndsWithAnError) {
  // No display, no driver asked for: SDL would fall back to drawing off
  // screen, and the game would run unseen for ever.
  const int status = run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 30 " +
                         quoted(std::string(ZARVO_BINARY_ROOT) + "app/zarvo") + " > out.txt 2> err.txt");
  EXPECT_EQ(status, 255);  // the fatal error's exit code -1
  // The text is on standard error once, whether SDL's box fails or hands it
  // to a dialog program (zenity, kdialog) that cannot show it either.
  const std::string err = readText(game() / "err.txt"), text = "cannot open the window: no display to show it on";
  const size_t at = err.find(text);
  EXPECT_NE(at, std::string::npos) << err;
  EXPECT_EQ(at, err.rfind(text)) << err;
}

TEST_F(GameWindow, AnOffScreenDriverAskedForByNameIsUsed) {
  // Asked for, the dummy driver runs the game without a window (until the
  // timeout ends it).
  const int status = run("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy timeout 3 " +
                         quoted(std::string(ZARVO_BINARY_ROOT) + "app/zarvo") + " > out.txt 2> err.txt");
  EXPECT_EQ(status, 124) << readText(game() / "err.txt");
  EXPECT_NE(readText(game() / "out.txt").find("[SecneLoading"), std::string::npos);
}
