/*
 * Checks the static path helpers of AssetPath: resolve, which normalises the separators and the
 * "." and ".." segments of a path built from a manifest's root, folderOf, which takes a file's
 * folder, and combineRoot, which joins a manifest's folder to its optional rootPath.
 */
#include "platform/assets/AssetPath.hpp"

#include <gtest/gtest.h>

#include "tests/support/CaseNames.hpp"

namespace platform {
namespace {

struct ResolveCase {
  const char* name;
  const char* path;
  const char* resolved;
};

class ResolveTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveTest, ResolvesAsManifestsExpect) {
  // Results are compared as UTF-8 so that a failing case prints readable text.
  EXPECT_EQ(toUtf8(AssetPath::resolve(fromUtf8(GetParam().path))), GetParam().resolved);
}

// Backslashes become slashes. A leading ".." with nothing before it is kept, as in "../../x", but
// one that follows a segment removes it, so in "./../x" even the dot goes and the result is "x".
INSTANTIATE_TEST_SUITE_P(
    Paths, ResolveTest,
    ::testing::Values(
        ResolveCase{"UpAndADoubleSlash", "./manifest/..//data/all.dat", "./data/all.dat"},
        ResolveCase{"UpFromTheManifestFolder", "./manifest/../data/x", "./data/x"},
        ResolveCase{"BackslashesAndADoubleSlash", "a\\b//c", "a/b/c"},
        ResolveCase{"UpTwiceAtTheStart", "../../x", "../../x"}, ResolveCase{"UpAfterTheDot", "./../x", "x"},
        ResolveCase{"PlainPath", "data/all.dat", "data/all.dat"},
        // One pass from left to right: three slashes become two.
        ResolveCase{"ThreeSlashes", "a///b", "a//b"},
        // "." survives only as the first segment.
        ResolveCase{"DotInside", "a/./b", "a/b"}, ResolveCase{"DotFirstAndInside", "./a/./b", "./a/b"},
        // ".." looks at the walked list's element at its own position less
        // one, not at the last element.
        ResolveCase{"UpLooksAtItsOwnPositionLessOne", "../a/../../b", "b"},
        ResolveCase{"UpAfterTwoUps", "../../a/../b", "../../b"}, ResolveCase{"UpPastTheStart", "a/../../b", "b"},
        // Empty segments are kept.
        ResolveCase{"EmptyLastSegment", "./a/", "./a/"},
        // An address keeps the slashes of its scheme.
        ResolveCase{"HttpAddress", "http://host//a//b", "http://host/a/b"},
        ResolveCase{"HttpsAddress", "https://host//a", "https://host/a"}, ResolveCase{"SchemeAlone", "http:", "http:"},
        ResolveCase{"OtherSchemeLosesASlash", "xhttp://a", "xhttp:/a"},
        ResolveCase{"SchemeWithBackslashes", "http\\\\host\\x", "http/host/x"}),
    casenames::ByName());

TEST(AssetPathTest, FolderIsEverythingBeforeTheLastSeparator) {
  EXPECT_EQ(AssetPath::folderOf(u"./manifest/default.json"), u"./manifest");
  // A backslash counts as a separator too, and the folder keeps the separators it had.
  EXPECT_EQ(AssetPath::folderOf(u"a\\b\\library.json"), u"a\\b");
  // With no separator at all, the folder is empty.
  EXPECT_EQ(AssetPath::folderOf(u"default.json"), u"");
}

TEST(AssetPathTest, RootJoinsFolderAndRootPath) {
  EXPECT_EQ(AssetPath::combineRoot(u"./manifest", String(u"../")), u"./manifest/../");
  EXPECT_EQ(AssetPath::combineRoot(u"./manifest", std::nullopt), u"./manifest");
  // An empty rootPath counts as none, so the result is the folder alone.
  EXPECT_EQ(AssetPath::combineRoot(u"./manifest", String()), u"./manifest");
  EXPECT_EQ(AssetPath::combineRoot(u"", String(u"lib")), u"lib");
  // Only when both the folder and the rootPath are empty or absent is the root itself absent; an
  // empty folder gives the rootPath with no leading slash.
  EXPECT_EQ(AssetPath::combineRoot(u"", std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace platform
