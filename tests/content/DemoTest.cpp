// The demo working folder, built from demo/, is consistent: every id the game
// asks for resolves through the manifest, every bundle reads and its clips
// have the children the game takes on the frames it takes them, the story
// reads in the intended order and reaches both endings, and every picture and
// sound decodes.

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/assets/AssetDecoders.hpp"
#include "platform/assets/AssetLibrary.hpp"
#include "platform/assets/Assets.hpp"
#include "platform/bundle/BundleSupport.hpp"
#include "platform/core/PassQueue.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/assets/AssetManifest.hpp"
#include "platform/bundle/AssetBundle.hpp"
#include "platform/bundle/ClipDescription.hpp"
#include "platform/core/Bytes.hpp"
#include "platform/core/Json.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "platform/media/Sound.hpp"
#include "MyEtc.hpp"
#include "StoryText.hpp"
#include "tools/content/Demo.hpp"
#include "tools/content/GameBundles.hpp"
#include "tools/content/Picture.hpp"
#include "tools/content/WorkingFolder.hpp"

namespace fs = std::filesystem;
using platform::fromUtf8;
using platform::String;
using platform::toUtf8;

namespace {

// Reads the whole file. A file that cannot be read gives an empty string, not an error, so the
// caller's own checks report the problem.
std::string readText(const fs::path& file) {
  const auto bytes = platform::readFileBytes(file.string());
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The game's split: trim the ends (9 to 13 and 32), then cut at every separator.
std::vector<std::string> textSplit(const std::string& text, const std::string& separator) {
  // Converts to the platform String for MyEtc::TextSplit, then turns each piece back into UTF-8.
  std::vector<std::string> pieces;
  for (const String& piece : MyEtc::TextSplit(fromUtf8(text), fromUtf8(separator))) pieces.push_back(toUtf8(piece));
  return pieces;
}

// The story as the game's reader takes it (StoryText), by UTF-8 keys.
struct Story {
  // game keeps the records by platform String with optional values, for the StoryText calls.
  // records mirrors them by UTF-8 key and stores a record without a value as "null". order holds,
  // in reading order, the keys StoryText::inStoryOrder accepts.
  StoryText::Records game;
  std::map<std::string, std::string> records;
  std::vector<std::string> order;

  explicit Story(const std::string& text) {
    for (const StoryText::Record& record : StoryText::records(fromUtf8(text))) {
      if (StoryText::inStoryOrder(record.key)) order.push_back(toUtf8(record.key));
      // A repeated key replaces the earlier value in both maps, while order gains one entry for
      // each occurrence.
      game[record.key] = record.value;
      records[toUtf8(record.key)] = record.value ? toUtf8(*record.value) : "null";
    }
  }
  // A missing key reads as "null", the same as a record that has no value.
  std::string value(const std::string& key) const {
    auto found = records.find(key);
    return found == records.end() ? "null" : found->second;
  }
  bool has(const std::string& key) const { return records.contains(key); }
  // Gives the record's pages, each trimmed. A missing key passes nullopt to StoryText::pages.
  std::vector<std::string> pages(const std::string& key) const {
    const auto found = game.find(fromUtf8(key));
    return trimmedPages(StoryText::pages(found == game.end() ? std::nullopt : found->second));
  }
  static std::vector<std::string> trimmedPages(const std::vector<StoryText::Page>& pages) {
    std::vector<std::string> out;
    for (const StoryText::Page& page : pages) out.push_back(toUtf8(platform::trim(page.text)));
    return out;
  }
};

// What one play-through saw: the events read, pictures shown, tracks asked
// for, cross-fades, decoration commands, and the ending reached.
struct Playthrough {
  // events lists every event read, endings included, in order. The sets drop repeats. scores holds
  // love after each answer. ending holds the page that ended the run.
  std::vector<std::string> events;
  std::set<std::string> pictures, tracks, moves, commands;
  std::vector<int> scores;
  std::string ending;
};

// Reads the story by the game's reader, answering each question with answer(event).
template <typename Answer>
Playthrough play(const Story& story, Answer answer) {
  using Kind = StoryText::Command::Kind;
  // love starts at 0. next indexes story.order and only moves forward.
  Playthrough run;
  int love = 0;
  std::size_t next = 0;
  std::vector<std::string> pages;
  std::string event;
  // An empty id takes the next event in story order, or "null" once the order runs out. A given
  // id, goodend or badend, is read as it is, but next still advances. A picture of "none" is not
  // recorded.
  auto readEvent = [&](const std::string& id) {
    event = id.empty() ? (next < story.order.size() ? story.order[next] : "null") : id;
    ++next;
    run.events.push_back(event);
    const String picture = StoryText::picture(story.game, fromUtf8(event));
    if (picture != u"none") run.pictures.insert(toUtf8(picture));
    pages = story.pages(event);
  };
  readEvent("");
  // Each round walks the current pages until one replaces them or ends the run. The guard of 1000
  // rounds returns even from a story that never reaches an ending.
  for (int guard = 0; guard < 1000 && run.ending.empty(); ++guard) {
    bool replaced = false;
    for (std::size_t i = 0; i < pages.size() && !replaced && run.ending.empty(); ++i) {
      const std::string page = pages[i];
      const StoryText::Command command = StoryText::command(fromUtf8(page));
      switch (command.kind) {
        case Kind::text:
          break;
        case Kind::bgm:
          run.tracks.insert(toUtf8(command.track));
          break;
        case Kind::event:
          readEvent("");
          replaced = true;
          break;
        case Kind::jdg:
          // A judgement jumps to goodend when love has reached StoryText::goodScore, and to badend
          // otherwise.
          readEvent(love >= StoryText::goodScore ? "goodend" : "badend");
          replaced = true;
          break;
        case Kind::move:
          run.moves.insert(toUtf8(command.from));
          run.moves.insert(toUtf8(command.to));
          break;
        case Kind::end:
        case Kind::badend:
          // The ending is the page text itself, such as ">end" or ">badend".
          run.ending = page;
          break;
        case Kind::kazariStop:
        case Kind::kazariStart:
        case Kind::other:
          run.commands.insert(page);
          break;
      }
    }
    // After a jump, the new event's pages are walked in the next round. The question comes only
    // when the pages run out without a jump or an ending.
    if (replaced || !run.ending.empty()) continue;
    // No page left: the question.
    const StoryText::Answer scored = StoryText::answer(story.game, fromUtf8(event), fromUtf8(answer(event)));
    love = std::clamp(love + scored.change, StoryText::lowestScore, StoryText::highestScore);
    run.scores.push_back(love);
    // The reaction record's key is the event name followed by the reaction suffix. Its pages
    // replace the current ones, and the next round walks them; a >event page among them moves the
    // story on.
    const auto reaction = story.game.find(fromUtf8(event) + scored.reaction);
    pages =
        Story::trimmedPages(StoryText::reactionPages(reaction == story.game.end() ? std::nullopt : reaction->second));
  }
  return run;
}

// The children of a sprite on a frame (1-based): (depth, symbol) by depth.
std::vector<int> childrenOn(const platform::SpriteSymbol& sprite, int frame) {
  // Replays frames 1 through frame. Place sets the symbol at a depth, and a later Place overwrites
  // it; Remove erases the depth. Frames past the sprite's end are ignored. The map keeps depths
  // sorted, so the result lists symbols by depth. For example, if frame 1 places 7 at depth 2 and
  // frame 2 places 9 at depth 1, childrenOn(sprite, 2) is {9, 7}.
  std::map<int, int> byDepth;
  for (int f = 0; f < frame && f < static_cast<int>(sprite.frames.size()); ++f)
    for (const auto& object : sprite.frames[f].objects) {
      if (object.kind == platform::FrameObjectData::Kind::Place) byDepth[object.depth] = object.symbol;
      if (object.kind == platform::FrameObjectData::Kind::Remove) byDepth.erase(object.depth);
    }
  std::vector<int> symbols;
  for (const auto& [depth, symbol] : byDepth) symbols.push_back(symbol);
  return symbols;
}

// Gives null when the symbol is missing or is not a sprite, for example a bitmap symbol.
const platform::SpriteSymbol* spriteOf(const platform::ClipDescription& d, int symbol) {
  const auto* found = d.find(symbol);
  return found ? std::get_if<platform::SpriteSymbol>(found) : nullptr;
}

// Holds the bundle's archive, its library.json manifest, and the clip description the manifest's
// first library argument names.
struct LoadedBundle {
  platform::AssetBundle archive;
  platform::AssetManifest list;
  platform::ClipDescription description;
};

class DemoFolder : public ::testing::Test {
 protected:
  // Runs once for the suite. It builds the demo into a temporary folder named by process id, and
  // every test then reads that folder.
  static void SetUpTestSuite() {
    root_ = new fs::path(fs::temp_directory_path() / ("zarvo-content-demo-" + std::to_string(::getpid())));
    // Every test case may run in a process of its own: a cache shared
    // between them keeps the builds after the first quick.
    content::DemoOptions options;
    options.cacheFolder = fs::temp_directory_path() / "zarvo-content-test-cache";
    // Keeps every cache entry, so test processes that run one after another can reuse each other's
    // work.
    options.pruneCache = false;
    content::buildDemo(fs::path(ZARVO_SOURCE_ROOT) / "demo", *root_, options);
  }
  static void TearDownTestSuite() {
    fs::remove_all(*root_);
    delete root_;
  }

  static const fs::path& root() { return *root_; }

  // Built on first use, then kept for the rest of the process. EXPECT is used instead of ASSERT
  // because the lambda returns a value. A manifest that fails to parse leaves the library empty.
  static platform::AssetLibrary& library() {
    static platform::AssetLibrary* made = [] {
      auto* lib = new platform::AssetLibrary;
      const auto manifest =
          platform::AssetManifest::parse(fromUtf8(readText(root() / "manifest/default.json")), u"./manifest");
      EXPECT_TRUE(manifest);
      if (manifest) lib->fromManifest(*manifest);
      return lib;
    }();
    return *made;
  }

  // The file an id resolves to, or empty when the manifest has no entry of
  // that type for it.
  static fs::path resolve(const std::string& id, const std::string& type) {
    // An id listed under another type counts as unresolved, and so does an entry without a path.
    if (!library().exists(fromUtf8(id), fromUtf8(type))) return {};
    const auto* entry = library().entry(fromUtf8(id));
    if (!entry || !entry->path) return {};
    return root() / toUtf8(*entry->path);
  }

  // Each failed step records a failure and returns what has been loaded so far. Callers then stop
  // on their own ASSERTs, such as the check on description.root. A missing zip is handed to
  // fromBytes as empty bytes.
  static LoadedBundle bundle(const std::string& name) {
    const auto bytes = platform::readFileBytes((root() / ("lib/" + name + ".zip")).string());
    EXPECT_TRUE(bytes) << name;
    LoadedBundle loaded{platform::AssetBundle::fromBytes(bytes ? *bytes : platform::Bytes{}), {}, {}};
    const platform::Bytes* list = loaded.archive.find(u"library.json");
    EXPECT_TRUE(list) << name;
    if (!list) return loaded;
    auto manifest = platform::AssetManifest::parse(fromUtf8(std::string(list->begin(), list->end())), u"");
    EXPECT_TRUE(manifest) << name;
    if (!manifest) return loaded;
    loaded.list = *manifest;
    // The library type library.json must declare.
    EXPECT_EQ(loaded.list.libraryType, u"swf.exporters.animate.AnimateLibrary");
    if (loaded.list.libraryArgs.empty()) return loaded;
    // The first library argument names the description file inside the same archive.
    const platform::Bytes* description = loaded.archive.find(loaded.list.libraryArgs[0]);
    EXPECT_TRUE(description) << name;
    if (description)
      loaded.description =
          platform::ClipDescription::parse(fromUtf8(std::string(description->begin(), description->end())));
    return loaded;
  }

  static Story story() { return Story(readText(root() / "data/all.dat")); }

 private:
  static fs::path* root_;
};

fs::path* DemoFolder::root_ = nullptr;

// The story keys, in reading order, that the demo must have.
const std::vector<std::string> expectedOrder = {"pier",    "market",   "blackout", "stairs",
                                                "lantern", "festival", "goodend",  "badend"};

TEST_F(DemoFolder, EveryIdTheGameAsksForResolvesThroughTheManifest) {
  // These ids are the ones the game loads by fixed name. Track ids come from the story's bgm
  // pages, so a play-through adds them below.
  std::vector<std::pair<std::string, std::string>> ids = {
      {"data/zarvo.dat", "TEXT"},         {"data/all.dat", "TEXT"},
      {"data/settingBord.dat", "TEXT"},   {"data/settingBord_image.dat", "TEXT"},
      {"data/audio/goodse.ogg", "SOUND"}, {"data/audio/badse.ogg", "SOUND"},
      {"data/img/0/rain.pdat", "IMAGE"},  {"data/img/1/rain.pdat", "IMAGE"},
      {"data/ravokePen.ttf", "FONT"}};
  // A run that always answers "Kindly", used here only to collect the tracks the story asks for.
  const Playthrough run = play(story(), [](const std::string&) { return std::string("Kindly"); });
  ASSERT_GE(run.tracks.size(), 2u);
  for (const std::string& track : run.tracks) ids.push_back({"data/audio/" + track + ".ogg", "SOUND"});
  for (const auto& [id, type] : ids) {
    const fs::path file = resolve(id, type);
    ASSERT_FALSE(file.empty()) << id << " has no " << type << " entry";
    EXPECT_TRUE(fs::is_regular_file(file)) << id << " -> " << file;
    EXPECT_GT(fs::file_size(file), 0u) << id;
  }
  const auto* font = library().entry(u"data/ravokePen.ttf");
  ASSERT_TRUE(font);
  // The font's class name is derived from its id. Here data/ravokePen.ttf becomes
  // __ASSET__data_ravokepen_ttf: lowercased, slash and dot turned into underscores, with a prefix
  // added.
  EXPECT_EQ(font->className, u"__ASSET__data_ravokepen_ttf");
}

TEST_F(DemoFolder, TheInformationFileHasEveryRequiredKeyAndAVisiblePictureEffect) {
  // The information file is JSON. The keys below are the ones the layout needs.
  const platform::Value info = platform::parseJson(fromUtf8(readText(root() / "data/zarvo.dat")));
  for (const char* key : {"text_width", "text_height", "text_x", "text_y", "image_width", "image_height", "image_x",
                          "image_y", "width", "height"})
    EXPECT_TRUE(info.contains(key)) << key;
  EXPECT_EQ(info["width"], 800);
  EXPECT_EQ(info["height"], 600);
  const std::set<std::string> types = {"NONE", "RE_LOOP", "LOOP", "RE_FIN", "FIN"};
  EXPECT_TRUE(types.contains(info.value("image_anime_type", std::string())));
  // The event pictures stay visible: neither colour of the effect is transparent.
  EXPECT_GE(info["image_firsttrans"][3].get<double>(), 0.9);
  EXPECT_GE(info["image_lasttrans"][3].get<double>(), 0.9);
}

TEST_F(DemoFolder, TheStoryReadsInTheIntendedOrder) {
  const Story s = story();
  EXPECT_EQ(s.order, expectedOrder);
  // qst holds the answer labels, separated by commas, in this order.
  EXPECT_EQ(textSplit(s.value("qst"), ","), (std::vector<std::string>{"Kindly", "Honestly", "Jokingly"}));
}

TEST_F(DemoFolder, TheBestAnswersReachTheGoodEndingAndOneMissTheBadOne) {
  const Story s = story();
  // The first-tier answer of every event.
  auto best = [&](const std::string& event) { return textSplit(s.value(event + "_ok"), ",")[0]; };
  const Playthrough good = play(s, best);
  EXPECT_EQ(good.ending, ">end");
  EXPECT_EQ(good.events,
            (std::vector<std::string>{"pier", "market", "blackout", "stairs", "lantern", "festival", "goodend"}));
  ASSERT_FALSE(good.scores.empty());
  // Answering best at every question must leave love at 60 after the last answer.
  EXPECT_EQ(good.scores.back(), 60);

  const Playthrough timedOut = play(s, [&](const std::string& event) {
    // Answering lantern with the time-out answer, and best everywhere else, must end the story on
    // badend.
    return event == "lantern" ? std::string("\xE7\x84\xA1") : best(event);  // the time-out answer
  });
  EXPECT_EQ(timedOut.ending, ">badend");
  EXPECT_EQ(timedOut.events.back(), "badend");
}

// Checks that the story uses every page-command kind and every answer tier at least once, along
// with both endings and a hidden picture.
TEST_F(DemoFolder, TheStoryUsesEveryPageCommandAndAnswerTier) {
  const Story s = story();
  const Playthrough run = play(s, [](const std::string&) { return std::string("Kindly"); });
  EXPECT_GE(run.tracks.size(), 2u);
  EXPECT_FALSE(run.moves.empty());
  EXPECT_TRUE(run.commands.contains(">kazari:stop"));
  EXPECT_TRUE(run.commands.contains(">kazari:start"));
  EXPECT_TRUE(s.has("goodend") && s.has("badend"));
  std::set<std::string> suffixes;
  bool hidden = false;
  for (const auto& [key, value] : s.records) {
    for (const char* suffix : {"_ok", "_ok2", "_ok3", "_good", "_good2", "_good3", "_bad"})
      if (key.size() > std::string(suffix).size() && key.ends_with(suffix)) suffixes.insert(suffix);
    if (key.ends_with("_img") && value == "none") hidden = true;
  }
  EXPECT_EQ(suffixes.size(), 7u);
  EXPECT_TRUE(hidden) << "no event hides the picture";
  // The judgement page sits in festival's good reaction, so the score decides the ending right
  // after the last question.
  EXPECT_NE(s.value("festival_good").find(">jdg"), std::string::npos);
  EXPECT_EQ(s.pages("goodend").back(), ">end");
  EXPECT_EQ(s.pages("badend").back(), ">badend");
}

// Text fields do not wrap: every line of every page must fit the page field,
// and every label its answer plate, in the pen font at the sizes the
// information file gives.
TEST_F(DemoFolder, EveryPageAndLabelFitsItsField) {
  // text_size and qst_text_size fall back to 24. The usable field is 4 pixels narrower and 4
  // pixels shorter than the information file says.
  const platform::Value info = platform::parseJson(fromUtf8(readText(root() / "data/zarvo.dat")));
  const double textSize = info.value("text_size", 24), labelSize = info.value("qst_text_size", 24);
  const double fieldWidth = info["text_width"].get<double>() - 4, fieldHeight = info["text_height"].get<double>() - 4;
  // An 8×8 scratch picture, used only for its cairo context, which measures text in the pen font.
  content::Picture scratch(8, 8);
  cairo_t* cr = scratch.cr();
  cairo_set_font_face(cr, content::penFontFace());
  auto width = [&](const std::string& line, double size) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, line.c_str(), &extents);
    // x_advance is how far the pen moves across the line, taken as the line's width.
    return extents.x_advance;
  };
  const Story s = story();
  for (const auto& [key, value] : s.records) {
    // Skips the label list, the picture keys, and any key containing "_ok", since those are answer
    // lists and not pages.
    if (key == "qst" || key.ends_with("_img") || key.find("_ok") != std::string::npos) continue;
    for (const std::string& page : s.pages(key)) {
      // Pages that start with ">" are commands and are never shown.
      if (page.rfind(">", 0) == 0) continue;
      const auto lines = textSplit(page, "\n");
      // Each line takes 1.35 times the font size. For example, three lines at size 24 need 97.2
      // pixels of field height. Each line must also leave 20 pixels spare in width.
      EXPECT_LE(lines.size() * textSize * 1.35, fieldHeight) << key << ": " << page;
      for (const std::string& line : lines) EXPECT_LE(width(line, textSize), fieldWidth - 20) << key << ": " << line;
    }
  }
  for (const std::string& label : textSplit(s.value("qst"), ","))
    EXPECT_LE(width(label, labelSize), 300 - 60) << label;  // the plate, less its ornament
}

