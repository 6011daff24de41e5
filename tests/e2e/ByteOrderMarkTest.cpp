// Text files saved by Windows editors (Notepad, PowerShell 5.1) begin with a
// UTF-8 byte-order mark. The game reads such a file as the same file without
// the mark: a game whose information file, story, boards, manifest or
// bundles carry one plays exactly as the plain game does, trace for trace
// and frame for frame, and a right playthrough scores the same.

#include <sstream>
#include <string>

#include "PlayFixture.hpp"

#include "tools/content/GameBundles.hpp"
#include "tools/content/Zip.hpp"

namespace {

const std::string byteOrderMark = "\xEF\xBB\xBF";

// Six events whose right answer is the first button ("Yes"), then the
// judgement: right answers score 60 and reach the good ending. The first
// event has a picture, a record that a mark in front of its key would hide.
std::string sixEventStory() {
  std::string story;
  for (const std::string e : {"pier", "market", "blackout", "stairs", "lantern", "festival"}) {
    // After the last event's reaction comes the judgement.
    const std::string then = e == "festival" ? "\n\n>jdg" : "";
    if (!story.empty()) story += "&";
    story += e + "=At the " + e + ".&" + e + "_img=scene&" + e + "_ok=Yes&" + e + "_good=Right." + then + "&" + e +
             "_bad=Wrong." + then;
  }
  story += "&goodend=The good end.\n\n>end&goodend_img=scene2&badend=The bad end.\n\n>badend&badend_img=scene2";
  return story + "&qst=Yes,No,Maybe";
}

enum class Marked {
  nothing,
  information,
  story,
  settingsBoard,
  pictureSetBoard,
  manifest,
  bundleLists,
  clipDescriptions
};

struct MarkCase {
  std::string name;
  Marked marked;
};

void PrintTo(const MarkCase& c, std::ostream* out) { *out << c.name; }

// The first line where the two texts differ, for a failure's message.
std::string firstDifference(const std::string& a, const std::string& b) {
  std::istringstream as(a), bs(b);
  std::string lineA, lineB;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(as, lineA)), moreB = static_cast<bool>(std::getline(bs, lineB));
    if (!moreA && !moreB) return "none";
    if (!moreA || !moreB || lineA != lineB)
      return "line " + std::to_string(line) + ": \"" + lineA + "\" / \"" + lineB + "\"";
  }
}

class ByteOrderMarkTest : public e2e::PlayTest, public ::testing::WithParamInterface<MarkCase> {
 protected:
  // Writes the game into its folder, with the mark in front of the given
  // files.
  void writeGame(Marked marked) {
    content::MinimalGame setup;
    setup.story = sixEventStory();
    content::WorkingFolder folder(game());
    content::writeMinimalGame(folder, setup);
    const auto mark = [&](const std::string& path) {
      content::writeFile(game() / path, byteOrderMark + e2e::readFile(game() / path));
    };
    switch (marked) {
      case Marked::nothing:
        break;
      case Marked::information:
        mark("data/zarvo.dat");
        break;
      case Marked::story:
        mark("data/all.dat");
        break;
      case Marked::settingsBoard:
        mark("data/settingBord.dat");
        break;
      case Marked::pictureSetBoard:
        mark("data/settingBord_image.dat");
        break;
      case Marked::manifest:
        mark("manifest/default.json");
        break;
      case Marked::bundleLists:
      case Marked::clipDescriptions:
        // The bundles again, as writeMinimalGame writes them, with the mark
        // in front of the one entry.
        for (const content::Bundle& bundle : content::gameBundles(content::plainBundlePictures())) {
          const bool list = marked == Marked::bundleLists;
          content::ZipWriter zip;
          zip.add("library.json",
                  (list ? byteOrderMark : "") + bundle.assetList().text(content::AssetListForm::jsonArray));
          zip.add(bundle.descriptionPath, (list ? "" : byteOrderMark) + bundle.library.description().dump());
          for (const auto& [path, bytes] : bundle.pictures) zip.add(path, bytes);
          zip.writeTo(game() / ("lib/" + bundle.name + ".zip"));
        }
        break;
    }
  }

  // From the loading screen into the story (pass 130), then a click every
  // 12 passes on the first answer: every page is read on, every question
  // answered "Yes". The right click at pass 120 shows the settings board.
  e2e::PlayResult playThrough(const std::string& name) {
    std::string lines = "70 click 400 300\n100 click 400 300\n120 rightclick 400 300\n125 rightclick 400 300\n";
    lines += "130 click 400 300\n";
    for (int pass = 142; pass < 1300; pass += 12) lines += std::to_string(pass) + " click 350 165\n";
    return play({"--passes", "1300", "--script", script(lines), "--shot",
                 "121=" + (dir() / (name + "-board.png")).string(), "--shot",
                 "150=" + (dir() / (name + "-story.png")).string()});
  }
};

TEST_P(ByteOrderMarkTest, AMarkedFilePlaysAsThePlainOne) {
  writeGame(Marked::nothing);
  const auto plain = playThrough("plain");
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  // The plain game: the first event shows its picture and every answer is
  // right.
  ASSERT_TRUE(plain.traced("MyEvent[ReadEvent]id=pier,imgFile=scene")) << plain.out;
  ASSERT_TRUE(plain.traced("jdg:60>=60?")) << plain.out;
  ASSERT_GE(plain.find("[SecneEnding]"), 0);
  ASSERT_TRUE(plain.traced("[click]END")) << plain.out;

  std::filesystem::remove_all(game());
  std::filesystem::create_directories(game());
  writeGame(GetParam().marked);
  const auto marked = playThrough("marked");
  ASSERT_EQ(marked.exitCode, 0) << marked.err;
  EXPECT_EQ(marked.err, plain.err);
  EXPECT_TRUE(marked.out == plain.out) << "the traces differ first at " << firstDifference(marked.out, plain.out);
  for (const char* shot : {"board", "story"}) {
    const auto plainShot = e2e::readFile(dir() / ("plain-" + std::string(shot) + ".png"));
    ASSERT_FALSE(plainShot.empty());
    EXPECT_TRUE(e2e::readFile(dir() / ("marked-" + std::string(shot) + ".png")) == plainShot) << shot;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTextFile, ByteOrderMarkTest,
                         ::testing::Values(MarkCase{"InformationFile", Marked::information},
                                           MarkCase{"Story", Marked::story},
                                           MarkCase{"SettingsBoard", Marked::settingsBoard},
                                           MarkCase{"PictureSetBoard", Marked::pictureSetBoard},
                                           MarkCase{"AssetManifest", Marked::manifest},
                                           MarkCase{"BundleAssetLists", Marked::bundleLists},
                                           MarkCase{"ClipDescriptions", Marked::clipDescriptions}),
                         [](const ::testing::TestParamInfo<MarkCase>& info) { return info.param.name; });

}  // namespace
