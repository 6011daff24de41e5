/*
 * Checks lookups through Assets against a library loaded from a manifest written into the
 * fixture's temporary folder. The fixture writes the data files, loads "default" with a rootPath
 * of "../", and leaves the library registered, so each test reads ids through the static Assets
 * calls. The tests cover the forms of an id, which entry types answer which requested type, the
 * error texts, caching and preloading, class-named entries, repeated ids, byte-order marks, and
 * clips from libraries registered by hand.
 */
#include "platform/assets/Assets.hpp"

#include <algorithm>

#include "AssetFixture.hpp"
#include "platform/assets/AssetTypes.hpp"
#include "tests/support/TraceLines.hpp"

namespace platform {
namespace {

// The manifest lies at manifest/default.json, so with rootPath "../" the root is "./manifest/../"
// and every entry path resolves to "./data/...".
class AssetsTest : public AssetFolder {
 protected:
  void SetUp() override {
    AssetFolder::SetUp();
    write("data/all.dat", "story");
    write("data/zarvo.dat", "{}");
    write("data/bin.dat", "raw");
    write("data/rain.pdat", "PIC rain");
    write("data/se.ogg", "OGG se");
    write("data/bgm.ogg", "OGG bgm");
    // This file lacks the "OGG" tag, so the fixture's sound decoder returns null for it.
    write("data/silent.ogg", "not a sound");
    write("data/pen.ttf", "TTF pen");
    // A file of zero bytes; it is read as no text rather than as an empty string.
    write("data/empty.dat", "");
    write("data/kana.dat", "\xE3\x81\x82\xF0\x9F\x98\x80");  // あ and an emoji
    // Besides one entry of each kind, the list holds a missing file, an untyped entry, an unknown
    // "TEMPLATE" type and an entry with no id.
    library_ = loadDefault(R"({"name": "default", "rootPath": "../", "assets": [
        {"id": "data/all.dat", "path": "data/all.dat", "type": "TEXT"},
        {"id": "data/zarvo.dat", "path": "data/zarvo.dat", "type": "TEXT", "preload": true},
        {"id": "data/bin.dat", "path": "data/bin.dat", "type": "BINARY"},
        {"id": "data/rain.pdat", "path": "data/rain.pdat", "type": "IMAGE"},
        {"id": "data/se.ogg", "path": "data/se.ogg", "type": "SOUND"},
        {"id": "data/bgm.ogg", "path": "data/bgm.ogg", "type": "MUSIC"},
        {"id": "data/silent.ogg", "path": "data/silent.ogg", "type": "SOUND"},
        {"id": "data/pen.ttf", "path": "data/pen.ttf", "type": "FONT"},
        {"id": "data/missing.dat", "path": "data/missing.dat", "type": "TEXT"},
        {"id": "data/empty.dat", "path": "data/empty.dat", "type": "TEXT"},
        {"id": "data/kana.dat", "path": "data/kana.dat", "type": "TEXT"},
        {"id": "untyped", "path": "data/all.dat"},
        {"id": "tpl", "path": "data/all.dat", "type": "TEMPLATE"},
        {"path": "data/bin.dat", "type": "BINARY"}
      ]})");
    // loadDefault returns null when the load failed; a failed ASSERT here stops the test before
    // its body runs.
    ASSERT_TRUE(library_);
  }

  std::shared_ptr<AssetLibrary> library_;
};

TEST_F(AssetsTest, IdsWithAndWithoutLibraryNameNameTheSameAsset) {
  // A bare id goes to the "default" library, and an empty name before the colon does as well.
  for (const String id : {u"data/all.dat", u"default:data/all.dat", u":data/all.dat"}) {
    EXPECT_EQ(Assets::getText(id), u"story") << toUtf8(id);
  }
  EXPECT_EQ(Assets::getLibrary(), library_);
  EXPECT_EQ(Assets::getLibrary(u"default"), library_);
}

TEST_F(AssetsTest, PathsResolveAgainstTheManifestsRoot) {
  // "./manifest/../" joined with "data/all.dat" resolves to "./data/all.dat".
  EXPECT_EQ(library_->entry(u"data/all.dat")->path, u"./data/all.dat");
}