TEST_F(DemoFolder, EveryPictureTheGameReadsDecodes) {
  const Story s = story();
  // The fixed names the game reads, plus every event picture other than none, plus every name in a
  // >move page.
  std::set<std::string> names = {"title_str", "start",      "goodend", "goodend_str",
                                 "badend",    "badend_str", "rain",    "back"};
  for (const auto& [key, value] : s.records)
    if (key.ends_with("_img") && value != "none") names.insert(value);
  for (const std::string& event : s.order)
    for (const std::string& page : s.pages(event))
      if (page.rfind(">move:", 0) == 0)
        for (const std::string& name : textSplit(page.substr(6), ":")) names.insert(name);
  // Pictures laid over others let what lies beneath show through.
  const std::set<std::string> overlays = {"title_str", "start", "goodend_str", "badend_str", "rain"};
  // Picture sets 0 and 1 must both hold every picture.
  for (int set = 0; set < 2; ++set) {
    const fs::path folder = root() / "data/img" / std::to_string(set);
    const auto jpeg = platform::readFileBytes((folder / "title.jpg").string());
    ASSERT_TRUE(jpeg) << set;
    // A JPEG starts with the bytes FF D8. The title stays a real .jpg, while the other pictures
    // are .pdat.
    ASSERT_GE(jpeg->size(), 2u);
    EXPECT_EQ((*jpeg)[0], 0xFF);
    EXPECT_EQ((*jpeg)[1], 0xD8);
    const auto title = platform::BitmapData::fromBytes(*jpeg);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->width(), 800);
    for (const std::string& name : names) {
      const auto bytes = platform::readFileBytes((folder / (name + ".pdat")).string());
      ASSERT_TRUE(bytes) << set << "/" << name;
      const auto picture = platform::BitmapData::fromBytes(*bytes);
      ASSERT_TRUE(picture) << set << "/" << name;
      ASSERT_GT(picture->width(), 0) << name;
      int clear = 0, opaque = 0;
      // Samples every fourth pixel in each direction. Alpha is the top byte of getPixel32.
      for (int y = 0; y < picture->height(); y += 4)
        for (int x = 0; x < picture->width(); x += 4) {
          const std::uint32_t alpha = picture->getPixel32(x, y) >> 24;
          clear += alpha == 0;
          opaque += alpha == 255;
        }
      // An overlay needs at least one fully clear sample. Any other picture must be 800×600 with
      // no clear sample.
      if (overlays.contains(name)) {
        EXPECT_GT(clear, 0) << name << " has no transparent part";
        EXPECT_GT(clear + opaque, 0) << name;
      } else {
        EXPECT_EQ(picture->width(), 800) << name;
        EXPECT_EQ(picture->height(), 600) << name;
        EXPECT_EQ(clear, 0) << name << " is not opaque";
      }
    }
  }
}

