/*
 * Checks how a zip bundle becomes an asset library through BundleFixture: addBundle stores archive
 * bytes under a library name, load runs the load and returns either a library or an error message,
 * and Assets lookups then read entries as "name:id". The cases cover a clip library whose list
 * names its library type and arguments, plain archives with no list or no type, entries that begin
 * with a byte-order mark, the message of each failed load, and the size limits on inflated
 * entries. The parameterized suites share the fixture, and a TraceCapture is held wherever the
 * load's traces are not under test.
 */
#include "platform/bundle/BundleLibraryReader.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/assets/AssetTypes.hpp"
#include "platform/bundle/AnimateLibrary.hpp"
#include "platform/core/Error.hpp"
#include "tests/bundle/BundleFixture.hpp"
#include "tests/support/TraceLines.hpp"

namespace {

using namespace platform;
using zarvo_test::bytesOf;
using zarvo_test::clipBundle;
using zarvo_test::ZipWriter;

class BundleLibrary : public zarvo_test::BundleFixture {};

// The third clipBundle argument starts with a comma, so its two list items follow the items
// clipBundle writes itself. This test never writes the identifier "clip-id" that byIdentifier is
// asked for, so it comes from the list that clipBundle builds.
TEST_F(BundleLibrary, ClipLibraryReadsItsDescriptionAndAssetsByType) {
  addBundle(
      "stage",
      clipBundle(
          R"({"frameRate": 24, "root": 0, "symbols": [{"type": 5, "id": 1, "frames": [{}]}]})",
          {{.name = "data/a.bin", .data = bytesOf("raw")}, {.name = "data/t.txt", .data = bytesOf("\xE6\x96\x87")}},
          R"(, {"id": "bin", "path": "data/a.bin"}, {"path": "data/t.txt", "type": "TEXT", "preload": false})"));
  const auto result = load("stage");
  ASSERT_FALSE(result.error) << *result.error;
  ASSERT_TRUE(result.library);
  // A finished load registers the library under its bundle name, so the registry hands back the
  // same pointer that the result holds.
  EXPECT_EQ(Assets::getLibrary(u"stage"), result.library);
  EXPECT_TRUE(result.library->isLoaded());

  auto* clips = dynamic_cast<AnimateLibrary*>(result.library.get());
  ASSERT_NE(clips, nullptr);
  EXPECT_EQ(clips->frameRate(), 24);
  ASSERT_TRUE(clips->description()->root);
  // byIdentifier returns the library registered under the identifier from libraryArgs, and it is
  // the same object as the one the load produced.
  EXPECT_EQ(AnimateLibrary::byIdentifier(u"clip-id").get(), clips);

  // An entry without a type keeps its bytes as BINARY; a TEXT entry is text.
  EXPECT_EQ(*Assets::getBytes(u"stage:bin"), bytesOf("raw"));
  // The "bin" item gives no type, and its stored type is BINARY.
  EXPECT_EQ(Assets::getLibrary(u"stage")->entry(u"bin")->type, AssetTypes::BINARY);
  // The text entry is registered only as TEXT, so asking whether it exists as IMAGE fails.
  EXPECT_FALSE(Assets::exists(u"stage:data/t.txt", AssetTypes::IMAGE));
  EXPECT_EQ(*Assets::getText(u"stage:data/t.txt"), u"文");
  // An empty id after the colon names the library's root clip.
  EXPECT_TRUE(Assets::exists(u"stage:", AssetTypes::MOVIE_CLIP));
}

// The archive has one entry and no library.json, so the load still succeeds but yields a plain
// library whose entries are addressed by their paths.
TEST_F(BundleLibrary, ArchiveWithoutAssetListIsAPlainLibraryOfBinaries) {
  addBundle("plain", ZipWriter().add({.name = "a/b.txt", .data = bytesOf("hello")}).centralDirectory().bytes());
  const auto result = load("plain");
  ASSERT_TRUE(result.library);
  EXPECT_EQ(dynamic_cast<AnimateLibrary*>(result.library.get()), nullptr);
  EXPECT_EQ(*Assets::getText(u"plain:a/b.txt"), u"hello");  // a BINARY entry answers TEXT
  // A plain library has no root clip, so asking for "plain:" throws.
  EXPECT_THROW(Assets::getMovieClip(u"plain:"), Error);
}

// A list without libraryType still gives ids to entries, and the deflated t.txt is read through
// its id "t" rather than its path.
TEST_F(BundleLibrary, AssetListWithoutLibraryTypeIsAPlainLibrary) {
  addBundle("plain", ZipWriter()
                         .add({.name = "library.json",
                               .data = bytesOf(R"({"assets": [{"id": "t", "path": "t.txt", "type": "TEXT"}]})")})
                         .add({.name = "t.txt", .data = bytesOf("words"), .deflated = true})
                         .centralDirectory()
                         .bytes());
  const auto result = load("plain");
  ASSERT_TRUE(result.library);
  EXPECT_EQ(*Assets::getText(u"plain:t"), u"words");
}

// Windows editors begin a UTF-8 file with a byte-order mark: the asset
// list, the clip description and a text entry of a bundle read as the same
// entries without it.
struct MarkedEntryCase {
  // The name becomes the generated test name, and each flag says whether that entry is written
  // with the mark.
  std::string name;
  bool list, description, text;
};

// This lets gtest print a failing case by its name instead of dumping its bytes.
void PrintTo(const MarkedEntryCase& c, std::ostream* out) { *out << c.name; }

class BundleMarkedEntries : public zarvo_test::BundleFixture, public ::testing::WithParamInterface<MarkedEntryCase> {};

TEST_P(BundleMarkedEntries, ReadAsTheEntriesWithoutTheMark) {
  const MarkedEntryCase& c = GetParam();
  // With mark set, the three marker bytes are prepended, and the rest of the entry is identical to
  // the unmarked form.
  const auto marked = [](bool mark, const std::string& text) { return bytesOf((mark ? "\xEF\xBB\xBF" : "") + text); };
  ZipWriter zip;
  zip.add({.name = "library.json",
           .data = marked(c.list, R"({"name": "x", "libraryType": "swf.exporters.animate.AnimateLibrary",
               "libraryArgs": ["clips.json", "clip-id"], "assets": [
               {"id": "clips.json", "path": "clips.json", "type": "TEXT"},
               {"id": "t", "path": "t.txt", "type": "TEXT"}]})")});
  // The description is deflated, so its mark lies inside the compressed data and is only seen
  // after inflation.
  zip.add({.name = "clips.json",
           .data = marked(c.description,
                          R"({"frameRate": 24, "root": 0, "symbols": [{"type": 5, "id": 1, "frames": [{}]}]})"),
           .deflated = true});
  zip.add({.name = "t.txt", .data = marked(c.text, "e1=\xE6\x96\x87")});
  addBundle("stage", zip.centralDirectory().bytes());

  const auto result = load("stage");
  ASSERT_FALSE(result.error) << *result.error;
  auto* clips = dynamic_cast<AnimateLibrary*>(result.library.get());
  ASSERT_NE(clips, nullptr);
  EXPECT_EQ(clips->frameRate(), 24);
  EXPECT_TRUE(clips->description()->root);
  EXPECT_EQ(*Assets::getText(u"stage:t"), u"e1=文");
}

// Each entry is marked alone, then all three together. The last argument takes the case name as
// the test name.
INSTANTIATE_TEST_SUITE_P(Entries, BundleMarkedEntries,
                         ::testing::Values(MarkedEntryCase{"AssetList", true, false, false},
                                           MarkedEntryCase{"ClipDescription", false, true, false},
                                           MarkedEntryCase{"TextEntry", false, false, true},
                                           MarkedEntryCase{"Every", true, true, true}),
                         [](const ::testing::TestParamInfo<MarkedEntryCase>& info) { return info.param.name; });

// One case of a load that must fail: the archive written under "lib" and the exact error text
// expected.
struct BundleFailureCase {
  const char* label;
  platform::Bytes archive;  // empty: no file at all
  const char* message;
};

void PrintTo(const BundleFailureCase& c, std::ostream* out) { *out << c.label; }

class BundleLoadFailures : public zarvo_test::BundleFixture, public ::testing::WithParamInterface<BundleFailureCase> {};

TEST_P(BundleLoadFailures, FailTheLoadWithTheirMessage) {
  // An empty archive means no bundle is written at all. The bundle path is pointed at a file that
  // was never created, and the expected message is then the one for an unknown library.
  if (GetParam().archive.empty()) {
    Assets::bundlePaths()[u"lib"] = fromUtf8((folder_ / "missing.zip").string());
  } else {
    addBundle("lib", GetParam().archive);
  }
  // The TraceCapture keeps the failing load's trace output out of the test log.
  tracelines::TraceCapture quiet;  // the load's traces are not what this looks at
  const auto result = load("lib");
  ASSERT_TRUE(result.error);
  EXPECT_EQ(*result.error, GetParam().message);
}

// The list names a library type that has no registered reader. Both the failure case and
// UnregisteredLibraryTypeWarns use this archive.
const auto kOtherType =
    ZipWriter()
        .add({.name = "library.json", .data = bytesOf(R"({"libraryType": "some.OtherLibrary", "assets": []})")})
        .centralDirectory()
        .bytes();

// otherCompression writes method 12 and no central directory, and the message names the method
// number. An empty library.json and an unknown libraryType both end as "Cannot open library".
// descriptionNotInTheList names clips.json in libraryArgs but not in assets, so the TEXT lookup
// fails. In descriptionNotJson the parser reports the rejected character by its code and its
// zero-based offset: in {"symbols": ] the ] follows the colon and a space, at offset 12.
INSTANTIATE_TEST_SUITE_P(
    Messages, BundleLoadFailures,
    ::testing::Values(
        BundleFailureCase{"unreadableFile", {}, "There is no asset library with an ID of \"lib\""},
        BundleFailureCase{"notAnArchive", bytesOf("not a zip"), "Invalid Zip Data"},
        BundleFailureCase{"otherCompression",
                          ZipWriter().add({.name = "library.json", .data = bytesOf("{}"), .method = 12}).bytes(),
                          "Unsupported compression 12"},
        BundleFailureCase{"emptyAssetList",
                          ZipWriter().add({.name = "library.json", .data = {}}).centralDirectory().bytes(),
                          "Cannot open library \"lib\""},
        BundleFailureCase{"unregisteredLibraryType", kOtherType, "Cannot open library \"lib\""},
        BundleFailureCase{
            "descriptionNotInTheList",
            ZipWriter()
                .add({.name = "library.json", .data = bytesOf(R"({"libraryType": "swf.exporters.animate.AnimateLibrary",
                                  "libraryArgs": ["clips.json"], "assets": []})")})
                .centralDirectory()
                .bytes(),
            "There is no TEXT asset with an ID of \"clips.json\""},
        BundleFailureCase{"descriptionNotJson", zarvo_test::clipBundle("{\"symbols\": ]"),
                          "Invalid char 93 at position 12"}),
    [](const auto& info) { return std::string(info.param.label); });

// Each entry inflates to no more than the limit of its kind: a small
// archive may unpack to any size.
struct LimitCase {
  // The archive is built by a function, so the archives of more than 16 MiB are only made when
  // their own case runs, not when the suite is instantiated.
  const char* label;
  std::function<platform::Bytes()> archive;
  // An empty error means the load must succeed and leave a root clip.
  std::optional<std::string> error;  // none: the library loads
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.label; }

class EntriesAtTheirLimits : public zarvo_test::BundleFixture, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(EntriesAtTheirLimits, LoadOrFailNamingTheEntry) {
  addBundle("lib", GetParam().archive());
  tracelines::TraceCapture quiet;
  const auto result = load("lib");
  if (GetParam().error) {
    ASSERT_TRUE(result.error);
    EXPECT_EQ(*result.error, *GetParam().error);
  } else {
    EXPECT_FALSE(result.error) << *result.error;
    ASSERT_TRUE(result.library);
    EXPECT_TRUE(Assets::exists(u"lib:", AssetTypes::MOVIE_CLIP));
  }
}

// The limit is 16 << 20, which is 16,777,216 bytes, the 16 MiB named in the expected messages.
constexpr std::uint32_t kTextLimit = 16u << 20;
// The description has no frameRate, so only its size and root matter in these cases.
const std::string kDescription = R"({"root": 0, "symbols": [{"type": 5, "id": 1, "frames": [{}]}]})";
const std::string kClipList = R"({"libraryType": "swf.exporters.animate.AnimateLibrary", "libraryArgs": ["clips.json"],
  "assets": [{"id": "clips.json", "path": "clips.json", "type": "TEXT"}]})";

// A description padded with spaces to `size` bytes, deflated, in a bundle
// whose list gives it the type.
platform::Bytes paddedDescription(std::uint32_t size, const std::string& type = "TEXT") {
  std::string list = kClipList;
  // This swaps the quoted "TEXT", 6 characters with its quotes, for the quoted type. find locates
  // its only occurrence in kClipList.
  list.replace(list.find("\"TEXT\""), 6, "\"" + type + "\"");
  // addLong writes the description followed by spaces up to `size` bytes in all, so `size` must be
  // at least the description's length.
  return ZipWriter()
      .add({.name = "library.json", .data = bytesOf(list)})
      .addLong("clips.json", kDescription, " ", size - static_cast<std::uint32_t>(kDescription.size()))
      .centralDirectory()
      .bytes();
}

// Exactly 16 MiB loads, and one byte more fails. When the list types clips.json as BINARY, the
// failure is reported as a clip description instead of a bundle entry. The stored list is resized
// to the limit and then given one more space, so it is limit + 1 bytes without compression. The
// list of zeros reaches limit + 1 bytes through addLong with an empty prefix.
INSTANTIATE_TEST_SUITE_P(
    Limits, EntriesAtTheirLimits,
    ::testing::Values(
        LimitCase{"descriptionOfTheTextLimit", [] { return paddedDescription(kTextLimit); }, std::nullopt},
        LimitCase{"descriptionOverTheTextLimit", [] { return paddedDescription(kTextLimit + 1); },
                  "The bundle entry \"clips.json\" is larger than 16 MiB"},
        LimitCase{"binaryDescriptionOverTheTextLimit", [] { return paddedDescription(kTextLimit + 1, "BINARY"); },
                  "The clip description \"clips.json\" is larger than 16 MiB"},
        LimitCase{"storedAssetListOverItsLimit",
                  [] {
                    std::string list = kClipList;
                    list.resize(16u << 20, ' ');
                    list += ' ';
                    return ZipWriter()
                        .add({.name = "library.json", .data = bytesOf(list)})
                        .add({.name = "clips.json", .data = bytesOf(kDescription)})
                        .centralDirectory()
                        .bytes();
                  },
                  "The bundle entry \"library.json\" is larger than 16 MiB"},
        LimitCase{"assetListOfZerosOverItsLimit",
                  [] {
                    return ZipWriter()
                        .addLong("library.json", "", std::string(1, '\0'), (16u << 20) + 1)
                        .centralDirectory()
                        .bytes();
                  },
                  "The bundle entry \"library.json\" is larger than 16 MiB"},
        LimitCase{"damagedEntryTheListDoesNotName",
                  [] {
                    ZipWriter zip;
                    zip.add({.name = "library.json", .data = bytesOf(kClipList)})
                        .add({.name = "clips.json", .data = bytesOf(kDescription)});
                    // `at` is the offset where x's local header will begin.
                    const std::size_t at = zip.bytes().size();
                    zip.add({.name = "x", .data = bytesOf("words words words"), .deflated = true}).centralDirectory();
                    platform::Bytes bytes = zip.bytes();
                    // The zip format's fixed 30-byte local header plus the one-byte name "x" reach
                    // the first byte of x's deflated data. 0xFF sets both deflate block-type bits
                    // there. The load fails on this although the list never names x.
                    bytes[at + 30 + 1] = 0xFF;  // a reserved block type
                    return bytes;
                  },
                  "Invalid compressed data"}),
    [](const auto& info) { return std::string(info.param.label); });

// textOf runs the load and returns what it traced. The failing load still leaves a warning that
// names the type it could not find.
TEST_F(BundleLibrary, UnregisteredLibraryTypeWarns) {
  addBundle("lib", kOtherType);
  const std::string traces = tracelines::textOf([&] { load("lib"); });
  EXPECT_NE(traces.find("Could not find library type: some.OtherLibrary"), std::string::npos) << traces;
}

// Right after Assets::loadLibrary returns, the root clip cannot be had yet. The other tests get a
// finished load through the fixture's load.
TEST_F(BundleLibrary, ClipBeforeTheLoadHasRunIsNotThere) {
  addBundle("lib", clipBundle(R"({"root": 0, "symbols": [{"type": 5, "id": 1, "frames": [{}]}]})"));
  Assets::loadLibrary(u"lib");
  EXPECT_THROW(Assets::getMovieClip(u"lib:"), Error);  // not even registered yet
}

}  // namespace
