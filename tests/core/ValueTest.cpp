#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Value.hpp"

using platform::Value;

namespace {
// The values as they come out of an information file.
Value json(const char* text) { return Value::parse(text); }
}  // namespace

TEST(ValueRules, IntegerRule) {
  struct Case {
    const char* value;
    int expected;
  };
  const Case cases[] = {
      {"null", 0},                             // "width": null is present and counts 0
      {"800.9", 800},                          // a fraction is cut toward zero
      {"-800.9", -800},     {"\"800\"", 800},  // a text is read as a decimal integer
      {"\"0x320\"", 0},                        // ... from its start: "0", then the x stops it
      {"\"  -12px\"", -12}, {"\"+7\"", 7},    {"\"abc\"", 0}, {"\"\"", 0},       {"600", 600},
      {"true", 1},          {"false", 0},     {"[800]", 0},   {"{\"a\": 1}", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::toInteger(json(c.value)), c.expected) << c.value;
}

TEST(ValueRules, ParsedIntegerRule) {
  struct Case {
    const char* value;
    std::optional<int> expected;
  };
  const Case cases[] = {
      {"\"0xFF0000\"", 16711680},  // "text_color" written as a text
      {"255", 255},
      {"\"#FF0000\"", std::nullopt},
      {"\"0XfF\"", 255},
      {"\"  -0x10\"", -16},
      {"\"12abc\"", 12},
      {"800.9", 800},  // through its text form "800.9"
      {"\"2147483647\"", 2147483647},
      {"\"2147483648\"", 2147483647},
      {"\"-2147483649\"", -2147483648},
      {"\"0xFFFFFFFF\"", 2147483647},
      {"\"99999999999999999999999\"", 2147483647},
      {"\"0x\"", 0},  // the prefix selects hexadecimal; no digit follows
      {"\"0xZZ\"", 0},
      {"\"x12\"", std::nullopt},
      {"\"-\"", std::nullopt},
      {"\"\"", std::nullopt},
      {"true", std::nullopt},  // "true" holds no digit
      {"null", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::toParsedInteger(json(c.value)), c.expected) << c.value;
}

TEST(ValueRules, TextFormAndTextRule) {
  struct Case {
    const char* value;
    const char16_t* text;
  };
  const Case cases[] = {
      {"null", u"null"},
      {"true", u"true"},
      {"false", u"false"},
      {"800", u"800"},
      {"800.0", u"800"},  // whole numbers without ".0"
      {"0.5", u"0.5"},
      {"\"tate\"", u"tate"},
      {"\"\\u7121\"", u"\u7121"},
      {"[1, \"a\", null]", u"[1,a,null]"},
      {"{\"a\": 1, \"b\": [2]}", u"{ a : 1, b : [2] }"},
      {"{}", u"{}"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::textForm(json(c.value)), c.text) << c.value;
  EXPECT_EQ(platform::toText(json("null")), std::nullopt);
  EXPECT_EQ(platform::toText(json("\"yoko\"")), u"yoko");
  EXPECT_EQ(platform::toText(json("24")), u"24");
}

TEST(ValueRules, NumberRule) {
  struct Case {
    const char* value;
    double expected;
  };
  const Case cases[] = {
      {"10", 10},      {"-2.5", -2.5}, {"\"12.5px\"", 12.5}, {"\" 3\"", 3}, {"\"1e2\"", 100}, {"\"abc\"", 0},
      {"\"0x10\"", 0}, {"\"inf\"", 0}, {"null", 0},          {"true", 1},   {"false", 0},     {"[1]", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::toNumber(json(c.value)), c.expected) << c.value;
}

TEST(ValueRules, NumberListRule) {
  using List = std::optional<std::vector<double>>;
  EXPECT_EQ(platform::toNumberList(json("[1, 1, 1]")), List({1, 1, 1}));  // three entries stay three
  EXPECT_EQ(platform::toNumberList(json("[1, null, \"0.5\", 2]")), List({1, 0, 0.5, 2}));
  EXPECT_EQ(platform::toNumberList(json("[]")), List(std::vector<double>{}));
  EXPECT_EQ(platform::toNumberList(json("\"abc\"")), std::nullopt);  // not a list: absent
  EXPECT_EQ(platform::toNumberList(json("null")), std::nullopt);
  EXPECT_EQ(platform::toNumberList(json("{\"0\": 1}")), std::nullopt);
}
