// Case names are what GoogleTest takes (letters and digits) and still read
// as the description they come from.
#include "tests/support/CaseNames.hpp"

#include <gtest/gtest.h>

namespace {

TEST(CaseNames, RunTheWordsOfADescriptionTogether) {
  EXPECT_EQ(casenames::fromWords("a run of characters inside the text"), "ARunOfCharactersInsideTheText");
  EXPECT_EQ(casenames::fromWords("BoxThatFails"), "BoxThatFails");  // a name already stays
  EXPECT_EQ(casenames::fromWords(">badend"), "Badend");
  EXPECT_EQ(casenames::fromWords("\":\" only matches the leading colon"), "OnlyMatchesTheLeadingColon");
  EXPECT_EQ(casenames::fromWords("a second-tier record without = tests null"), "ASecondTierRecordWithoutTestsNull");
  EXPECT_EQ(casenames::fromWords("No Such Family"), "NoSuchFamily");
  EXPECT_EQ(casenames::fromWords("8px reads 8"), "8pxReads8");
  EXPECT_EQ(casenames::fromWords("\xE7\x84\xA1 answer"), "Answer");  // only ASCII letters and digits
}

TEST(CaseNames, SpellTheSignOfANumber) {
  EXPECT_EQ(casenames::number(0), "0");
  EXPECT_EQ(casenames::number(200), "200");
  EXPECT_EQ(casenames::number(-100), "Minus100");
}

}  // namespace
