#include <gtest/gtest.h>

#include "platform/core/String.hpp"

using platform::fromUtf8;
using platform::toUtf8;

TEST(Utf8, RoundTripsJapaneseAndAstralText) {
  const std::string text = "へろー 無 \xF0\x9F\x8E\xB5";
  const platform::String units = fromUtf8(text);
  EXPECT_EQ(units.size(), 8u);  // the note is a surrogate pair
  EXPECT_EQ(toUtf8(units), text);
}

TEST(Utf8, LoneSurrogatesAndBadBytesBecomeReplacement) {
  EXPECT_EQ(toUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
  EXPECT_EQ(toUtf8(std::u16string(1, u'\xDC00') + u"a"), "\xEF\xBF\xBD" "a");
  EXPECT_EQ(fromUtf8("\xFF" "a"), u"\xFFFD" u"a");
  EXPECT_EQ(fromUtf8("\xE3\x81"), u"\xFFFD");  // truncated sequence
}
