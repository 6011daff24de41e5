/*
 * Tests how Assets loads an asset library by name. The name is looked up in libraryPaths or
 * bundlePaths, or used as a manifest path when it has no mapping. The manifest is read and its
 * preload entries are fetched over later passes, and the returned future reports progress,
 * completion or an error. A manifest that cannot be parsed leaves nothing registered, while a
 * failed preload keeps the library registered with its failed load. Tests write files into the
 * fixture folder, map names where needed, then drive passes with runPass or runUntilIdle before
 * checking.
 */
#include "AssetFixture.hpp"
#include "platform/assets/AssetTypes.hpp"
#include "tests/support/TraceLines.hpp"
#include "tests/support/CaseNames.hpp"

namespace platform {
namespace {

class LibraryLoadTest : public AssetFolder {};

TEST_F(LibraryLoadTest, CompletionArrivesInALaterPassThanTheRequest) {
  // The manifest sits in manifest/, so its "../a.txt" points at a.txt in the folder root.
  write("manifest/default.json", R"({"assets": [{"id": "a", "path": "../a.txt", "type": "TEXT", "preload": true}]})");
  write("a.txt", "A");
  Assets::libraryPaths()[u"default"] = u"./manifest/default.json";

  // One pass is run first so that pass_ is a real pass number to compare against, and 0 can stand
  // for a handler that never ran.
  runPass();
  const int requested = pass_;
  int completedIn = 0;
  const auto future = Assets::loadLibrary(u"default");
  future.onComplete([&](const std::shared_ptr<AssetLibrary>&) { completedIn = pass_; });
  // Completion is never delivered inside loadLibrary, even though the file is already there.
  EXPECT_EQ(completedIn, 0);
  // The library is not registered under its name until its load has completed.
  EXPECT_FALSE(Assets::getLibrary(u"default"));
  runUntilIdle();
  EXPECT_GT(completedIn, requested);
  ASSERT_TRUE(future.isComplete());
  EXPECT_TRUE(Assets::getLibrary(u"default")->isLoaded());
  EXPECT_EQ(Assets::getText(u"a"), u"A");

  // A handler attached afterwards runs at once.
  bool late = false;
  // On an already complete future, onComplete calls the handler before returning rather than
  // queueing it for a pass.
  future.onComplete([&](const std::shared_ptr<AssetLibrary>&) { late = true; });
  EXPECT_TRUE(late);

  // A registered library gives its own load again, complete at once.
  const auto again = Assets::loadLibrary(u"default");
  ASSERT_TRUE(again.isComplete());
  EXPECT_EQ(*again.value(), Assets::getLibrary(u"default"));
}

TEST_F(LibraryLoadTest, OlderManifestsCarryTheirListAsSerializedText) {
  write("data/all.dat", "story");
  ASSERT_TRUE(loadDefault(R"({"name": "default", "rootPath": "../", "version": 2,
      "assets": "aoy2:idy14:data%2Fall.daty4:pathR1y4:typey4:TEXTy7:preloadty4:sizei5gh"})"));
  EXPECT_EQ(Assets::getText(u"data/all.dat"), u"story");
  EXPECT_EQ(Assets::getLibrary()->entry(u"data/all.dat")->path, u"./data/all.dat");
  EXPECT_EQ(Assets::getLibrary()->totalSize(), 5);

  Assets::reset();
  // R9 refers to a string that was never read, so the serialized list fails and that message
  // becomes the load's error text.
  write("manifest/default.json", R"({"version": 2, "assets": "aoy2:idR9gh"})");
  Assets::libraryPaths()[u"default"] = u"./manifest/default.json";
  EXPECT_EQ(loadFailure(u"default"), "Invalid string reference");
}

TEST_F(LibraryLoadTest, ProgressCountsTheSizesOfPreloadEntries) {
  write("a.txt", "A");
  write("b.txt", "B");
  // Only a and b are preload entries, so the total is 10 + 30 = 40 and c's size of 99 is left out,
  // as is its file, which does not exist. Progress is reported after each finished entry: 10/40
  // after a, then 40/40 after b.
  write("manifest/default.json", R"({"rootPath": "..", "assets": [
      {"id": "a", "path": "a.txt", "type": "TEXT", "preload": true, "size": 10},
      {"id": "b", "path": "b.txt", "type": "BINARY", "preload": true, "size": 30},
      {"id": "c", "path": "c.txt", "type": "TEXT", "size": 99}]})");
  Assets::libraryPaths()[u"default"] = u"./manifest/default.json";
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  Assets::loadLibrary(u"default").onProgress([&](std::int64_t loaded, std::int64_t total) {
    progress.emplace_back(loaded, total);
  });
  runUntilIdle();
  EXPECT_EQ(progress, (std::vector<std::pair<std::int64_t, std::int64_t>>{{10, 40}, {40, 40}}));
}