TEST_F(DemoFolder, TheBoardsOfferEveryChoiceInsideTheirPictures) {
  // The empty name stands for settingBord and "_image" for settingBord_image. Each board must
  // offer these settings with at least these options.
  const std::pair<std::string, std::map<std::string, std::set<std::string>>> boards[] = {
      {"", {{"sound", {"0", "1", "2", "3", "4", "5"}}, {"textSpeed", {"3"}}}}, {"_image", {{"e", {"0", "1"}}}}};
  for (const auto& [name, required] : boards) {
    const platform::Value layout =
        platform::parseJson(fromUtf8(readText(root() / ("data/settingBord" + name + ".dat"))));
    const auto board = platform::BitmapData::fromBytes(
        *platform::readFileBytes((root() / ("data/settingBord" + name + ".png")).string()));
    const auto cursor = platform::BitmapData::fromBytes(
        *platform::readFileBytes((root() / ("data/settingChoice" + name + ".png")).string()));
    ASSERT_TRUE(board && cursor) << name;
    for (const auto& [key, options] : required) {
      ASSERT_TRUE(layout.contains(key)) << name << " " << key;
      for (const std::string& option : options) EXPECT_TRUE(layout[key].contains(option)) << key << " " << option;
    }
    for (auto setting = layout.begin(); setting != layout.end(); ++setting) {
      // No setting key contains an underscore, and each setting offers at least two spots.
      EXPECT_EQ(setting.key().find('_'), std::string::npos);
      EXPECT_GE(setting.value().size(), 2u) << setting.key();
      for (auto spot = setting.value().begin(); spot != setting.value().end(); ++spot) {
        // A spot key must be an integer written plainly. "01" becomes 1 and then "1", so the check
        // fails. A key that is not a number makes stoi throw.
        EXPECT_EQ(std::to_string(std::stoi(spot.key())), spot.key());
        const int x = spot.value()["x"], y = spot.value()["y"];
        // A spot's size defaults to 18×10. The larger of the spot and the cursor must fit inside
        // the board from the spot's corner.
        const int w = spot.value().value("width", 18), h = spot.value().value("height", 10);
        EXPECT_LE(x + std::max(w, cursor->width()), board->width()) << setting.key() << " " << spot.key();
        EXPECT_LE(y + std::max(h, cursor->height()), board->height()) << setting.key() << " " << spot.key();
      }
    }
  }
}

