// The authors' guide (docs/making-a-game.md), followed as an author would:
// its examples are taken from the page, built by zarvo-content with a copy
// of demo/ and played to an ending through zarvo-play; its first-game steps
// make a game with one new event whose picture is a PNG of the test's own.

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "PlayFixture.hpp"
#include "tests/support/TestSystem.hpp"

#include "platform/assets/AssetManifest.hpp"
#include "platform/core/Bytes.hpp"
#include "platform/core/String.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "tools/content/Picture.hpp"
#include "tools/content/Zip.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Every block of the guide that follows a line "<!-- example: NAME -->".
std::map<std::string, std::string> guideExamples() {
  std::istringstream page(e2e::readFile(fs::path(ZARVO_SOURCE_ROOT) / "docs/making-a-game.md"));
  std::map<std::string, std::string> examples;
  std::string line, name;
  const std::string marker = "<!-- example: ";
  while (std::getline(page, line)) {
    const auto at = line.find(marker);
    if (at != std::string::npos) {
      name = line.substr(at + marker.size(), line.find(" -->") - at - marker.size());
      continue;
    }
    if (name.empty() || line.find("```") == std::string::npos) continue;
    // The block: its lines up to the closing fence, without the indent of a
    // block inside a list item.
    const std::size_t indent = line.find("```");
    std::string block;
    while (std::getline(page, line) && line.find("```") == std::string::npos)
      block += (line.size() >= indent ? line.substr(indent) : std::string()) + "\n";
    examples[name] = block;
    name.clear();
  }
  return examples;
}

class GuideTest : public e2e::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    examples_ = guideExamples();
    source_ = dir() / "mygame";
    fs::copy(fs::path(ZARVO_SOURCE_ROOT) / "demo", source_, fs::copy_options::recursive);
  }

  const std::string& example(const std::string& name) {
    EXPECT_TRUE(examples_.contains(name)) << "the guide has no example \"" << name << "\"";
    return examples_[name];
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(source_ / name, std::ios::binary) << text;
  }
  // Adds the members of an example object to one member of a source JSON file.
  void merge(const std::string& file, const std::string& member, const std::string& exampleText) const {
    Json whole = Json::parse(e2e::readFile(source_ / file));
    const Json added = Json::parse(exampleText);
    for (const auto& [key, value] : added.items()) whole[member][key] = value;
    write(file, whole.dump(1));
  }
  // zarvo-content on the source folder; its standard error.
  std::string build(const std::vector<std::string>& options = {}) const {
    const auto err = dir() / "build-err.txt";
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {source_.string(), game().string()});
    EXPECT_EQ(testsystem::runProgram(ZARVO_CONTENT, arguments, {}, {}, err), 0) << e2e::readFile(err);
    return e2e::readFile(err);
  }
  // zarvo-content on the source folder when it must refuse it; its standard
  // error.
  std::string buildRefused() const {
    const auto err = dir() / "build-err.txt";
    EXPECT_EQ(testsystem::runProgram(ZARVO_CONTENT, {source_.string(), game().string()}, {}, {}, err), 1)
        << e2e::readFile(err);
    return e2e::readFile(err);
  }
  // The guide's first event with the picture of the test's own, named by
  // file as the guide's hint says.
  void firstEventWithOwnPicture(const content::Bytes& png) {
    write("all.dat", example("first event") + e2e::readFile(source_ / "all.dat"));
    merge("pictures.json", "pictures", example("first picture"));
    merge("pictures.json", "pictures", example("own picture"));
    content::writeFile(source_ / "my-arrival.png", png);  // cp my-arrival.png mygame/
  }
  // How many of nine places of the picture, 80 pixels apart, show the colour.
  static int placesOf(const fs::path& shot, std::uint32_t colour) {
    const auto frame =
        platform::BitmapData::fromBytes(platform::readFileBytes(shot.string()).value_or(platform::Bytes()));
    EXPECT_TRUE(frame && frame->width() == 800);
    if (!frame) return 0;
    int found = 0;
    for (int y = 120; y <= 280; y += 80)
      for (int x = 240; x <= 560; x += 160) found += frame->getPixel32(x, y) == colour;
    return found;
  }
  // Clicks on the first answer's place from the pass on, every 12 passes:
  // the story reads on, and every question is answered.
  std::string clicks(int from, int to) const {
    std::string lines;
    for (int pass = from; pass < to; pass += 12) lines += std::to_string(pass) + " click 400 170\n";
    return lines;
  }
  static void expectAnEnding(const e2e::PlayResult& result) {
    ASSERT_EQ(result.exitCode, 0) << result.err;
    int at = -1;
    for (const char* message : {"[SecneEventStart]", "[SecneEnding]", "[click]END"}) {
      const int found = result.find(message, at);
      ASSERT_GT(found, at) << message << "\n"
                           << result.out.substr(result.out.size() > 4000 ? result.out.size() - 4000 : 0);
      at = found;
    }
    EXPECT_EQ(result.out.find("AnimeError"), std::string::npos);
  }

  std::map<std::string, std::string> examples_;
  fs::path source_;
};

