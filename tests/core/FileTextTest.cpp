/*
 * Runs each case through both fileText overloads, one taking a std::string and one taking
 * platform::Bytes, and expects the same UTF-16 text from both. The cases check that only a single
 * leading UTF-8 byte order mark is dropped, that later marks stay as U+FEFF, and that invalid
 * bytes become U+FFFD.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/FileText.hpp"

namespace {

struct FileTextCase {
  std::string name;
  std::string bytes;
  std::u16string text;
};

class FileTextTest : public ::testing::TestWithParam<FileTextCase> {};

// One mark at the start is dropped; any other U+FEFF is text, and a broken
// mark is a broken sequence like any other.
TEST_P(FileTextTest, DropsOneLeadingByteOrderMark) {
  EXPECT_EQ(platform::fileText(GetParam().bytes), GetParam().text);
  // The same bytes are copied into platform::Bytes, so the second overload is held to the same
  // result as the string one.
  const platform::Bytes bytes(GetParam().bytes.begin(), GetParam().bytes.end());
  EXPECT_EQ(platform::fileText(bytes), GetParam().text);
}

// The third argument names each instance after its case, so a failure reports a name such as
// BrokenMark instead of an index. In BrokenMark, the two bytes of a cut-off mark give one U+FFFD
// before the x. A mark from another encoding is not recognised, and each of its two bytes gives
// its own U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Texts, FileTextTest,
    ::testing::Values(FileTextCase{"Plain", "{\"a\":1}", u"{\"a\":1}"},
                      FileTextCase{"Marked", "\xEF\xBB\xBF{\"a\":1}", u"{\"a\":1}"},
                      FileTextCase{"MarkedJapanese", "\xEF\xBB\xBF\xE3\x81\x82=1", u"\u3042=1"},
                      FileTextCase{"MarkAlone", "\xEF\xBB\xBF", u""}, FileTextCase{"Empty", "", u""},
                      FileTextCase{"TwoMarksKeepTheSecond", "\xEF\xBB\xBF\xEF\xBB\xBFx", u"\uFEFFx"},
                      FileTextCase{"MarkInsideIsText",
                                   "a&\xEF\xBB\xBF"
                                   "b",
                                   u"a&\uFEFFb"},
                      FileTextCase{"MarkAfterASpaceIsText", " \xEF\xBB\xBF", u" \uFEFF"},
                      FileTextCase{"BrokenMark",
                                   "\xEF\xBB"
                                   "x",
                                   u"\uFFFDx"},
                      FileTextCase{"UnicodeMarkOfAnotherEncoding", "\xFF\xFE{", u"\uFFFD\uFFFD{"}),
    [](const ::testing::TestParamInfo<FileTextCase>& info) { return info.param.name; });

}  // namespace
