/*
 * Checks how AssetManifest::parse reads a manifest's JSON text: the library fields, the asset list
 * in its two forms, and which entries and fields survive odd input. The folder passed in is joined
 * to "rootPath", so the root is a path relative to where the manifest lies. An empty text gives no
 * manifest, while malformed JSON or a malformed serialized list throws Error with the reader's
 * message.
 */
#include "platform/assets/AssetManifest.hpp"

#include <gtest/gtest.h>

#include "platform/core/Error.hpp"
#include "tests/support/CaseNames.hpp"

namespace platform {
namespace {

// Wraps the parse so a test can read fields directly: an empty optional becomes a
// std::runtime_error, so a missing manifest fails the test at once.
AssetManifest parse(const std::string& json, const String& folder = u"./manifest") {
  auto manifest = AssetManifest::parse(fromUtf8(json), folder);
  if (!manifest) throw std::runtime_error("no manifest");
  return *manifest;
}

// The asset list in its serialized string form; the version test expects it to give one entry with
// id "data/all.dat" and type "TEXT", the same entry as the JSON array there.
constexpr const char* serializedList = "aoy2:idy14:data%2Fall.daty4:pathR1y4:typey4:TEXTgh";

TEST(AssetManifestTest, ReadsTheLibraryFields) {
  const AssetManifest manifest = parse(R"({"name": "default", "libraryType": "Lib", "libraryArgs": ["a", "b"],
                                           "rootPath": "../", "assets": [], "other": 1})");
  EXPECT_EQ(manifest.name, u"default");
  EXPECT_EQ(manifest.libraryType, u"Lib");
  EXPECT_EQ(manifest.libraryArgs, (std::vector<String>{u"a", u"b"}));
  // rootPath is appended to the folder with a slash and left unresolved, so the "../" stays in the
  // root.
  EXPECT_EQ(manifest.rootPath, u"./manifest/../");
  // No "version" key is given in this manifest, yet the field reads 2.
  EXPECT_EQ(manifest.version, 2);
  EXPECT_TRUE(manifest.assets.empty());
}

TEST(AssetManifestTest, AbsentFieldsStayAbsent) {
  // With an empty folder and no "rootPath", the root stays absent rather than becoming an empty
  // string.
  const AssetManifest manifest = parse(R"({"assets": []})", u"");
  EXPECT_FALSE(manifest.name);
  EXPECT_FALSE(manifest.libraryType);
  EXPECT_TRUE(manifest.libraryArgs.empty());
  EXPECT_FALSE(manifest.rootPath);
}

TEST(AssetManifestTest, EmptyTextGivesNoManifest) { EXPECT_FALSE(AssetManifest::parse(u"", u"./manifest")); }

TEST(AssetManifestTest, BadJsonFailsWithTheReadersText) {
  try {
    parse("{\"assets\": [}");
    FAIL() << "no error";
  } catch (const Error& error) {
    // The position is zero-based in the JSON text: index 12 is the '}' right after '[', and the
    // message gives that character by its code.
    EXPECT_EQ(std::string(error.what()), "Invalid char 125 at position 12");
  }
}

struct VersionCase {
  const char* name;
  const char* version;  // JSON text of "version", or empty for none
  bool serialized;
};

class VersionRuleTest : public ::testing::TestWithParam<VersionCase> {};

// With "version" at most 2 the list is a serialized string; otherwise a JSON
// array. Each case gives both forms: only the right one yields the entry.
TEST_P(VersionRuleTest, PicksTheFormOfTheAssetList) {
  // An empty version text leaves the key out entirely, which is the "None" case; otherwise "2.5",
  // for example, gives {"version": 2.5, "assets": ...}.
  const std::string version = *GetParam().version ? std::string(R"("version": )") + GetParam().version + ", " : "";
  const AssetManifest fromString = parse("{" + version + R"("assets": ")" + serializedList + R"("})");
  const AssetManifest fromArray =
      parse("{" + version + R"("assets": [{"id": "data/all.dat", "path": "data/all.dat", "type": "TEXT"}]})");
  // A string list under a version above 2, or under no version, gives no entries rather than an
  // error.
  EXPECT_EQ(fromString.assets.size(), GetParam().serialized ? 1u : 0u);
  EXPECT_EQ(fromArray.assets.size(), 1u);  // an array stands in either case
  const AssetManifest& used = GetParam().serialized ? fromString : fromArray;
  ASSERT_EQ(used.assets.size(), 1u);
  EXPECT_EQ(used.assets[0].id, u"data/all.dat");
  EXPECT_EQ(used.assets[0].type, u"TEXT");
}

// The rule is numeric: 2.0 and -5 count as at most 2, while null, the string "2" and an absent key
// all fall to the array form.
INSTANTIATE_TEST_SUITE_P(Versions, VersionRuleTest,
                         ::testing::Values(VersionCase{"One", "1", true}, VersionCase{"Two", "2", true},
                                           VersionCase{"TwoPointZero", "2.0", true},
                                           VersionCase{"MinusFive", "-5", true}, VersionCase{"Three", "3", false},
                                           VersionCase{"TwoAndAHalf", "2.5", false}, VersionCase{"Null", "null", false},
                                           VersionCase{"TwoAsAString", "\"2\"", false}, VersionCase{"None", "", false}),
                         casenames::ByName());

TEST(AssetManifestTest, SerializedGrammarErrorsFailTheParse) {
  try {
    parse(R"({"version": 2, "assets": "aoy2:idQgh"})");
    FAIL() << "no error";
  } catch (const Error& error) {
    // Here the position counts within the serialized string, not within the JSON: 'Q' is its
    // eighth character, index 7.
    EXPECT_EQ(std::string(error.what()), "Invalid char Q at position 7");
  }
}

TEST(AssetManifestTest, EntriesKeepOnlyTheKeysTheyHave) {
  const AssetManifest manifest = parse(R"({"assets": [
      {"path": "a.txt", "size": "12", "preload": true, "pathGroup": ["a.ogg", "a.mp3"], "className": "C"},
      {"id": "b", "type": "IMAGE", "id2": 3, "size": null},
      7, "text", null]})");
  // Only the first two elements of the array are objects; 7, "text" and null are skipped without
  // an error.
  ASSERT_EQ(manifest.assets.size(), 2u);
  const ManifestEntry& a = manifest.assets[0];
  EXPECT_FALSE(a.id);
  // With no id, symbol() falls back to the path.
  EXPECT_EQ(a.symbol(), u"a.txt");
  // A "size" given as the string "12" still reads as the number 12, while "size": null in b leaves
  // the size absent.
  EXPECT_EQ(a.size, 12);
  EXPECT_EQ(a.preload, true);
  EXPECT_EQ(a.pathGroup, (std::vector<String>{u"a.ogg", u"a.mp3"}));
  EXPECT_EQ(a.className, u"C");
  EXPECT_FALSE(a.type);
  const ManifestEntry& b = manifest.assets[1];
  EXPECT_EQ(b.symbol(), u"b");
  EXPECT_FALSE(b.path);
  EXPECT_FALSE(b.size);
  EXPECT_FALSE(b.preload);
}

TEST(AssetManifestTest, OddShapesGiveNoEntries) {
  // A top-level array has no "assets" key, an object in place of the list is not an array, and
  // "i5" under version 2 is a serialized value that is not a list; each of the three gives an
  // empty list.
  EXPECT_TRUE(parse(R"([1, 2])").assets.empty());
  EXPECT_TRUE(parse(R"({"assets": {"id": "x"}})").assets.empty());
  EXPECT_TRUE(parse(R"({"version": 2, "assets": "i5"})").assets.empty());
}

}  // namespace
}  // namespace platform