TEST_F(AssetsTest, EntryWithoutIdIsFoundUnderItsPathAsWritten) {
  // An entry without an id is stored under its path exactly as the manifest wrote it, not under
  // the resolved path.
  EXPECT_TRUE(Assets::exists(u"data/bin.dat", AssetTypes::BINARY));
  EXPECT_FALSE(library_->entry(u"./data/bin.dat"));
}

struct TypeCase {
  const char* id;
  std::optional<String> requested;
  bool exists;
};

// Each case pairs an entry with a requested type; BINARY works in both directions, and SOUND and
// MUSIC answer each other.
TEST_F(AssetsTest, EntryTypeAnswersRequestedType) {
  const TypeCase cases[] = {
      {"data/bin.dat", AssetTypes::TEXT, true},    // BINARY answers TEXT
      {"data/all.dat", AssetTypes::IMAGE, false},  // TEXT does not answer IMAGE
      {"data/all.dat", AssetTypes::BINARY, true},  // anything answers BINARY
      {"data/all.dat", std::nullopt, true},        // and an untyped request
      {"data/se.ogg", AssetTypes::MUSIC, true},    // SOUND answers MUSIC
      {"data/bgm.ogg", AssetTypes::SOUND, true},   // and the reverse
      {"data/rain.pdat", AssetTypes::IMAGE, true},
      {"data/rain.pdat", AssetTypes::TEXT, false},
      {"data/bin.dat", AssetTypes::IMAGE, false},
      {"untyped", AssetTypes::BINARY, false},  // no type answers nothing
      {"untyped", std::nullopt, false},
      {"nothing", std::nullopt, false},
  };
  for (const TypeCase& c : cases) {
    // The message names the case, since a failure in the loop would not show which one failed.
    EXPECT_EQ(Assets::exists(fromUtf8(c.id), c.requested), c.exists)
        << c.id << " as " << (c.requested ? toUtf8(*c.requested) : "untyped");
  }
}

// Each lookup names the type it wanted; a type with no entry of that id fails even if the id
// exists under another type.
TEST_F(AssetsTest, FailedLookupsSayWhatIsMissing) {
  EXPECT_EQ(errorOf([] { Assets::getBitmapData(u"data/all.dat"); }),
            "[Assets] ERROR: There is no IMAGE asset with an ID of \"data/all.dat\"");
  EXPECT_EQ(errorOf([] { Assets::getSound(u"data/audio/none.ogg"); }),
            "[Assets] ERROR: There is no SOUND asset with an ID of \"data/audio/none.ogg\"");
  EXPECT_EQ(errorOf([] { Assets::getText(u"default:nothing"); }),
            "[Assets] ERROR: There is no TEXT asset with an ID of \"default:nothing\"");
  EXPECT_EQ(errorOf([] { Assets::getFont(u"data/all.dat"); }),
            "[Assets] ERROR: There is no FONT asset with an ID of \"data/all.dat\"");
  EXPECT_EQ(errorOf([] { Assets::getText(u"GameStage:x"); }),
            "[Assets] ERROR: There is no asset library named \"GameStage\"");
  // The default library is a plain AssetLibrary and gives no clip, even for the empty symbol after
  // "default:".
  EXPECT_EQ(errorOf([] { Assets::getMovieClip(u"default:"); }),
            "[Assets] ERROR: There is no MovieClip asset with an ID of \"default:\"");
  // While preloading is on, a missing library may simply not be loaded yet, so the message adds
  // that.
  Assets::setPreloading(true);
  EXPECT_EQ(errorOf([] { Assets::getText(u"GameStage:x"); }),
            "[Assets] ERROR: There is no asset library named \"GameStage\", or it is not yet preloaded");
  Assets::reset();
  // After reset no library is registered, and the bare id fails on its implied "default" library.
  EXPECT_EQ(errorOf([] { Assets::getText(u"data/all.dat"); }),
            "[Assets] ERROR: There is no asset library named \"default\"");
}

// A missing or empty file gives nothing without throwing, and so does a sound file the decoder
// rejects.
TEST_F(AssetsTest, MissingOrEmptyFilesGiveNothingWithoutError) {
  EXPECT_EQ(Assets::getText(u"data/missing.dat"), std::nullopt);
  EXPECT_EQ(Assets::getText(u"data/empty.dat"), std::nullopt);
  EXPECT_EQ(Assets::getSound(u"data/silent.ogg"), nullptr);
}

