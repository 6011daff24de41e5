// What the game does with a broken working folder: a missing information
// key, an information file that is no JSON, a library that fails to load, a
// picture file that cannot be read.

#include "PlayFixture.hpp"

#include "platform/core/Bytes.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "tools/content/Picture.hpp"

namespace {

using e2e::PlayTest;

// Writes the minimal game into game() for each test, optionally with a changed story or
// information text.
class FailureTest : public PlayTest {
 protected:
  void writeGame(const content::MinimalGame& setup = {}) {
    content::WorkingFolder folder(game());
    content::writeMinimalGame(folder, setup);
  }
  // A fresh WorkingFolder over the same path, used to replace single files after writeGame.
  content::WorkingFolder folder() { return content::WorkingFolder(game()); }
};

// Valid information JSON with every layout key except "height".
const char* withoutHeight = R"({"width": 640, "image_x": 0, "image_y": 0, "image_width": 640,
  "image_height": 400, "text_x": 0, "text_y": 400, "text_width": 600, "text_height": 80})";

// Each text parses as JSON but lacks the keys the start needs: one without height, an array and a
// bare number; the game then exits 0 without requesting any library, adding a resize listener or
// showing the loading scene.
TEST_F(FailureTest, AMissingInformationKeyStopsTheStartWithoutAnyLibraryRequest) {
  for (const std::string& information : {std::string(withoutHeight), std::string("[1, 2, 3]"), std::string("42")}) {
    SCOPED_TRACE(information);
    content::MinimalGame setup;
    setup.information = information;
    writeGame(setup);
    // The same shot path is reused and overwritten in every iteration.
    const auto shot = (dir() / "after.png").string();
    const auto result = play({"--passes", "40", "--shot", "40=" + shot});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.traced("infoStr Error! ")) << result.out;
    EXPECT_EQ(result.out.find("[LibraryLoad]"), std::string::npos);
    EXPECT_EQ(result.out.find("next loading"), std::string::npos);
    EXPECT_FALSE(result.traced("[Resize]")) << "no resize listener";
    EXPECT_FALSE(result.traced("[SecneLoading]"));

    // The window keeps its configured size and shows the stage's colour.
    const auto picture = platform::BitmapData::fromBytes(platform::readFileBytes(shot).value_or(platform::Bytes()));
    ASSERT_EQ(picture->width(), 800);
    ASSERT_EQ(picture->height(), 600);
    // A 16 × 12 grid of samples, every 50 pixels, must all be opaque white.
    for (int y = 0; y < 600; y += 50) {
      for (int x = 0; x < 800; x += 50) ASSERT_EQ(picture->getPixel32(x, y), 0xFFFFFFFFu) << x << "," << y;
    }
  }
}

// Text that is no JSON ends the program with code 255; an empty or whitespace-only file reports
// char 0 at position 0, and "{width: 1}" reports the unquoted key's first letter, 'w' (119), at
// position 1.
TEST_F(FailureTest, AnInformationFileThatIsNoJsonEndsTheProgramWithItsError) {
  struct Case {
    std::string text;
    std::string error;
  };
  for (const Case& c : {Case{"", "Invalid char 0 at position 0"}, Case{"  \n\t ", "Invalid char 0 at position 0"},
                        Case{"{width: 1}", "Invalid char 119 at position 1"}}) {
    SCOPED_TRACE(c.text);
    writeGame();
    // Overwrites the information file that writeGame just wrote, truncating it first.
    std::ofstream(game() / "data/zarvo.dat", std::ios::trunc) << c.text;
    const auto result = play({"--passes", "40"});
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    // "sound" is traced but "infomation" never is, so the error comes after the sound step and
    // before the information is used.
    EXPECT_TRUE(result.traced("sound"));
    EXPECT_FALSE(result.traced("infomation"));
  }
}

