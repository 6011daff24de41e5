#pragma once
// Names for the cases of a table (INSTANTIATE_TEST_SUITE_P), so that a
// failing case says what it is instead of "/3". GoogleTest takes letters,
// digits and underscores, and stops on a name given twice.
//
//   INSTANTIATE_TEST_SUITE_P(Tiers, TierTest, ::testing::ValuesIn(tierCases), casenames::ByWhat());
//     where each case has `const char* what = "second tier"`: .../SecondTier
//   [](const auto& info) { return "Step" + casenames::number(info.param.index); }
//     a case of numbers: Step3, StepMinus1

#include <cctype>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace casenames {

// The words of a description run together, each starting with a capital:
// "a run of characters" gives "ARunOfCharacters", ">badend" gives "Badend".
// Whatever is neither a letter nor a digit goes.
inline std::string fromWords(std::string_view words) {
  std::string name;
  bool wordStarts = true;
  for (const char c : words) {
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      wordStarts = true;
      continue;
    }
    name += wordStarts ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    wordStarts = false;
  }
  return name;
}

// A whole number as a name's part: "3", "Minus1".
inline std::string number(long long value) {
  return value < 0 ? "Minus" + std::to_string(-value) : std::to_string(value);
}

// Names each case by its `what`, a description.
struct ByWhat {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return fromWords(info.param.what);
  }
};

// Names each case by its `name`.
struct ByName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return fromWords(info.param.name);
  }
};

}  // namespace casenames