TEST_F(DemoFolder, EverySoundDecodesAtAModestLength) {
  // The tracks come from a play-through, so only tracks the story asks for are checked. Each must
  // be between 10000 and 40000 in Sound::length units.
  const Playthrough run = play(story(), [](const std::string&) { return std::string("Kindly"); });
  for (const std::string& track : run.tracks) {
    const auto sound =
        platform::Sound::fromBytes(*platform::readFileBytes((root() / ("data/audio/" + track + ".ogg")).string()));
    ASSERT_TRUE(sound) << track;
    EXPECT_GE(sound->length(), 10000) << track;
    EXPECT_LE(sound->length(), 40000) << track;
  }
  for (const char* effect : {"goodse", "badse"}) {
    const auto sound = platform::Sound::fromBytes(
        *platform::readFileBytes((root() / (std::string("data/audio/") + effect + ".ogg")).string()));
    ASSERT_TRUE(sound) << effect;
    EXPECT_GE(sound->length(), 200) << effect;
    EXPECT_LE(sound->length(), 3000) << effect;
    int peak = 0;
    // The peak is the largest absolute 16-bit sample across all channels. An effect must rise
    // above 8000.
    for (std::int16_t v : sound->samples()->interleaved()) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 8000) << effect << " is nearly silent";
  }
}