// A folder in place of a file is refused: a text, a picture or bytes end with
// an error naming the file; a sound or a font is traced and left out, as a
// missing one is.
TEST_F(AssetsTest, AFileThatIsNotRegularIsRefusedByKind) {
  for (const char* file : {"data/all.dat", "data/rain.pdat", "data/bin.dat", "data/se.ogg", "data/pen.ttf"}) {
    // The working folder is the fixture's root, so these relative paths reach the written files.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file);
  }
  EXPECT_EQ(errorOf([] { Assets::getText(u"data/all.dat"); }), "Cannot load file: ./data/all.dat: not a regular file");
  EXPECT_EQ(errorOf([] { Assets::getBitmapData(u"data/rain.pdat", true); }),
            "Cannot load file: ./data/rain.pdat: not a regular file");
  EXPECT_EQ(errorOf([] { Assets::getBytes(u"data/bin.dat"); }), "Cannot load file: ./data/bin.dat: not a regular file");
  // The traced text is captured so the test can check that each sound and font failure is reported
  // rather than thrown.
  const std::string traced = tracelines::textOf([] {
    EXPECT_EQ(Assets::getSound(u"data/se.ogg", true), nullptr);
    EXPECT_EQ(Assets::getFont(u"data/pen.ttf", true), nullptr);
  });
  // Each trace line ends with ": " and then the error text, so the test looks for that tail.
  EXPECT_NE(traced.find(": Cannot load file: ./data/se.ogg: not a regular file\n"), std::string::npos) << traced;
  EXPECT_NE(traced.find(": Cannot load file: ./data/pen.ttf: not a regular file\n"), std::string::npos) << traced;
}

TEST_F(AssetsTest, TextsAreDecodedAsUtf8IntoUtf16Units) {
  // The three UTF-8 bytes of あ become one UTF-16 unit, and the four bytes of the emoji become a
  // surrogate pair of two units, so the size is 3.
  EXPECT_EQ(Assets::getText(u"data/kana.dat"), u"\u3042\U0001F600");
  EXPECT_EQ(Assets::getText(u"data/kana.dat")->size(), 3u);
}

// all.dat is not preloaded and is read again on each call, while zarvo.dat was read during the
// load, so its change is not seen.
TEST_F(AssetsTest, GetTextReadsTheFileAgainUnlessPreloaded) {
  write("data/all.dat", "changed");
  EXPECT_EQ(Assets::getText(u"data/all.dat"), u"changed");
  write("data/zarvo.dat", "changed");
  EXPECT_EQ(Assets::getText(u"data/zarvo.dat"), u"{}");
  // Bytes of a cached text are the text as UTF-8.
  EXPECT_EQ(Assets::getBytes(u"data/zarvo.dat"), (Bytes{'{', '}'}));
}

TEST_F(AssetsTest, CachedReadsReturnTheSameObject) {
  const auto sound = Assets::getSound(u"data/se.ogg");
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->bytes, "OGG se");
  EXPECT_EQ(Assets::getSound(u"data/se.ogg"), sound);
  // Passing false as the second argument gives a fresh object instead of the cached one.
  EXPECT_NE(Assets::getSound(u"data/se.ogg", false), sound);
  // The cache is by whole id.
  EXPECT_NE(Assets::getSound(u"default:data/se.ogg"), sound);

  const auto picture = Assets::getBitmapData(u"data/rain.pdat");
  ASSERT_TRUE(picture);
  EXPECT_EQ(Assets::getBitmapData(u"data/rain.pdat"), picture);
  // A picture that no longer holds pixels is read again.
  picture->disposed = true;
  // The fixture's imageHasPixels returns false once disposed is set, so the cached picture is
  // dropped and the file decoded again.
  EXPECT_NE(Assets::getBitmapData(u"data/rain.pdat"), picture);

  const auto font = Assets::getFont(u"data/pen.ttf");
  ASSERT_TRUE(font);
  EXPECT_EQ(Assets::getFont(u"data/pen.ttf"), font);
}

// A null result is not cached, so the file written afterwards is read on the next call.
TEST_F(AssetsTest, NoSoundDataCachesNothing) {
  EXPECT_EQ(Assets::getSound(u"data/silent.ogg"), nullptr);
  write("data/silent.ogg", "OGG now");
  const auto sound = Assets::getSound(u"data/silent.ogg");
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->bytes, "OGG now");
}