TEST_F(LibraryLoadTest, ALoadedLibraryThatIsDroppedIsFreed) {
  write("a.txt", "A");
  std::weak_ptr<AssetLibrary> dropped =
      loadDefault(R"({"assets": [{"id": "a", "path": "../a.txt", "type": "TEXT", "preload": true}]})");
  ASSERT_FALSE(dropped.expired());
  // reset drops the registry's hold on the library; since the test keeps only a weak_ptr, nothing
  // else keeps it alive.
  Assets::reset();
  EXPECT_TRUE(dropped.expired());
}

TEST_F(LibraryLoadTest, FailedLoadsSayWhy) {
  Assets::libraryPaths()[u"default"] = u"./manifest/default.json";
  // No manifest file exists yet, so the name counts as an unknown library.
  EXPECT_EQ(loadFailure(u"default"), "There is no asset library with an ID of \"default\"");

  write("manifest/default.json", "");
  // An empty file gives this message, not the position-based one below.
  EXPECT_EQ(loadFailure(u"default"), "Cannot parse asset manifest for library \"default\"");

  write("manifest/default.json", "{\"assets\": ");
  // The text is 11 characters long, so position 11 is just past its end, where the parser meets
  // the end of the text.
  EXPECT_EQ(loadFailure(u"default"), "Invalid char 0 at position 11");
  // A manifest that fails to parse leaves no library registered, unlike a failed preload in the
  // tests below.
  EXPECT_FALSE(Assets::getLibrary(u"default"));
}

// One preload failure: name labels the case, entry is the JSON of the single asset spliced into
// the manifest, and message is the expected failure text.
struct PreloadFailure {
  const char* name;
  const char* entry;
  const char* message;
};

class PreloadFailureTest : public LibraryLoadTest, public ::testing::WithParamInterface<PreloadFailure> {};

