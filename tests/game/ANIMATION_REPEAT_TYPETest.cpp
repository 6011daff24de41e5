// Repeat types made by name, as the information file gives them.
#include <gtest/gtest.h>

#include "ANIMATION_REPEAT_TYPE.hpp"
#include "platform/core/Error.hpp"

// Each of the five names must give its type through ANIMATION_REPEAT_TYPE_byName, and the type
// must give back the very same name through ANIMATION_REPEAT_TYPE_name, so the two lookups stay
// inverse.
TEST(ANIMATION_REPEAT_TYPE, EveryNameGivesItsTypeAndBack) {
  const std::pair<const char16_t*, ANIMATION_REPEAT_TYPE> cases[] = {{u"NONE", ANIMATION_REPEAT_TYPE::NONE},
                                                                     {u"RE_LOOP", ANIMATION_REPEAT_TYPE::RE_LOOP},
                                                                     {u"LOOP", ANIMATION_REPEAT_TYPE::LOOP},
                                                                     {u"RE_FIN", ANIMATION_REPEAT_TYPE::RE_FIN},
                                                                     {u"FIN", ANIMATION_REPEAT_TYPE::FIN}};
  for (const auto& [name, type] : cases) {
    EXPECT_EQ(ANIMATION_REPEAT_TYPE_byName(name), type);
    EXPECT_EQ(ANIMATION_REPEAT_TYPE_name(type), name);
  }
}

TEST(ANIMATION_REPEAT_TYPE, AnyOtherNameRaisesTheEnumerationError) {
  // Lower case, a trailing space, the empty string and a digit must all be rejected, so the match
  // is exact and case-sensitive.
  for (const platform::String name : {u"loop", u"LOOP ", u"", u"0"}) {
    try {
      ANIMATION_REPEAT_TYPE_byName(name);
      // Reached only when byName returns instead of throwing.
      ADD_FAILURE() << "no error for " << platform::toUtf8(name);
    } catch (const platform::Error& error) {
      // The message carries the rejected name after the type's name, and the text must match word
      // for word.
      EXPECT_EQ(error.text(),
                u"Invalid enum arg count for ANIMATION_REPEAT_TYPE_obj." + name + u": expected 0, got -1");
    }
  }
}
