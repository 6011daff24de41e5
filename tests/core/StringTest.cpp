/*
 * Tests the conversions between UTF-8 and UTF-16 strings, number and integer formatting, and
 * trimming. Conversions never fail. Each lone surrogate, bad byte, truncated or overlong sequence,
 * encoded surrogate, or value above U+10FFFF becomes one U+FFFD.
 */
#include <gtest/gtest.h>

#include <limits>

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
  // A high surrogate with nothing after it, and a low surrogate with no high surrogate before it,
  // each become the three-byte UTF-8 form of U+FFFD. The following a is kept.
  EXPECT_EQ(toUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
  EXPECT_EQ(toUtf8(std::u16string(1, u'\xDC00') + u"a"),
            "\xEF\xBF\xBD"
            "a");
  EXPECT_EQ(fromUtf8("\xFF"
                     "a"),
            u"\xFFFD"
            u"a");
  EXPECT_EQ(fromUtf8("\xE3\x81"), u"\xFFFD");  // truncated sequence
}

TEST(Utf8, OverlongAndSurrogateEncodingsBecomeReplacement) {
  EXPECT_EQ(fromUtf8("\xC0\xAF"), u"\xFFFD");          // overlong "/"
  EXPECT_EQ(fromUtf8("\xED\xA0\x80"), u"\xFFFD");      // an encoded surrogate
  EXPECT_EQ(fromUtf8("\xF4\x90\x80\x80"), u"\xFFFD");  // beyond U+10FFFF
  EXPECT_EQ(fromUtf8(""), u"");
}

TEST(NumberText, WholeNumbersWithoutFractionOthersShortest) {
  struct Case {
    double value;
    const char16_t* text;
  };
  // Whole values print with no fraction, at least up to 123456789012, while 1e21 switches to
  // exponent form. Fractions print in their shortest form, so 0.1 stays 0.1. NaN and the
  // infinities print as the words shown.
  const Case cases[] = {
      {0, u"0"},
      {800, u"800"},
      {-3, u"-3"},
      {800.9, u"800.9"},
      {0.1, u"0.1"},
      {-2.5, u"-2.5"},
      {123456789012.0, u"123456789012"},
      {1e21, u"1e+21"},
      {std::numeric_limits<double>::quiet_NaN(), u"NaN"},
      {std::numeric_limits<double>::infinity(), u"Infinity"},
      {-std::numeric_limits<double>::infinity(), u"-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::numberText(c.value), c.text) << c.value;
  // The lowest 32-bit value, whose size has no positive 32-bit counterpart, is written out in
  // full.
  EXPECT_EQ(platform::integerText(-2147483648LL), u"-2147483648");
}

TEST(Trim, CutsCharacters9To13And32AtBothEndsOnly) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  // Only tab, line feed, vertical tab, form feed, carriage return and space are cut. Runs of
  // spaces inside the text stay, and text made only of those characters trims to empty.
  const Case cases[] = {
      {u"  page one \r\n", u"page one"},
      {u"\t\v\f>bgm:song\n", u">bgm:song"},
      {u"a  b", u"a  b"},
      {u" \t\r\n ", u""},
      {u"", u""},
      {u"\u3000wide\u3000", u"\u3000wide\u3000"},  // the ideographic space stays
      {u"\u00A0x", u"\u00A0x"},                    // so does a no-break space
  };
  for (const Case& c : cases) EXPECT_EQ(platform::trim(c.in), c.out);
}