// The loading bundle's root holds a clip with at least 10 frames. Its children on frames 1, 5 and
// 8 are read from the description alone, without building any clip.
TEST_F(DemoFolder, TheLoadingClipHasTheChildrenTheLoadingScreenUses) {
  const LoadedBundle loading = bundle("loading");
  const auto& d = loading.description;
  ASSERT_TRUE(d.root);
  const auto rootChildren = childrenOn(*d.root, 1);
  ASSERT_FALSE(rootChildren.empty());
  const auto* clip = spriteOf(d, rootChildren[0]);
  ASSERT_TRUE(clip) << "root child 0 is no clip";
  ASSERT_GE(clip->frames.size(), 10u);
  const auto first = childrenOn(*clip, 1);
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(spriteOf(d, first[0])) << "the loading clip's child 0 is no clip";
  const auto fifth = childrenOn(*clip, 5);
  ASSERT_GE(fifth.size(), 2u);
  EXPECT_TRUE(spriteOf(d, fifth[0]));
  // The click prompt (child 1 on frame 5) is a clip of its own that plays.
  const auto* prompt = spriteOf(d, fifth[1]);
  ASSERT_TRUE(prompt);
  EXPECT_GE(prompt->frames.size(), 2u);
  EXPECT_GE(childrenOn(*clip, 8).size(), 3u);
  EXPECT_GT(d.frameRate, 0);
}