TEST_F(AssetsTest, MusicEntriesServeSoundRequests) {
  const auto music = Assets::getSound(u"data/bgm.ogg");
  ASSERT_TRUE(music);
  EXPECT_EQ(music->bytes, "OGG bgm");
}

// A BINARY entry answers a text request, and a TEXT entry gives its file's bytes.
TEST_F(AssetsTest, BinaryEntryServesText) {
  EXPECT_EQ(Assets::getText(u"data/bin.dat"), u"raw");
  EXPECT_EQ(Assets::getBytes(u"data/all.dat"), (Bytes{'s', 't', 'o', 'r', 'y'}));
}

// A registered className makes the font through the class, so data/none.ttf is never read.
TEST_F(AssetsTest, ClassNamedEntriesMakeInstancesInsteadOfReadingFiles) {
  AssetClass penFont;
  penFont.font = [] { return std::make_shared<Font>("RavokePenFont"); };
  AssetClasses::registerClass(u"__ASSET__data_ravokepen_ttf", penFont);
  // Assets::reset drops the library but not the class registration, which is cleared separately in
  // the fixture.
  Assets::reset();
  // This manifest has no rootPath, so paths are relative to "./manifest", and "../data/pen.ttf"
  // reaches the written file.
  library_ = loadDefault(R"({"assets": [
      {"id": "data/ravokePen.ttf", "path": "data/none.ttf", "type": "FONT", "className": "__ASSET__data_ravokepen_ttf"},
      {"id": "other", "path": "../data/pen.ttf", "type": "FONT", "className": "NotRegistered"}]})");
  ASSERT_TRUE(library_);
  const auto font = Assets::getFont(u"data/ravokePen.ttf");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->name, "RavokePenFont");
  // The class makes fonts only.
  EXPECT_EQ(Assets::getBytes(u"data/ravokePen.ttf"), std::nullopt);
  // An unregistered class name reads the file.
  const auto fromFile = Assets::getFont(u"other");
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(fromFile->name, "TTF pen");
}

// A repeated id updates the earlier entry: given keys replace, absent ones are kept, except
// "type", which is cleared when absent.
TEST_F(AssetsTest, LaterEntriesOfTheSameIdOverwriteWhatTheyHave) {
  Assets::reset();
  library_ = loadDefault(R"({"assets": [
      {"id": "a", "path": "data/all.dat", "type": "TEXT", "size": 50, "preload": true, "pathGroup": ["x", "y"]},
      {"id": "a", "size": 7},
      {"id": "b", "path": "data/bin.dat", "type": "BINARY", "className": "C"},
      {"id": "b", "path": "data/all.dat", "type": "TEXT"}]})");
  ASSERT_TRUE(library_);
  const auto* a = library_->entry(u"a");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->size, 7);
  EXPECT_EQ(a->type, std::nullopt);  // an absent "type" leaves none
  // No rootPath here, so the root is "./manifest" and the kept path resolves under it.
  EXPECT_EQ(a->path, u"./manifest/data/all.dat");
  EXPECT_TRUE(a->preload);
  EXPECT_EQ(a->pathGroup, (std::vector<String>{u"./manifest/x", u"./manifest/y"}));
  const auto* b = library_->entry(u"b");
  EXPECT_EQ(b->type, u"TEXT");
  EXPECT_EQ(b->path, u"./manifest/data/all.dat");
  EXPECT_EQ(b->className, u"C");
  // Only a's final size of 7 is counted; neither b entry gives a size.
  EXPECT_EQ(library_->totalSize(), 7);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A library class that holds clips, as the bundle's clip library does.
class ClipLibrary : public AssetLibrary {
 public:
  // Gives a new clip for the empty symbol or "Button" and null for any other, recording every
  // symbol it was asked for.
  std::shared_ptr<MovieClip> getMovieClip(const String& symbol) override {
    asked.push_back(symbol);
    return symbol.empty() || symbol == u"Button" ? std::make_shared<MovieClip>() : nullptr;
  }
  std::vector<String> asked;
};

// Windows editors begin a UTF-8 file with a byte-order mark. Every text,
// read as it comes or preloaded, and the manifest itself read as the same
// file without it; a file of the mark alone as an empty file.
class MarkedTextTest : public AssetFolder {};