TEST_F(GuideTest, EveryExampleBuildsWithoutAWordAndPlaysToAnEnding) {
  write("zarvo.dat", example("zarvo.dat"));
  write("all.dat", example("all.dat"));
  write("settingBord.dat", example("settingBord.dat"));
  merge("pictures.json", "pictures", example("pictures.json picture"));
  merge("sounds.json", "tracks", example("sounds.json track"));
  EXPECT_EQ(build({"--manifest=json"}), "");

  // The manifest example says what the builder writes, entry for entry.
  const auto parse = [](const std::string& text) {
    return platform::AssetManifest::parse(platform::fromUtf8(text), u"");
  };
  const auto guide = parse(example("manifest"));
  const auto built = parse(e2e::readFile(game() / "manifest/default.json"));
  ASSERT_TRUE(guide && built);
  EXPECT_EQ(guide->rootPath, built->rootPath);
  for (const auto& entry : guide->assets) {
    const auto same = std::find_if(built->assets.begin(), built->assets.end(),
                                   [&](const platform::ManifestEntry& b) { return b.symbol() == entry.symbol(); });
    ASSERT_NE(same, built->assets.end()) << platform::toUtf8(entry.symbol().value_or(u""));
    EXPECT_EQ(same->path, entry.path);
    EXPECT_EQ(same->type, entry.type);
    EXPECT_EQ(same->className, entry.className);
  }

  // The bar's back from the guide's bundle example.
  content::ZipWriter bundle;
  bundle.add("library.json", example("library.json"));
  bundle.add("library.data", example("clip description"));
  bundle.add("bar/back.png", content::solidPng(528, 18, 0xFF203040), content::ZipEntryForm::stored());
  bundle.writeTo(game() / "lib/Bar_back.zip");

  const auto result = play({"--passes", "2500", "--script", script(clicks(100, 2500))});
  expectAnEnding(result);
  EXPECT_TRUE(result.traced("MyEvent[ReadEvent]id=pier,imgFile=pier"));
  EXPECT_TRUE(result.traced("cstr.image_anime_type:LOOP"));
  // The board layout example: the cursors on the starting choices' spots.
  EXPECT_TRUE(result.traced("sound:4:(x=274, y=62)"));
  EXPECT_TRUE(result.traced("textSpeed:3:(x=205, y=122)"));
  EXPECT_EQ(result.out.find("There is no"), std::string::npos);
}