// The GameStage root holds at least two children, the first of them a clip. Each of the three
// small bundles has at least one root child.
TEST_F(DemoFolder, TheOtherBundlesHoldTheirRootClips) {
  const LoadedBundle stage = bundle("GameStage");
  ASSERT_TRUE(stage.description.root);
  const auto children = childrenOn(*stage.description.root, 1);
  ASSERT_GE(children.size(), 2u) << "no frame above the picture holder";
  EXPECT_TRUE(spriteOf(stage.description, children[0])) << "GameStage's child 0 is no clip";
  for (const char* name : {"QuestButton", "Bar", "Bar_back"}) {
    const LoadedBundle loaded = bundle(name);
    ASSERT_TRUE(loaded.description.root) << name;
    EXPECT_FALSE(childrenOn(*loaded.description.root, 1).empty()) << name;
  }
}

// Each bitmap symbol's path must appear as an IMAGE asset in library.json, exist in the archive,
// and decode.
TEST_F(DemoFolder, EveryBundlePictureIsListedAndDecodes) {
  for (const char* name : {"loading", "GameStage", "QuestButton", "Bar", "Bar_back"}) {
    const LoadedBundle loaded = bundle(name);
    std::set<String> images;
    for (const auto& entry : loaded.list.assets)
      if (entry.type == u"IMAGE" && entry.path) images.insert(*entry.symbol());
    for (const auto& bitmap : loaded.description.bitmapSymbols) {
      const auto* symbol = std::get_if<platform::BitmapSymbol>(bitmap.get());
      ASSERT_TRUE(symbol && symbol->path) << name;
      EXPECT_TRUE(images.contains(*symbol->path)) << name << ": " << toUtf8(*symbol->path);
      const platform::Bytes* bytes = loaded.archive.find(*symbol->path);
      ASSERT_TRUE(bytes) << name << ": " << toUtf8(*symbol->path);
      const auto picture = platform::BitmapData::fromBytes(*bytes);
      ASSERT_TRUE(picture) << toUtf8(*symbol->path);
      EXPECT_GT(picture->width(), 0);
    }
  }
  // The scene frame lets the pictures show in its middle.
  const LoadedBundle stage = bundle("GameStage");
  const auto frame = platform::BitmapData::fromBytes(*stage.archive.find(u"stage/frame.png"));
  ASSERT_TRUE(frame);
  // The centre of the frame, at (400, 200), is fully transparent, and a point near the left edge,
  // at (4, 300), is fully opaque.
  EXPECT_EQ(frame->getPixel32(400, 200) >> 24, 0u);
  EXPECT_EQ(frame->getPixel32(4, 300) >> 24, 255u);
}

// The demo's libraries loaded as the game loads them: the asset system reads
// the manifest and the bundles, and the clip libraries build the clips.
class DemoLibraries : public DemoFolder {
 protected:
  // Moves into the built folder because the library and bundle paths are relative. It resets
  // Assets and PassQueue so earlier loads do not carry over, then installs decoders, bundle
  // support and the five bundle paths. TearDown undoes each step and restores the working
  // directory.
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(root());
    platform::Assets::reset();
    platform::PassQueue::clear();
    platform::AssetDecoders decoders;
    decoders.image = [](const platform::Bytes& bytes) { return platform::BitmapData::fromBytes(bytes); };
    decoders.sound = [](const platform::Bytes& bytes) { return platform::Sound::fromBytes(bytes); };
    platform::setAssetDecoders(decoders);
    platform::installBundleSupport();
    platform::Assets::setRootPath(std::nullopt);
    platform::Assets::libraryPaths()[u"default"] = u"./manifest/default.json";
    for (const char* name : {"loading", "GameStage", "QuestButton", "Bar", "Bar_back"})
      platform::Assets::bundlePaths()[fromUtf8(name)] = u"./lib/" + fromUtf8(name) + u".zip";
  }
  void TearDown() override {
    platform::Assets::reset();
    platform::PassQueue::clear();
    platform::setAssetDecoders({});
    fs::current_path(previous_);
  }

  // loadLibrary reports through PassQueue, so up to 100 passes are delivered while work is
  // pending. An error message that is not a string is dumped as JSON for the failure text.
  static void load(const char* name) {
    bool done = false;
    std::string error;
    platform::Assets::loadLibrary(fromUtf8(name))
        .onComplete([&](const std::shared_ptr<platform::AssetLibrary>&) { done = true; })
        .onError([&](const platform::Value& e) { error = e.is_string() ? e.get<std::string>() : e.dump(); });
    for (int pass = 0; pass < 100 && platform::PassQueue::pending(); ++pass) {
      platform::PassQueue::beginPass();
      platform::PassQueue::deliver();
    }
    EXPECT_TRUE(done) << name << ": " << error;
  }

  // Gives null when the index is past the end or the child is not a MovieClip.
  static std::shared_ptr<platform::MovieClip> clipAt(const platform::MovieClip& clip, int index) {
    return index < clip.numChildren() ? std::dynamic_pointer_cast<platform::MovieClip>(clip.getChildAt(index))
                                      : nullptr;
  }

 private:
  fs::path previous_;
};