TEST_F(MarkedTextTest, ATextReadsAsTheSameFileWithoutItsByteOrderMark) {
  const std::string mark = "\xEF\xBB\xBF";
  // Each form gets a story file and a file holding only its prefix: empty when plain, the mark
  // alone when marked.
  for (const std::string form : {"plain", "marked"}) {
    const std::string prefix = form == "marked" ? mark : "";
    write("data/" + form + "-story.dat", prefix + "e1=\xE3\x81\x82&qst=Yes");
    write("data/" + form + "-nothing.dat", prefix);
  }
  std::string assets;
  for (const std::string form : {"plain", "marked"}) {
    for (const std::string name : {"story", "nothing"}) {
      // Each file is listed twice, preloaded and not, with the flag as the prefix of its id, so
      // eight entries in all.
      for (const std::string preload : {"false", "true"}) {
        if (!assets.empty()) assets += ",";
        const std::string path = "data/" + form + "-" + name + ".dat";
        assets += R"({"id": ")" + preload + "/" + path + R"(", "path": ")" + path +
                  R"(", "type": "TEXT", "preload": )" + preload + "}";
      }
    }
  }
  // The manifest text itself starts with the mark, and the load must still succeed.
  ASSERT_TRUE(loadDefault(mark + R"({"name": "default", "rootPath": "../", "assets": [)" + assets + "]}"));
  for (const std::string name : {"story", "nothing"}) {
    for (const std::string preload : {"false", "true"}) {
      SCOPED_TRACE(name + " preloaded " + preload);
      const auto plain = Assets::getText(fromUtf8(preload + "/data/plain-" + name + ".dat"));
      // For the "nothing" files both sides are empty results, since an empty file reads as no
      // text.
      EXPECT_EQ(Assets::getText(fromUtf8(preload + "/data/marked-" + name + ".dat")), plain);
      if (name == "story") {
        EXPECT_EQ(plain, u"e1=\u3042&qst=Yes");
      }
    }
  }
}

class MovieClipTest : public AssetFolder {};

// A clip that cannot be built: its error names no library.
class BrokenClipLibrary : public AssetLibrary {
 public:
  // Throws for every symbol, so each clip request through this library fails.
  std::shared_ptr<MovieClip> getMovieClip(const String&) override {
    throw Error(u"Cannot build clip: sprite 3 places itself");
  }
};

TEST_F(MovieClipTest, AClipThatCannotBeBuiltTracesItsLibraryOnceBeforeTheError) {
  Assets::registerLibrary(u"GameStage", std::make_shared<BrokenClipLibrary>());
  const std::string traced = tracelines::textOf([] {
    EXPECT_EQ(errorOf([] { Assets::getMovieClip(u"GameStage:"); }), "Cannot build clip: sprite 3 places itself");
  });
  // The trace line begins with the source file that wrote it and ends with the library's name.
  EXPECT_TRUE(traced.starts_with("platform/assets/Assets.cpp:")) << traced;
  EXPECT_TRUE(traced.ends_with(": Error reading library \"GameStage\"\n")) << traced;
  // A single newline shows the library is traced once, before the error passes on unchanged.
  EXPECT_EQ(std::count(traced.begin(), traced.end(), '\n'), 1) << traced;
}

TEST_F(MovieClipTest, EveryRequestGetsANewClipFromTheNamedLibrary) {
  auto library = std::make_shared<ClipLibrary>();
  Assets::registerLibrary(u"loading", library);
  const auto first = Assets::getMovieClip(u"loading:");
  const auto second = Assets::getMovieClip(u"loading:");
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  EXPECT_TRUE(Assets::getMovieClip(u"loading:Button"));
  EXPECT_EQ(errorOf([] { Assets::getMovieClip(u"loading:Other"); }),
            "[Assets] ERROR: There is no MovieClip asset with an ID of \"loading:Other\"");
  // The library is asked for every symbol, including "Other", which it refused.
  EXPECT_EQ(library->asked, (std::vector<String>{u"", u"", u"Button", u"Other"}));
  // A library name that was never registered fails before any library is asked.
  EXPECT_EQ(errorOf([] { Assets::getMovieClip(u"Bar:"); }), "[Assets] ERROR: There is no asset library named \"Bar\"");
}

}  // namespace
}  // namespace platform
