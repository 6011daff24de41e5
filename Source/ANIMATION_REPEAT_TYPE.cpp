/*
 * Converts between the repeat types and their names through one table of five pairs, searched in
 * order in both directions, so each name and its type are matched in one place.
 */
#include "ANIMATION_REPEAT_TYPE.hpp"

#include <array>
#include <utility>

#include "platform/core/Error.hpp"

namespace {

// Each type and each name appears once, so a search by name finds one type and a search by type
// finds one name.
const std::array<std::pair<const char16_t*, ANIMATION_REPEAT_TYPE>, 5> names{{
    {u"NONE", ANIMATION_REPEAT_TYPE::NONE},
    {u"RE_LOOP", ANIMATION_REPEAT_TYPE::RE_LOOP},
    {u"LOOP", ANIMATION_REPEAT_TYPE::LOOP},
    {u"RE_FIN", ANIMATION_REPEAT_TYPE::RE_FIN},
    {u"FIN", ANIMATION_REPEAT_TYPE::FIN},
}};

}  // namespace

ANIMATION_REPEAT_TYPE ANIMATION_REPEAT_TYPE_byName(const platform::String& name) {
  for (const auto& [text, type] : names) {
    if (name == text) return type;
  }
  throw platform::Error(u"Invalid enum arg count for ANIMATION_REPEAT_TYPE_obj." + name + u": expected 0, got -1");
}

platform::String ANIMATION_REPEAT_TYPE_name(ANIMATION_REPEAT_TYPE type) {
  for (const auto& [text, value] : names) {
    if (value == type) return text;
  }
  // Reached only by a value outside the five enumerators, such as one cast from an int.
  return u"NONE";
}
