#include "platform/assets/AssetPath.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct ResolveCase {
  const char* path;
  const char* resolved;
};

class ResolveTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveTest, ResolvesAsManifestsExpect) {
  EXPECT_EQ(toUtf8(AssetPath::resolve(fromUtf8(GetParam().path))), GetParam().resolved);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ResolveTest,
    ::testing::Values(
        ResolveCase{"./manifest/..//data/all.dat", "./data/all.dat"},
        ResolveCase{"./manifest/../data/x", "./data/x"},
        ResolveCase{"a\\b//c", "a/b/c"},
        ResolveCase{"../../x", "../../x"},
        ResolveCase{"./../x", "x"},
        ResolveCase{"data/all.dat", "data/all.dat"},
        // One pass from left to right: three slashes become two.
        ResolveCase{"a///b", "a//b"},
        // "." survives only as the first segment.
        ResolveCase{"a/./b", "a/b"},
        ResolveCase{"./a/./b", "./a/b"},
        // ".." looks at the walked list's element at its own position less
        // one, not at the last element.
        ResolveCase{"../a/../../b", "b"},
        ResolveCase{"../../a/../b", "../../b"},
        ResolveCase{"a/../../b", "b"},
        // Empty segments are kept.
        ResolveCase{"./a/", "./a/"},
        // An address keeps the slashes of its scheme.
        ResolveCase{"http://host//a//b", "http://host/a/b"},
        ResolveCase{"https://host//a", "https://host/a"},
        ResolveCase{"http:", "http:"},
        ResolveCase{"xhttp://a", "xhttp:/a"},
        ResolveCase{"http\\\\host\\x", "http/host/x"}));

TEST(AssetPathTest, FolderIsEverythingBeforeTheLastSeparator) {
  EXPECT_EQ(AssetPath::folderOf(u"./manifest/default.json"), u"./manifest");
  EXPECT_EQ(AssetPath::folderOf(u"a\\b\\library.json"), u"a\\b");
  EXPECT_EQ(AssetPath::folderOf(u"default.json"), u"");
}

TEST(AssetPathTest, RootJoinsFolderAndRootPath) {
  EXPECT_EQ(AssetPath::combineRoot(u"./manifest", String(u"../")), u"./manifest/../");
  EXPECT_EQ(AssetPath::combineRoot(u"./manifest", std::nullopt), u"./manifest");
  EXPECT_EQ(AssetPath::combineRoot(u"./manifest", String()), u"./manifest");
  EXPECT_EQ(AssetPath::combineRoot(u"", String(u"lib")), u"lib");
  EXPECT_EQ(AssetPath::combineRoot(u"", std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace platform