TEST_P(PreloadFailureTest, FailsTheLoadWithTheEntrysError) {
  // This file exists but holds no image, so only the MissingFile case fails for a missing file;
  // the others fail on the type or on decoding.
  write("data/text.dat", "not a picture");
  write("manifest/default.json", std::string(R"({"rootPath": "../", "assets": [)") + GetParam().entry + "]}");
  Assets::libraryPaths()[u"default"] = u"./manifest/default.json";
  EXPECT_EQ(loadFailure(u"default"), GetParam().message);
  // The library stays registered with its failed load.
  const auto again = Assets::loadLibrary(u"default");
  ASSERT_TRUE(again.isError());
  // The error value's text form is the same message that loadFailure reported.
  EXPECT_EQ(textForm(*again.error()), fromUtf8(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PreloadFailureTest,
    ::testing::Values(
        PreloadFailure{"MissingFile", R"({"id": "x", "path": "data/none.dat", "type": "TEXT", "preload": true})",
                       "Error loading asset \"x\": Cannot load file: ./data/none.dat"},
        PreloadFailure{"UnknownType", R"({"id": "x", "path": "data/text.dat", "type": "FOO", "preload": true})",
                       "Error loading asset \"x\": Unknown asset type: FOO"},
        PreloadFailure{"Template", R"({"id": "x", "path": "data/text.dat", "type": "TEMPLATE", "preload": true})",
                       "Error loading asset \"x\": Not sure how to get template: x"},
        PreloadFailure{"PictureThatDoesNotDecode",
                       R"({"id": "x", "path": "data/text.dat", "type": "IMAGE", "preload": true})",
                       "Error loading asset \"x\""}),
    casenames::ByName());

TEST_F(LibraryLoadTest, LibraryTypeMakesTheRegisteredClassWithItsArguments) {
  class CountingLibrary : public AssetLibrary {
   public:
    explicit CountingLibrary(std::vector<String> args) : args(std::move(args)) {}
    std::vector<String> args;
  };
  // The factory is looked up by the manifest's libraryType and handed libraryArgs in their order;
  // it must return the library object that the loader then fills.
  LibraryTypes::registerType(u"test.CountingLibrary",
                             [](const std::vector<String>& args) { return std::make_shared<CountingLibrary>(args); });
  write("manifest/default.json", R"({"libraryType": "test.CountingLibrary", "libraryArgs": ["desc.json", "id"],
                                     "assets": [{"id": "a", "path": "a", "type": "TEXT"}]})");
  Assets::libraryPaths()[u"default"] = u"./manifest/default.json";
  // loadFailure reports "completed" when the load succeeds.
  EXPECT_EQ(loadFailure(u"default"), "completed");
  auto library = std::dynamic_pointer_cast<CountingLibrary>(Assets::getLibrary(u"default"));
  ASSERT_TRUE(library);
  EXPECT_EQ(library->args, (std::vector<String>{u"desc.json", u"id"}));
  // Asset a is not a preload entry and its file is absent, yet it is listed, because entries are
  // copied from the manifest whether or not they preload.
  EXPECT_TRUE(library->exists(u"a", AssetTypes::TEXT));  // entries filled from the manifest
}

TEST_F(LibraryLoadTest, UnknownLibraryTypeWarnsAndFails) {
  write("manifest/default.json", R"({"libraryType": "no.Such", "assets": []})");
  Assets::libraryPaths()[u"default"] = u"./manifest/default.json";
  tracelines::TraceCapture traces;
  const std::string outcome = loadFailure(u"default");
  // The warning is traced before the load fails, and only once.
  EXPECT_EQ(traces.text(), "[AssetLibrary] WARNING: Could not find library type: no.Such\n");
  EXPECT_EQ(outcome, "Cannot open library \"default\"");
}

TEST_F(LibraryLoadTest, BundlePathsGoThroughTheBundleReader) {
  write("lib/loading.zip", "ZIP!");
  Assets::bundlePaths()[u"loading"] = u"./lib/loading.zip";
  // Broken and Empty share the real archive so that their outcome is decided by the reader, not by
  // the file.
  Assets::bundlePaths()[u"Broken"] = u"./lib/loading.zip";
  Assets::bundlePaths()[u"Empty"] = u"./lib/loading.zip";
  Assets::bundlePaths()[u"Missing"] = u"./lib/Missing.zip";
  // With no bundle reader set, even an existing archive cannot be opened.
  EXPECT_EQ(loadFailure(u"loading"), "Cannot load bundle for library \"loading\"");  // no reader yet

  std::vector<std::string> seen;
  Assets::setBundleReader([&](const String& name, const Bytes& archive) -> std::shared_ptr<AssetLibrary> {
    seen.push_back(toUtf8(name) + "=" + std::string(archive.begin(), archive.end()));
    // An Error thrown by the reader becomes the load's error text unchanged.
    if (name == u"Broken") throw Error(u"Cannot load bundle for library \"Broken\"");
    // A null library from the reader fails with the generic "Cannot open library" text.
    if (name == u"Empty") return nullptr;
    auto library = std::make_shared<AssetLibrary>();
    library->setEntry(u"description.json", entryOf(AssetTypes::TEXT));
    library->cacheText(u"description.json", u"{}");
    return library;
  });
  EXPECT_EQ(loadFailure(u"loading"), "completed");
  // Assets of a named library are addressed as name:id.
  EXPECT_EQ(Assets::getText(u"loading:description.json"), u"{}");
  EXPECT_EQ(loadFailure(u"Broken"), "Cannot load bundle for library \"Broken\"");
  EXPECT_EQ(loadFailure(u"Empty"), "Cannot open library \"Empty\"");
  // A bundle path whose file is missing fails before the reader is called, so seen lists only the
  // three archives that exist.
  EXPECT_EQ(loadFailure(u"Missing"), "There is no asset library with an ID of \"Missing\"");
  EXPECT_EQ(seen, (std::vector<std::string>{"loading=ZIP!", "Broken=ZIP!", "Empty=ZIP!"}));
}

TEST_F(LibraryLoadTest, ANameWithoutPathsIsTheManifestPath) {
  write("packs/extra.json", R"({"assets": [{"id": "t", "path": "t.txt", "type": "TEXT"}]})");
  write("packs/t.txt", "in packs");
  // With no mapping, the name itself is used as the manifest path, and asset paths are taken
  // relative to the manifest's folder.
  EXPECT_EQ(loadFailure(u"packs/extra.json"), "completed");
  // The whole path, including ".json", serves as the library prefix of the asset id.
  EXPECT_EQ(Assets::getText(u"packs/extra.json:t"), u"in packs");
}

TEST_F(LibraryLoadTest, ABundleFolderMeansItsLibraryJson) {
  write("packs/more.bundle/library.json", R"({"assets": [{"id": "t", "path": "t.txt", "type": "TEXT"}]})");
  write("packs/more.bundle/t.txt", "in bundle");
  // A backslash and a doubled trailing slash in the path still find library.json inside the
  // .bundle folder.
  Assets::libraryPaths()[u"more"] = u"packs\\more.bundle//";
  EXPECT_EQ(loadFailure(u"more"), "completed");
  EXPECT_EQ(Assets::getText(u"more:t"), u"in bundle");
}

TEST_F(LibraryLoadTest, ErrorsOfTheGamesHandlersAreNotSwallowed) {
  write("manifest/default.json", R"({"assets": []})");
  Assets::libraryPaths()[u"default"] = u"./manifest/default.json";
  bool failed = false;
  // The game's completion handler throws; the test checks that this is not treated as a load
  // failure.
  Assets::loadLibrary(u"default")
      .onComplete([](const std::shared_ptr<AssetLibrary>&) { throw Error("the game's own error"); })
      .onError([&](const Value&) { failed = true; });
  std::string escaped;
  try {
    runUntilIdle();
  } catch (const Error& error) {
    escaped = error.what();
  }
  // The exception leaves runUntilIdle unchanged instead of being caught by the loader.
  EXPECT_EQ(escaped, "the game's own error");
  // onError is not called, so the game's error is not reported as a failed load.
  EXPECT_FALSE(failed);
}

}  // namespace
}  // namespace platform
