/*
 * Tests readSerializedValue, which turns a compact tagged text into a Value: each value starts
 * with a one-letter tag, strings carry a length and are percent-decoded, and arrays and objects
 * end with h and g. Strings and containers are numbered in the order they are read, so later R and
 * r tags can refer back to them. The tests cover each tag, the exact error messages of the
 * grammar, key order in records and maps, and the bounds on nesting depth and on growth through
 * references.
 */
#include "platform/assets/SerializedValue.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/Error.hpp"
#include "tests/support/CaseNames.hpp"

namespace platform {
namespace {

// Converts the UTF-8 test text to a String before reading.
Value read(const char* text) { return readSerializedValue(fromUtf8(text)); }

// Returns the Error's message, or "no error" when the text reads without throwing.
std::string failure(const char* text) {
  try {
    read(text);
  } catch (const Error& error) {
    return error.what();
  }
  return "no error";
}

TEST(SerializedValueTest, ReadsTheOneEntryAssetList) {
  // String 0 is "id" and string 1 is "data/all.dat", so R1 gives path the same text as id. The
  // length 14 counts the encoded characters: 4 + 3 + 7 for "data", "%2F" and "all.dat".
  const Value list = read("aoy2:idy14:data%2Fall.daty4:pathR1y4:typey4:TEXTgh");
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["id"], "data/all.dat");
  EXPECT_EQ(list[0]["path"], "data/all.dat");
  EXPECT_EQ(list[0]["type"], "TEXT");
}

TEST(SerializedValueTest, ReadsScalars) {
  EXPECT_TRUE(read("n").is_null());
  EXPECT_EQ(read("t"), true);
  EXPECT_EQ(read("f"), false);
  EXPECT_EQ(read("z"), 0);
  EXPECT_EQ(read("i123"), 123);
  EXPECT_EQ(read("i-45"), -45);
  // An i with no digits after it reads as 0.
  EXPECT_EQ(read("i"), 0);
  EXPECT_DOUBLE_EQ(read("d1.5e2").get<double>(), 150.0);
  EXPECT_DOUBLE_EQ(read("d-0.25").get<double>(), -0.25);
  EXPECT_TRUE(std::isnan(read("k").get<double>()));
  EXPECT_EQ(read("m").get<double>(), -INFINITY);
  EXPECT_EQ(read("p").get<double>(), INFINITY);
}

TEST(SerializedValueTest, DecodesPercentsAndPlusesAsUtf8) {
  // The length 6 counts the encoded text "a%20b+", which decodes to the 4 characters "a b ".
  EXPECT_EQ(read("y6:a%20b+"), "a b ");
  EXPECT_EQ(read("y9:%E7%84%A1"), "\xE7\x84\xA1");  // 無
  EXPECT_EQ(read("y9:%e7%84%a1"), "\xE7\x84\xA1");
  // A digit that is not hexadecimal counts as 0.
  EXPECT_EQ(read("y3:%4g"), "@");
  // Fewer than two characters after the "%": the "%" stands.
  EXPECT_EQ(read("y2:a%"), "a%");
  EXPECT_EQ(read("y3:a%4"), "a%4");
}

TEST(SerializedValueTest, ArraysTakeRunsOfNones) {
  // u3 stands for three nulls in a row.
  const Value list = read("ai1u3i2h");
  EXPECT_EQ(list, Value::parse("[1, null, null, null, 2]"));
}

TEST(SerializedValueTest, TablesNumberStringsAndContainersInOrder) {
  // Strings 0 "a", 1 "b"; containers 0 the outer array, 1 the object.
  const Value list = read("ay1:aoy1:bR0gR1r1h");
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0], "a");
  EXPECT_EQ(list[1], Value::parse(R"({"b": "a"})"));
  EXPECT_EQ(list[2], "b");
  EXPECT_EQ(list[3], Value::parse(R"({"b": "a"})"));
  // A container that is still open reads as none.
  EXPECT_EQ(read("ar0h"), Value::parse("[null]"));
}

TEST(SerializedValueTest, ReadsTheOtherLetters) {
  EXPECT_EQ(read("by1:ai1h"), Value::parse(R"({"a": 1})"));
  // Integer keys are written after a ':' and come out as string keys of the object.
  EXPECT_EQ(read("q:1y1:a:2nh"), Value::parse(R"({"1": "a", "2": null})"));
  EXPECT_EQ(read("Mi1i2h"), Value::parse("[[1, 2]]"));
  EXPECT_EQ(read("li1tnh"), Value::parse("[1, true, null]"));
  EXPECT_EQ(read("v2024-01-02 03:04:05"), Value::parse(R"({"date": "2024-01-02 03:04:05"})"));
  EXPECT_EQ(read("v1000"), Value::parse(R"({"date": 1000})"));
  // The length 4 counts the encoded characters, which decode to the three bytes 1, 2 and 3.
  const Value bytes = read("s4:AQID");
  ASSERT_TRUE(bytes.is_binary());
  const std::vector<std::uint8_t> decoded(bytes.get_binary().begin(), bytes.get_binary().end());
  EXPECT_EQ(decoded, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(read("cy5:Pointy1:xi3g"), Value::parse(R"({"class": "Point", "fields": {"x": 3}})"));
  // The ":0" after the constructor name is the number of arguments.
  EXPECT_EQ(read("wy5:Colory3:Red:0"), Value::parse(R"({"enum": "Color", "constructor": "Red", "arguments": []})"));
  EXPECT_EQ(read("jy5:Color:2:1i7"), Value::parse(R"({"enum": "Color", "index": 2, "arguments": [7]})"));
  EXPECT_EQ(read("Cy3:Fooi1i2g"), Value::parse(R"({"class": "Foo", "custom": [1, 2]})"));
  EXPECT_EQ(read("Ay3:Foo"), Value::parse(R"({"classRef": "Foo"})"));
  EXPECT_EQ(read("By3:Bar"), Value::parse(R"({"enumRef": "Bar"})"));
  // The x tag throws the value it reads, here the string "oops", as the error message.
  EXPECT_EQ(failure("xy4:oops"), "oops");
}

struct FailureCase {
  const char* name;
  const char* text;
  const char* message;
};

class SerializedFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SerializedFailureTest, FailsWithTheGrammarsMessage) { EXPECT_EQ(failure(GetParam().text), GetParam().message); }

