// A library bundle that is small as a file but whose entries inflate to far
// more than a game needs fails its load as any broken library does: the
// "!!! AnimeError : " trace, and the loading screen goes on waiting. It never
// takes the memory its entries claim, so it does so in a small address
// space.

#include <functional>
#include <string>

#include "PlayFixture.hpp"
#include "tests/bundle/ZipWriter.hpp"
#include "tests/support/MemoryLimitedRun.hpp"
#include "tools/content/GameBundles.hpp"

namespace {

using e2e::PlayTest;
using zarvo_test::ZipWriter;

// The game's stage bundle with the description and the asset list of the
// case: each gets the pictures after them.
platform::Bytes stageBundle(const std::function<void(ZipWriter&, const content::Bundle&)>& listAndDescription) {
  const content::Bundle stage = content::gameStageBundle(content::plainBundlePictures());
  ZipWriter zip;
  listAndDescription(zip, stage);
  for (const auto& [path, bytes] : stage.pictures) zip.add({.name = path, .data = bytes, .deflated = true});
  return zip.centralDirectory().bytes();
}

std::string assetList(const content::Bundle& stage) {
  return stage.assetList().text(content::AssetListForm::jsonArray);
}

struct HugeCase {
  const char* name;
  std::function<void(ZipWriter&, const content::Bundle&)> listAndDescription;
  std::uint64_t addressSpace = 500'000ull << 10;  // the game plays in far less
};

void PrintTo(const HugeCase& c, std::ostream* out) { *out << c.name; }

class HugeBundleEntries : public PlayTest, public ::testing::WithParamInterface<HugeCase> {};

TEST_P(HugeBundleEntries, FailTheLibraryLoadOnTheLoadingScreen) {
  if (const std::string missing = testsystem::memoryLimitedRunMissing(); !missing.empty()) GTEST_SKIP() << missing;
  content::WorkingFolder folder(game());
  content::writeMinimalGame(folder);
  const platform::Bytes bundle = stageBundle(GetParam().listAndDescription);
  ASSERT_LT(bundle.size(), 2u << 20);
  folder.bundleBytes("GameStage", bundle);

  const testsystem::LimitedRun run =
      testsystem::runWithMemoryLimit(GetParam().addressSpace, ZARVO_PLAY, {"--passes", "90"}, game(), dir());
  e2e::PlayResult result;
  result.out = run.out;
  result.err = run.err;
  ASSERT_EQ(run.code, 0) << result.err;
  EXPECT_TRUE(result.traced(" next loading ... >GameStage"));
  EXPECT_TRUE(result.traced("!!! AnimeError : null")) << result.out;
  EXPECT_EQ(result.count("!!! AnimeCompelete !!!"), 0);
  EXPECT_FALSE(result.traced(" next loading ... >QuestButton"));
  EXPECT_FALSE(result.traced("[init]"));
  const auto messages = result.messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "current:1") << "the loading screen waits on";
}

INSTANTIATE_TEST_SUITE_P(
    Bundles, HugeBundleEntries,
    ::testing::Values(
        // 900 MiB of valid JSON: the description followed by spaces.
        HugeCase{"descriptionOf900MiB",
                 [](ZipWriter& zip, const content::Bundle& stage) {
                   zip.add({.name = "library.json", .data = zarvo_test::bytesOf(assetList(stage))});
                   zip.addLong(stage.descriptionPath, stage.library.description().dump(), " ", 900u << 20);
                 }},
        // Larger than any real description, small enough to be read whole.
        HugeCase{"descriptionOf32MiB",
                 [](ZipWriter& zip, const content::Bundle& stage) {
                   zip.add({.name = "library.json", .data = zarvo_test::bytesOf(assetList(stage))});
                   zip.addLong(stage.descriptionPath, stage.library.description().dump(), " ", 32u << 20);
                 }},
        HugeCase{"assetListOf900MiBOfZeros",
                 [](ZipWriter& zip, const content::Bundle& stage) {
                   zip.addLong("library.json", "", std::string(1, '\0'), 900u << 20);
                   zip.add({.name = stage.descriptionPath,
                            .data = zarvo_test::bytesOf(stage.library.description().dump()),
                            .deflated = true});
                 }},
        // Within the limit of a description, but its parse needs more memory
        // than is left: that too fails the load, not the game.
        HugeCase{"descriptionTooLargeForTheMemoryLeft",
                 [](ZipWriter& zip, const content::Bundle& stage) {
                   zip.add({.name = "library.json", .data = zarvo_test::bytesOf(assetList(stage))});
                   // The description with a key of a long list of numbers,
                   // 16 MiB in all: a few hundred megabytes once parsed.
                   std::string head = stage.library.description().dump();
                   head.pop_back();
                   head += R"(, "unread": [)";
                   const auto count = static_cast<std::uint32_t>(((16u << 20) - head.size() - 3) / 2);
                   zip.addLong(stage.descriptionPath, head, "0,", count, "0]}");
                 },
                 250'000ull << 10}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
