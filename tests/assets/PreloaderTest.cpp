/*
 * Tests Preloader, which loads a list of library names through Assets and combines their progress
 * into one sum before reporting completion or the first failure. SetUp gives it a bundle library
 * "loading", whose reader returns one preload entry of size 100, and a manifest library "default"
 * with preload sizes 300 and 200. "loading" is added twice to show that a repeated name is loaded
 * only once. Progress and completion are recorded as strings in events_ so their order can be
 * checked.
 */
#include "platform/assets/Preloader.hpp"

#include "AssetFixture.hpp"
#include "platform/assets/AssetTypes.hpp"

namespace platform {
namespace {

class PreloaderTest : public AssetFolder {
 protected:
  void SetUp() override {
    AssetFolder::SetUp();
    write("lib/loading.zip", "ZIP");
    write("data/info.dat", "info");
    write("data/all.dat", "story");
    write("manifest/default.json", R"({"rootPath": "../", "assets": [
        {"id": "data/info.dat", "path": "data/info.dat", "type": "TEXT", "preload": true, "size": 300},
        {"id": "data/all.dat", "path": "data/all.dat", "type": "TEXT", "preload": true, "size": 200}]})");
    Assets::bundlePaths()[u"loading"] = u"./lib/loading.zip";
    Assets::libraryPaths()[u"default"] = u"./manifest/default.json";
    Assets::setBundleReader([](const String&, const Bytes&) {
      auto library = std::make_shared<AssetLibrary>();
      library->setEntry(u"description", entryOf(AssetTypes::TEXT, 100, true));
      library->cacheText(u"description", u"{}");
      return library;
    });
    preloader_.addLibraryName(u"loading");
    preloader_.addLibraryName(u"default");
    // A repeated name is loaded once: the final total is 100 + 300 + 200 = 600, not 700.
    preloader_.addLibraryName(u"loading");
    preloader_.onProgress([this](std::int64_t loaded, std::int64_t total) {
      events_.push_back(std::to_string(loaded) + "/" + std::to_string(total));
    });
    preloader_.onComplete([this] { events_.push_back("complete"); });
  }

  Preloader preloader_;
  std::vector<std::string> events_;
};

TEST_F(PreloaderTest, LoadsBothLibrariesWithTheirPreloadedAssets) {
  preloader_.load();
  // load only starts the work; no progress or completion is reported until passes run.
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(Assets::preloading());
  runUntilIdle();
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(events_.back(), "complete");
  // The summed sizes end at 100 (the bundle's description) + 500.
  EXPECT_EQ(events_[events_.size() - 2], "600/600");
  // Each progress entry from index 1 is compared with the one before; the last element,
  // "complete", is skipped, and stoll reads the loaded part before the "/".
  for (size_t i = 1; i + 1 < events_.size(); ++i) {
    const auto loaded = std::stoll(events_[i]);
    EXPECT_GE(loaded, std::stoll(events_[i - 1])) << "progress never goes back";
  }
  EXPECT_TRUE(preloader_.isComplete());
  EXPECT_FALSE(Assets::preloading());
  // Preloaded text is kept in memory, so changing the file afterwards does not change what getText
  // returns.
  write("data/info.dat", "changed");
  EXPECT_EQ(Assets::getText(u"data/info.dat"), u"info");
  EXPECT_EQ(Assets::getText(u"loading:description"), u"{}");
}

TEST_F(PreloaderTest, AFailedLibraryFailsThePreloadWithItsText) {
  // Without its archive, "loading" fails as an unknown library.
  std::filesystem::remove(root_ / "lib/loading.zip");
  std::vector<std::string> errors;
  preloader_.onError([&](const Value& error) { errors.push_back(toUtf8(textForm(error))); });
  preloader_.load();
  runUntilIdle();
  EXPECT_EQ(errors, (std::vector<std::string>{"There is no asset library with an ID of \"loading\""}));
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "complete"), 0);
  EXPECT_TRUE(preloader_.hasFailed());
  // The preloader never finished, so lookups still say so.
  EXPECT_EQ(errorOf([] { Assets::getText(u"loading:x"); }),
            "[Assets] ERROR: There is no asset library named \"loading\", or it is not yet preloaded");
}

TEST_F(PreloaderTest, WithoutAnErrorHandlerTheFailureIsRaised) {
  // An empty manifest makes "default" fail to parse.
  write("manifest/default.json", "");
  preloader_.load();
  std::string raised;
  try {
    // With no onError handler set, the failure is thrown out of the pass loop instead of being
    // dropped.
    runUntilIdle();
  } catch (const Error& error) {
    raised = error.what();
  }
  EXPECT_EQ(raised, "Cannot parse asset manifest for library \"default\"");
}

TEST_F(PreloaderTest, NothingToLoadCompletesInTheNextPass) {
  Preloader empty;
  bool complete = false;
  empty.onComplete([&] { complete = true; });
  empty.load();
  // With no names, completion still waits for the next pass rather than firing inside load.
  EXPECT_FALSE(complete);
  runPass();
  EXPECT_TRUE(complete);
}

}  // namespace
}  // namespace platform
