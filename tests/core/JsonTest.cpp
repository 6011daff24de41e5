/*
 * Tests parseJson, which reads UTF-16 text into a platform::Value, for both what it accepts and
 * the exact error text it throws. Accepted input keeps record keys in file order and reads plain
 * whole numbers as integers and all other numbers as doubles. A repeated key keeps its first place
 * but takes its last value. Rejected input throws platform::Error naming the offending UTF-16 code
 * unit as a decimal number and its index, or, for a bad number, the text from the number's start
 * to the fault. Nesting past maxJsonDepth fails the same way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Error.hpp"
#include "platform/core/Json.hpp"

using platform::parseJson;

namespace {
// Returns the thrown error's text as UTF-8, or "(no error)" when parsing succeeds, so input that
// wrongly parses shows up as a plain mismatch. Only platform::Error is caught, so any other
// exception still fails the test.
std::string failure(const std::u16string& text) {
  try {
    parseJson(text);
  } catch (const platform::Error& error) {
    return platform::toUtf8(error.text());
  }
  return "(no error)";
}
}  // namespace

TEST(Json, ReadsTheInformationFileShapes) {
  const platform::Value v = parseJson(
      u" {\"width\": 800, \"height\": 600.5, \"qst_type\": \"yoko\",\n"
      u"  \"image_lasttrans\": [1, 1, 1, 0, 0, 0, 0, 0], \"x\": null,"
      u"  \"t\": true, \"s\": \"\\u7121\\n\\\"\"} \r\n");
  ASSERT_TRUE(v.is_object());
  EXPECT_EQ(v["width"], 800);
  EXPECT_EQ(v["height"], 600.5);
  EXPECT_EQ(v["qst_type"], "yoko");
  EXPECT_EQ(v["image_lasttrans"].size(), 8u);
  EXPECT_TRUE(v.contains("x"));
  EXPECT_TRUE(v["x"].is_null());
  EXPECT_EQ(v["t"], true);
  EXPECT_EQ(v["s"], "\xE7\x84\xA1\n\"");
  EXPECT_EQ(v.begin().key(), "width");  // keys keep their order
  EXPECT_EQ(parseJson(u"[]"), platform::Value::array());
  // Minus, fraction and exponent together: -0.5 times ten is -5, and the result is read as a
  // double.
  EXPECT_EQ(parseJson(u"-0.5e1"), -5.0);
  EXPECT_EQ(parseJson(u"\"\""), "");
}

TEST(Json, FailuresNameTheCharacterCodeAndPosition) {
  struct Case {
    const char16_t* text;
    const char* error;
  };
  // Positions count UTF-16 code units from zero, and the char is the unit's numeric value, with 0
  // meaning the end of input. So "   " fails at 3, just past the spaces, and in {"a":1,} the brace
  // (125) at index 7 fails where a key was expected. Literals such as tru or nulL fail at their
  // first letter, not where they go wrong. Unclosed string carries no position.
  const Case cases[] = {
      {u"", "Invalid char 0 at position 0"},
      {u"   ", "Invalid char 0 at position 3"},
      {u"abc", "Invalid char 97 at position 0"},
      {u"{", "Invalid char 0 at position 1"},
      {u"{\"a\":1,}", "Invalid char 125 at position 7"},
      {u"{\"a\" 1}", "Invalid char 49 at position 5"},
      {u"{\"a\":1 \"b\":2}", "Invalid char 34 at position 7"},
      {u"[1 2]", "Invalid char 50 at position 3"},
      {u"[1,]", "Invalid char 93 at position 3"},
      {u"{} x", "Invalid char 120 at position 3"},
      {u"tru", "Invalid char 116 at position 0"},
      {u"nulL", "Invalid char 110 at position 0"},
      {u"\u7121", "Invalid char 28961 at position 0"},  // UTF-16 code units
      {u"\"\\q\"", "Invalid char 113 at position 2"},
      {u"\"abc", "Unclosed string"},
      {u"01", "Invalid number at position 0: 01"},
      {u"[-]", "Invalid number at position 1: -]"},
  };
  for (const Case& c : cases) EXPECT_EQ(failure(c.text), c.error) << platform::toUtf8(c.text);
}

TEST(Json, ReadsEveryNumberOfTheStandardGrammar) {
  struct Case {
    const char16_t* text;
    platform::Value value;
  };
  // Integer cases compare against integer Values and the rest against doubles. 9000000000000000
  // shows that a whole number beyond 32 bits still reads as an integer, while 0e5 reads as a
  // double even though it is whole.
  const Case cases[] = {
      {u"0", 0},
      {u"-0", 0},
      {u"7", 7},
      {u"-120", -120},
      {u"9000000000000000", 9000000000000000},
      {u"0.5", 0.5},
      {u"-0.25", -0.25},
      {u"10.0", 10.0},
      {u"0e5", 0.0},
      {u"0E+1", 0.0},
      {u"-0e1", -0.0},
      {u"0.0e1", 0.0},
      {u"0e-0", 0.0},
      {u"0E01", 0.0},
      {u"0.5e1", 5.0},
      {u"-0.5E-1", -0.05},
      {u"1e5", 100000.0},
      {u"25E+2", 2500.0},
      {u"2e-3", 0.002},
      {u"1.5e03", 1500.0},
      {u"[0e1,-0E-1]", platform::Value::array({0.0, -0.0})},
      {u"{\"a\":0e2}", platform::Value::object({{"a", 0.0}})},
  };
  for (const Case& c : cases) {
    const platform::Value read = parseJson(c.text);
    EXPECT_EQ(read, c.value) << platform::toUtf8(c.text);
    // Whole numbers without a point or exponent read as integers.
    EXPECT_EQ(read.is_number_integer(), c.value.is_number_integer()) << platform::toUtf8(c.text);
  }
  // Equality cannot tell -0.0 from 0.0, so the sign of -0e1 is checked directly. Plain -0, having
  // no exponent, is the integer 0 and carries no sign.
  EXPECT_TRUE(std::signbit(parseJson(u"-0e1").get<double>()));
}

TEST(Json, InvalidNumbersNameTheirPositionAndTextUpToTheFault) {
  struct Case {
    const char16_t* text;
    const char* error;
  };
  // The text after the colon runs from the number's first character through the one that broke it.
  // In 1.e5 the e right after the point is the fault, so the text is 1.e. Input that cannot start
  // a number, such as .5 or +1, is an invalid char instead. 0x1 ends its number after the 0, so
  // the x is the invalid char at 1.
  const Case cases[] = {
      {u"-", "Invalid number at position 0: -"},        {u"00", "Invalid number at position 0: 00"},
      {u"-01", "Invalid number at position 0: -01"},    {u"[1, 0.]", "Invalid number at position 4: 0.]"},
      {u"-0.", "Invalid number at position 0: -0."},    {u"0e", "Invalid number at position 0: 0e"},
      {u"0e+", "Invalid number at position 0: 0e+"},    {u"1e", "Invalid number at position 0: 1e"},
      {u"1.e5", "Invalid number at position 0: 1.e"},   {u"0.e1", "Invalid number at position 0: 0.e"},
      {u"1e5+3", "Invalid number at position 0: 1e5+"}, {u"1e+-2", "Invalid number at position 0: 1e+-"},
      {u"1.5.2", "Invalid number at position 0: 1.5."}, {u"1ee2", "Invalid number at position 0: 1ee"},
      {u"1-2", "Invalid number at position 0: 1-"},     {u"-.5", "Invalid number at position 0: -."},
      {u"--1", "Invalid number at position 0: --"},     {u"[-x]", "Invalid number at position 1: -x"},
      {u".5", "Invalid char 46 at position 0"},         {u"+1", "Invalid char 43 at position 0"},
      {u"0x1", "Invalid char 120 at position 1"},       {u"1 2", "Invalid char 50 at position 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(failure(c.text), c.error) << platform::toUtf8(c.text);
}

TEST(Json, DeepNestingFailsInsteadOfOverflowingTheStack) {
  // 100000 opening brackets go far past the limit. The error names the bracket at index
  // maxJsonDepth, the first one that would go deeper than allowed.
  const std::u16string deep(100000, u'[');
  EXPECT_EQ(failure(deep), "Invalid char 91 at position " + std::to_string(platform::maxJsonDepth));
  // Exactly maxJsonDepth levels, closed again, still parse, so the limit itself is allowed.
  std::u16string fine(platform::maxJsonDepth, u'[');
  fine += std::u16string(platform::maxJsonDepth, u']');
  EXPECT_NO_THROW(parseJson(fine));
}

namespace {

// A record's keys keep the order of the file; a key written again keeps its
// first place and takes its last value, whole (records are not merged).
struct RecordCase {
  const char* name;
  const char16_t* text;
  const char* read;  // the parsed value written out again
};

// Lets gtest print a case by its name instead of its raw pointer fields.
void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

class JsonRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(JsonRecordTest, KeepsTheFilesOrderAndTheLastValueOfARepeatedKey) {
  // dump() writes with no spaces and in stored order, so one text comparison checks both the key
  // order and the values.
  EXPECT_EQ(parseJson(GetParam().text).dump(), GetParam().read);
}

// In EscapedSpellingOfTheSameKey the escaped key reads as ab, so keys are compared after
// unescaping. RepeatedInsideARepeated shows that an inner record is deduplicated before it
// replaces the earlier one.
INSTANTIATE_TEST_SUITE_P(
    Keys, JsonRecordTest,
    ::testing::Values(
        RecordCase{"UnsortedKeys", u"{\"z\":0,\"y\":1,\"x\":2}", R"({"z":0,"y":1,"x":2})"},
        RecordCase{"RepeatedKey", u"{\"b\":1,\"a\":2,\"b\":3}", R"({"b":3,"a":2})"},
        RecordCase{"ThriceRepeated", u"{\"a\":1,\"b\":2,\"a\":3,\"c\":4,\"a\":5}", R"({"a":5,"b":2,"c":4})"},
        RecordCase{"RepeatedRecordReplacedWhole", u"{\"x\":{\"k\":1,\"n\":2},\"x\":{\"m\":3}}", R"({"x":{"m":3}})"},
        RecordCase{"RepeatedInsideARepeated", u"{\"x\":{\"k\":1,\"k\":2},\"y\":0,\"x\":{\"m\":3,\"m\":4}}",
                   R"({"x":{"m":4},"y":0})"},
        RecordCase{"RepeatedEmptyKey", u"{\"\":1,\"e\":[],\"\":null}", R"({"":null,"e":[]})"},
        RecordCase{"EscapedSpellingOfTheSameKey", u"{\"ab\":1,\"\\u0061b\":2}", R"({"ab":2})"},
        RecordCase{"RecordsInAList", u"[{\"a\":1,\"a\":2},{\"a\":3}]", R"([{"a":2},{"a":3}])"}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST(Json, AManyKeyRecordKeepsEveryKeyInOrder) {
  // Keys are written from k19999 down to k0, out of sorted order, and k7 is written again at the
  // end with -7. The result must hold 20000 keys in written order, with k7 in its first place but
  // holding the last value.
  std::u16string text = u"{";
  constexpr int keys = 20000;
  for (int i = keys - 1; i >= 0; --i)
    text += u"\"k" + platform::fromUtf8(std::to_string(i)) + u"\":" + platform::fromUtf8(std::to_string(i)) + u",";
  text += u"\"k7\":-7}";
  const platform::Value read = parseJson(text);
  ASSERT_EQ(read.size(), static_cast<size_t>(keys));
  int expected = keys - 1;
  for (const auto& [key, value] : read.items()) {
    ASSERT_EQ(key, "k" + std::to_string(expected));
    ASSERT_EQ(value, expected == 7 ? -7 : expected);
    --expected;
  }
  // Lookups by key still find every key.
  EXPECT_EQ(read.at("k0"), 0);
  // at() finds the replaced value, so lookup by key and iteration agree.
  EXPECT_EQ(read.at("k7"), -7);
}

}  // namespace