// With QuestButton's bundle replaced by bytes that are no zip, GameStage and QuestButton are
// requested, the load error is traced and one completion follows, but Bar and Bar_back are never
// requested and init never runs.
TEST_F(FailureTest, AFailedLibraryLoadKeepsTheGameLoading) {
  writeGame();
  const auto bytes = content::Bytes{'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p'};
  folder().bundleBytes("QuestButton", bytes);
  // The click at pass 70 and the right click at pass 80 must not produce any "[click]" trace.
  const auto result = play({"--passes", "90", "--script", script("70 click 400 300\n80 rightclick 400 300\n")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(result.traced(" next loading ... >GameStage"));
  EXPECT_TRUE(result.traced(" next loading ... >QuestButton"));
  EXPECT_TRUE(result.traced("!!! AnimeError : null")) << result.out;
  EXPECT_EQ(result.count("!!! AnimeCompelete !!!"), 1);
  EXPECT_FALSE(result.traced(" next loading ... >Bar"));
  EXPECT_FALSE(result.traced(" next loading ... >Bar_back"));
  EXPECT_FALSE(result.traced("[init]"));
  EXPECT_FALSE(result.traced("loadingNext"));
  EXPECT_EQ(result.out.find("[click]"), std::string::npos) << "nothing reacts to the mouse";
  // The loading screen goes on waiting on frame 1.
  const auto messages = result.messages();
  // The last traced message shows the loading screen still waiting on frame 1.
  EXPECT_EQ(messages.back(), "current:1");
}

// With the falling picture removed, init starts, loading never finishes, and the error names
// rain.pdat.
TEST_F(FailureTest, AFallingPictureThatCannotBeReadEndsTheProgramInInit) {
  writeGame();
  std::filesystem::remove(game() / "data/img/0/rain.pdat");
  const auto result = play({"--passes", "60"});
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_TRUE(result.traced("[init]"));
  EXPECT_FALSE(result.traced("[SecneLoading_ok]"));
  EXPECT_NE(result.err.find("rain.pdat"), std::string::npos) << result.err;
}

TEST_F(FailureTest, AStoryPictureOutsideTheWorkingFolderEndsTheProgramNamingTheEvent) {
  content::MinimalGame setup;
  setup.story = "first=Hello.&first_img=../../../../outside&second=Next.&qst=Yes,No";
  writeGame(setup);
  // The picture is there, beside the working folder.
  const auto png = content::solidPng(8, 8, 0xFF00FF00);
  std::ofstream(dir() / "outside.pdat", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  // Three clicks reach the story; the first event is traced as read before the program ends.
  const auto result =
      play({"--passes", "170", "--script", script("70 click 400 300\n100 click 400 300\n130 click 400 300\n")});
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_TRUE(result.traced("MyEvent[ReadEvent]id=first,imgFile=../../../../outside")) << result.out;
  EXPECT_NE(
      result.err.find("Story event \"first\": the picture \"../../../../outside\" lies outside the working folder"),
      std::string::npos)
      << result.err;
}

// The effect type "loop" is traced as read, then the program ends with an error naming
// ANIMATION_REPEAT_TYPE.
TEST_F(FailureTest, AnUnknownPictureEffectTypeEndsTheProgramInInit) {
  content::MinimalGame setup;
  setup.information = R"({"width": 800, "height": 600, "image_x": 0, "image_y": 0, "image_width": 800,
    "image_height": 600, "text_x": 0, "text_y": 400, "text_width": 700, "text_height": 100,
    "image_anime_type": "loop"})";
  writeGame(setup);
  const auto result = play({"--passes", "60"});
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_TRUE(result.traced("cstr.image_anime_type:loop"));
  EXPECT_NE(result.err.find("ANIMATION_REPEAT_TYPE"), std::string::npos) << result.err;
}

// Exit code 2 marks a refused command line or script: a non-numeric pass count, a shot without
// "=", an unknown flag, or a seed that is negative, fractional or 4294967296 (2^32, one past 32
// bits).
TEST_F(FailureTest, TheDriverRefusesAMalformedCommandLineOrScript) {
  writeGame();
  EXPECT_EQ(play({"--passes", "x"}).exitCode, 2);
  EXPECT_EQ(play({"--shot", "12"}).exitCode, 2);
  EXPECT_EQ(play({"--frobnicate"}).exitCode, 2);
  for (const char* seed : {"x", "-1", "4294967296", "1.5"}) {
    EXPECT_EQ(play({"--seed", seed}).exitCode, 2) << seed;
  }
  EXPECT_EQ(play({"--seed"}).exitCode, 2);
  const auto bad = play({"--script", script("10 click 1\n")});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("line 1"), std::string::npos);
  EXPECT_EQ(play({"--script", script("10 jump 1 2\n")}).exitCode, 2);
  // Comment lines, blank lines and trailing "#" comments are accepted.
  EXPECT_EQ(play({"--passes", "3", "--script", script("# nothing\n\n2 move 1 2 # a move\n")}).exitCode, 0);
}

}  // namespace