TEST_F(GuideTest, ANewEventWithAPngOfOnesOwnPlaysToAnEnding) {
  write("all.dat", example("first event") + e2e::readFile(source_ / "all.dat"));
  merge("pictures.json", "pictures", example("first picture"));
  EXPECT_EQ(build(), "");

  constexpr std::uint32_t own = 0xFF12A456;
  const auto png = content::solidPng(800, 600, own);
  for (const char* set : {"0", "1"}) content::writeFile(game() / "data/img" / set / "arrival.pdat", png);

  // Into the story at pass 120; its first frame shows the picture as it is.
  const std::string lines = "100 click 400 170\n110 click 400 170\n120 click 400 170\n" + clicks(130, 2500);
  const auto shot = dir() / "arrival.png";
  const auto result = play({"--passes", "2500", "--script", script(lines), "--shot", "120=" + shot.string()});
  expectAnEnding(result);
  const int arrival = result.find("MyEvent[ReadEvent]id=arrival,imgFile=arrival");
  ASSERT_GE(arrival, 0);
  EXPECT_GT(result.find("MyEvent[ReadEvent]id=pier,imgFile=harbor", arrival), arrival);

  // Nine places of the picture, 80 pixels apart: the falling decoration
  // covers one or two at most.
  const auto frame =
      platform::BitmapData::fromBytes(platform::readFileBytes(shot.string()).value_or(platform::Bytes()));
  ASSERT_EQ(frame->width(), 800);
  int ownColour = 0;
  for (int y = 120; y <= 280; y += 80)
    for (int x = 240; x <= 560; x += 160) ownColour += frame->getPixel32(x, y) == own;
  EXPECT_GE(ownColour, 7);
}

// The sample error of the guide is the builder's own word, line and all.
TEST_F(GuideTest, TheSampleStoryErrorIsWhatTheBuilderSays) {
  std::string story = example("all.dat");
  const auto at = story.find("&pier_img=pier\n");
  ASSERT_NE(at, std::string::npos);
  story.replace(at, 15, "&pier_img=peir\n");
  write("all.dat", story);
  merge("pictures.json", "pictures", example("pictures.json picture"));
  merge("sounds.json", "tracks", example("sounds.json track"));
  std::string sample = example("story error");
  ASSERT_FALSE(sample.empty());
  sample.pop_back();  // the line feed
  std::string err = buildRefused();
  // The builder names the file as the system writes paths, and its lines end
  // as the system ends them.
  std::replace(err.begin(), err.end(), '\\', '/');
  std::erase(err, '\r');
  EXPECT_NE(err.find("/" + sample + "\n"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;  // the error and "nothing built"
}

// Step 5's hint followed literally: the picture copied into the source
// folder and named by file there.
TEST_F(GuideTest, TheOwnPictureNamedByFileIsBuiltIntoEverySet) {
  const auto png = content::solidPng(800, 600, 0xFF12A456);
  firstEventWithOwnPicture(png);
  EXPECT_EQ(build(), "");
  EXPECT_EQ(content::readBytes(game() / "data/img/0/arrival.pdat"), png);
  EXPECT_EQ(content::readBytes(game() / "data/img/1/arrival.pdat"), png);
}

// With only the ten required keys of the information file the default
// picture effect fades the event picture to nothing in about a second.
TEST_F(GuideTest, WithTheTenRequiredKeysAloneTheEventPictureFadesAway) {
  const Json full = Json::parse(example("zarvo.dat"));
  Json required;
  for (const char* key : {"width", "height", "image_x", "image_y", "image_width", "image_height", "text_x", "text_y",
                          "text_width", "text_height"})
    required[key] = full.at(key);
  write("zarvo.dat", required.dump());
  constexpr std::uint32_t own = 0xFF12A456;
  firstEventWithOwnPicture(content::solidPng(800, 600, own));
  EXPECT_EQ(build(), "");

  // Into the story at pass 120; a second and a half later the picture is gone.
  const std::string lines = "100 click 400 170\n110 click 400 170\n120 click 400 170\n";
  const auto first = dir() / "first.png", later = dir() / "later.png";
  const auto result = play({"--passes", "170", "--script", script(lines), "--shot", "120=" + first.string(), "--shot",
                            "165=" + later.string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  ASSERT_TRUE(result.traced("MyEvent[ReadEvent]id=arrival,imgFile=arrival"));
  EXPECT_GE(placesOf(first, own), 7);
  EXPECT_EQ(placesOf(later, own), 0);
}

}  // namespace
