// The machine's fonts as the text engine finds them: on Linux through
// fontconfig, on Windows from the fonts folder. The test machines have
// DejaVu and Klee One (Debian's fonts-dejavu-core and fonts-klee; the
// Windows tests put the same files into Wine's fonts folder), so either way
// the generic families and the fallback for Japanese are these faces.

#include <gtest/gtest.h>

#include <string>

#include "platform/text/SystemFonts.hpp"
#include "tests/support/CaseNames.hpp"

namespace {

struct FamilyCase {
  const char* asked;
  const char* family;
};

class SystemFontFamilies : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(SystemFontFamilies, GiveTheMachinesFaceOfTheKind) {
  const auto face = platform::SystemFonts::family(GetParam().asked);
  ASSERT_NE(face, nullptr) << GetParam().asked;
  EXPECT_EQ(face->familyName(), GetParam().family) << GetParam().asked;
}

INSTANTIATE_TEST_SUITE_P(Generic, SystemFontFamilies,
                         ::testing::Values(FamilyCase{"_sans", "DejaVu Sans"}, FamilyCase{"", "DejaVu Sans"},
                                           FamilyCase{"_serif", "DejaVu Serif"},
                                           FamilyCase{"_typewriter", "DejaVu Sans Mono"},
                                           FamilyCase{"Klee One", "Klee One"},
                                           FamilyCase{"No Such Family", "DejaVu Sans"}),
                         [](const auto& info) {
                           return *info.param.asked ? casenames::fromWords(info.param.asked) : std::string("NoName");
                         });

TEST(SystemFontFallback, FindsAFaceForCharactersTheDefaultLacks) {
  const auto japanese = platform::SystemFonts::fallbackFor(U'\u3042');  // あ
  ASSERT_NE(japanese, nullptr);
  EXPECT_EQ(japanese->familyName(), "Klee One");
  EXPECT_NE(japanese->glyphIndex(U'\u3042'), 0u);
  const auto latin = platform::SystemFonts::fallbackFor(U'A');
  ASSERT_NE(latin, nullptr);
  EXPECT_EQ(latin->familyName(), "DejaVu Sans");
  EXPECT_EQ(platform::SystemFonts::fallbackFor(U'\U0010FFFD'), nullptr);  // private use: nobody has it
}

}  // namespace