TEST_F(DemoLibraries, TheDefaultLibraryGivesTheTextsSoundsAndRain) {
  load("default");
  for (const char* id : {"data/zarvo.dat", "data/all.dat", "data/settingBord.dat", "data/settingBord_image.dat"}) {
    // Each text the library gives back must equal the file's contents.
    const auto text = platform::Assets::getText(fromUtf8(id));
    ASSERT_TRUE(text) << id;
    EXPECT_EQ(toUtf8(*text), readText(root() / id)) << id;
  }
  const auto sound = platform::Assets::getSound(u"data/audio/goodse.ogg");
  ASSERT_TRUE(sound);
  EXPECT_TRUE(sound->hasData());
  EXPECT_TRUE(platform::Assets::exists(u"data/audio/harbor.ogg", std::optional<String>(u"SOUND")));
  EXPECT_TRUE(platform::Assets::exists(u"data/ravokePen.ttf", std::optional<String>(u"FONT")));
  for (const char* id : {"data/img/0/rain.pdat", "data/img/1/rain.pdat"}) {
    const auto rain = platform::Assets::getBitmapData(fromUtf8(id));
    ASSERT_TRUE(rain) << id;
    // Both rain pictures are 28 pixels wide.
    EXPECT_EQ(rain->width(), 28);
  }
}

TEST_F(DemoLibraries, TheLoadingClipSwitchesItsChildrenOnFramesFiveAndEight) {
  load("loading");
  // "loading:" is taken here as the loading bundle's root clip.
  const auto root = platform::Assets::getMovieClip(u"loading:");
  ASSERT_TRUE(root);
  const auto clip = clipAt(*root, 0);
  ASSERT_TRUE(clip) << "the root's child 0 is no MovieClip";
  EXPECT_GE(clip->totalFrames(), 10);
  clip->gotoAndStop(1);
  EXPECT_TRUE(clipAt(*clip, 0)) << "the loading clip's child 0 is no MovieClip";
  clip->gotoAndStop(5);
  ASSERT_GE(clip->numChildren(), 2);
  const auto prompt = clipAt(*clip, 1);
  ASSERT_TRUE(prompt) << "the click prompt is no clip";
  EXPECT_GE(prompt->totalFrames(), 2);
  // The prompt plays by itself even though its parent is stopped on frame 5.
  EXPECT_TRUE(prompt->isPlaying());
  clip->gotoAndStop(8);
  EXPECT_GE(clip->numChildren(), 3);
  // The same prompt instance stays at index 1 on frame 8, rather than being built again.
  EXPECT_EQ(clip->getChildAt(1), prompt) << "the prompt is no longer child 1 on frame 8";
  // A second request builds a clip of its own.
  const auto other = platform::Assets::getMovieClip(u"loading:");
  ASSERT_TRUE(other && clipAt(*other, 0));
  // The second request builds a separate instance that starts on frame 1, even though the first
  // clip was moved to frame 8.
  EXPECT_NE(clipAt(*other, 0), clip);
  EXPECT_EQ(clipAt(*other, 0)->currentFrame(), 1);
}

TEST_F(DemoLibraries, TheSceneAnswerAndBarClipsHaveTheirShapes) {
  for (const char* name : {"GameStage", "QuestButton", "Bar", "Bar_back"}) load(name);
  const auto stage = platform::Assets::getMovieClip(u"GameStage:");
  ASSERT_TRUE(stage);
  EXPECT_TRUE(clipAt(*stage, 0)) << "GameStage's child 0 is no MovieClip";
  EXPECT_GE(stage->numChildren(), 2);
  EXPECT_NEAR(stage->width(), 800, 1);
  const auto plate = platform::Assets::getMovieClip(u"QuestButton:");
  ASSERT_TRUE(plate);
  EXPECT_NEAR(plate->width(), 300, 1);
  EXPECT_NEAR(plate->height(), 44, 1);
  const auto bar = platform::Assets::getMovieClip(u"Bar:");
  ASSERT_TRUE(bar);
  // The bar grows from its left edge: its picture starts at the clip's origin.
  EXPECT_NEAR(bar->getBounds(bar.get()).x, 0, 0.5);
  EXPECT_NEAR(bar->width(), 520, 1);
  const auto back = platform::Assets::getMovieClip(u"Bar_back:");
  ASSERT_TRUE(back);
  // The bar's background is wider than the bar itself.
  EXPECT_GT(back->width(), bar->width());
}