INSTANTIATE_TEST_SUITE_P(
    Grammar, SerializedFailureTest,
    ::testing::Values(FailureCase{"UnknownTag", "X", "Invalid char X at position 0"},
                      FailureCase{"UnknownTagInAnArray", "ai1Qh", "Invalid char Q at position 3"},
                      FailureCase{"Empty", "", "Invalid char  at position 0"},
                      FailureCase{"ArrayWithoutItsEnd", "ai1", "Invalid char  at position 3"},
                      FailureCase{"StringLengthWithoutColon", "y3abc", "Invalid string length"},
                      FailureCase{"StringLongerThanTheText", "y9:abc", "Invalid string length"},
                      FailureCase{"NegativeStringLength", "y-1:", "Invalid string length"},
                      FailureCase{"StringReferenceBeforeAnyString", "R0", "Invalid string reference"},
                      FailureCase{"StringReferencePastTheStrings", "ay1:aR1h", "Invalid string reference"},
                      FailureCase{"ReferenceBeforeAnyValue", "r0", "Invalid reference"},
                      FailureCase{"ReferencePastTheValuesRead", "ar1h", "Invalid reference"},
                      FailureCase{"ObjectKeyThatIsNoString", "oi1i2g", "Invalid object key"},
                      FailureCase{"ObjectWithoutItsEnd", "oy1:ai1", "Invalid object"},
                      FailureCase{"ObjectEndingAtOnce", "o", "Invalid object"}),
    casenames::ByName());

// Records and string- or integer-keyed maps keep the order of the text; a key
// given again keeps its first place and takes its last value.
struct RecordCase {
  const char* name;
  const char* text;
  const char* read;  // the value written out as JSON
};

void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

class SerializedRecordTest : public ::testing::TestWithParam<RecordCase> {};

// dump() is compared as text so that key order counts, which an equality of Values would not
// check.
TEST_P(SerializedRecordTest, KeepsTheTextsOrderAndTheLastValueOfARepeatedKey) {
  EXPECT_EQ(read(GetParam().text).dump(), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SerializedRecordTest,
    ::testing::Values(RecordCase{"UnsortedKeys", "oy1:zi1y1:yi2y1:xi3g", R"({"z":1,"y":2,"x":3})"},
                      RecordCase{"RepeatedByReference", "oy1:bi1y1:ai2R0i3g", R"({"b":3,"a":2})"},
                      RecordCase{"RepeatedInAStringMap", "by1:bi1y1:ai2R0zR1nh", R"({"b":0,"a":null})"},
                      RecordCase{"RepeatedInAnIntegerMap", "q:2i1:1i2:2i3h", R"({"2":3,"1":2})"},
                      RecordCase{"RepeatedRecordReplacedWhole", "oy1:xoy1:ki1gR0oy1:mi2gg", R"({"x":{"m":2}})"}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST(SerializedValueTest, NestingIsBounded) {
  const std::string deep(100000, 'a');
  // Too deep a nesting fails with the same message as an unknown tag, at position
  // maxSerializedDepth + 1.
  EXPECT_EQ(failure(deep.c_str()), "Invalid char a at position " + std::to_string(maxSerializedDepth + 1));
  // maxSerializedDepth nested arrays, each closed, still read.
  std::string fine(maxSerializedDepth, 'a');
  fine += std::string(maxSerializedDepth, 'h');
  EXPECT_NO_THROW(read(fine.c_str()));
}

TEST(SerializedValueTest, GrowthThroughReferencesIsBounded) {
  // Each array holds the previous one twice: 2^40 elements from 200 letters.
  std::string text = "aai1h";
  for (int i = 1; i <= 40; ++i) text += "ar" + std::to_string(i) + "r" + std::to_string(i) + "h";
  text += "h";
  EXPECT_EQ(failure(text.c_str()), "Serialized value too large");
  // A single run of nulls that long trips the same size bound.
  EXPECT_EQ(failure("au99999999999h"), "Serialized value too large");
}

}  // namespace
}  // namespace platform