TEST(LoadingBundle, AShortLoadingClipKeepsWhatFallsOnItsFrames) {
  // Builds a 9-frame loading bundle in memory and parses its dumped description as the game would.
  // Frame 8 must still have at least three children. A 1-frame clip is rejected with
  // invalid_argument.
  const content::Bundle bundle = content::loadingBundle(content::plainBundlePictures(), 9);
  const auto d = platform::ClipDescription::parse(fromUtf8(bundle.library.description().dump()));
  ASSERT_TRUE(d.root);
  const auto* clip = spriteOf(d, childrenOn(*d.root, 1)[0]);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->frames.size(), 9u);
  EXPECT_GE(childrenOn(*clip, 8).size(), 3u);
  EXPECT_THROW(content::loadingBundle(content::plainBundlePictures(), 1), std::invalid_argument);
}

TEST(MinimalGame, WritesAFolderWithEveryFileTheGameReads) {
  // Writes the manifest in the serialized form, unlike the JSON array AuthorFileTest uses, and
  // AssetManifest::parse must accept it.
  const fs::path root = fs::temp_directory_path() / ("zarvo-content-minimal-" + std::to_string(::getpid()));
  content::WorkingFolder folder(root);
  content::MinimalGame game;
  game.manifestForm = content::AssetListForm::serialized;
  content::writeMinimalGame(folder, game);
  const auto manifest =
      platform::AssetManifest::parse(fromUtf8(readText(root / "manifest/default.json")), u"./manifest");
  ASSERT_TRUE(manifest);
  platform::AssetLibrary library;
  library.fromManifest(*manifest);
  for (const char* id : {"data/zarvo.dat", "data/all.dat", "data/settingBord.dat", "data/settingBord_image.dat"})
    EXPECT_TRUE(library.exists(fromUtf8(id), u"TEXT")) << id;
  EXPECT_TRUE(library.exists(u"data/audio/bgm.ogg", u"SOUND"));
  EXPECT_TRUE(library.exists(u"data/ravokePen.ttf", u"FONT"));
  for (const char* name : {"loading", "GameStage", "QuestButton", "Bar", "Bar_back"})
    EXPECT_NO_THROW(platform::AssetBundle::fromBytes(
        *platform::readFileBytes((root / ("lib/" + std::string(name) + ".zip")).string())));
  EXPECT_TRUE(platform::BitmapData::fromBytes(*platform::readFileBytes((root / "data/img/1/title.jpg").string())));
  const Story story(readText(root / "data/all.dat"));
  // The minimal game's story holds two events before its two endings.
  EXPECT_EQ(story.order, (std::vector<std::string>{"first", "second", "goodend", "badend"}));
  fs::remove_all(root);
}

}  // namespace

namespace {

// Maps each file's relative path, written with forward slashes, to its bytes, so two built trees
// compare as a single map.
std::map<std::string, platform::Bytes> filesUnder(const fs::path& root) {
  std::map<std::string, platform::Bytes> files;
  for (const auto& item : fs::recursive_directory_iterator(root))
    if (item.is_regular_file())
      files[fs::relative(item.path(), root).generic_string()] = content::readBytes(item.path());
  return files;
}

// Builds sharing one cache folder may be replacing an entry while another
// reads it, and on Windows that read fails: such an entry is made again.
TEST(DemoCache, AnEntryThatCannotBeReadIsMadeAgain) {
  const fs::path root = fs::temp_directory_path() / ("zarvo-content-cache-" + std::to_string(::getpid()));
  fs::remove_all(root);
  content::DemoOptions options;
  options.cacheFolder = root / "cache";
  content::buildDemo(fs::path(ZARVO_SOURCE_ROOT) / "demo", root / "first", options);
  int entries = 0;
  // Replaces every cache entry with an empty folder of the same name.
  for (const auto& item : fs::directory_iterator(options.cacheFolder)) {
    // A folder in the entry's place cannot be read as a file on any system.
    fs::remove(item.path());
    fs::create_directory(item.path());
    ++entries;
  }
  // More than 10 entries must have been replaced, so the rebuild meets many unreadable entries.
  ASSERT_GT(entries, 10);
  options.pruneCache = false;
  content::buildDemo(fs::path(ZARVO_SOURCE_ROOT) / "demo", root / "second", options);
  const auto first = filesUnder(root / "first");
  // The rebuild, made despite the unreadable entries, must match the first build byte for byte.
  EXPECT_TRUE(filesUnder(root / "second") == first) << "the second build differs";
  EXPECT_GT(first.size(), 10u);
  fs::remove_all(root);
}

// Every drawing thread sets text in the pen font, and threads end while
// others still draw: the demo comes out the same, build after build.
TEST(DemoCache, ManyThreadsBuildTheSameDemoEveryTime) {
  const fs::path root = fs::temp_directory_path() / ("zarvo-content-threads-" + std::to_string(::getpid()));
  fs::remove_all(root);
  std::map<std::string, platform::Bytes> first;
  // Four builds with 16 threads each, every one with its own cache folder, so no build reuses
  // another's work. Every later build must equal the first.
  for (int build = 0; build < 4; ++build) {
    content::DemoOptions options;
    options.threads = 16;
    options.cacheFolder = root / ("cache" + std::to_string(build));
    const fs::path folder = root / ("demo" + std::to_string(build));
    content::buildDemo(fs::path(ZARVO_SOURCE_ROOT) / "demo", folder, options);
    if (build == 0)
      first = filesUnder(folder);
    else
      EXPECT_TRUE(filesUnder(folder) == first) << "build " << build << " differs from the first";
  }
  fs::remove_all(root);
}

}  // namespace
