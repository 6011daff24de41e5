/*
 * Reads a settings board's JSON layout into a flat list of spots, and maps a clicked button's name
 * back to a setting key and value. members and member treat anything but a record as empty,
 * spotNumber reads one field through member, and spots walks two levels of members to fill each
 * Spot in file order.
 */
#include "BoardLayout.hpp"

#include "platform/core/Json.hpp"

#include "MyEtc.hpp"

using platform::String;
using platform::Value;

Value BoardLayout::parse(const String& text) { return platform::parseJson(text); }

std::vector<std::pair<String, const Value*>> BoardLayout::members(const Value& record) {
  std::vector<std::pair<String, const Value*>> found;
  if (!record.is_object()) return found;
  // The pointers refer into record itself, so they stay valid only as long as record does.
  for (const auto& [name, value] : record.items()) found.emplace_back(platform::fromUtf8(name), &value);
  return found;
}

const Value* BoardLayout::member(const Value& record, const String& name) {
  if (!record.is_object()) return nullptr;
  auto at = record.find(platform::toUtf8(name));
  return at == record.end() ? nullptr : &*at;
}

int BoardLayout::spotNumber(const Value& spot, const String& name, int whenMissing) {
  const Value* value = member(spot, name);
  if (!value) return whenMissing;
  // A present field without a readable integer gives 0, not whenMissing: "x": "left" puts the spot
  // at x 0.
  return platform::parseInteger(platform::textForm(*value)).value_or(0);
}

std::vector<BoardLayout::Spot> BoardLayout::spots(const Value& layout) {
  std::vector<Spot> found;
  for (const auto& [key, options] : members(layout)) {
    for (const auto& [option, spot] : members(*options)) {
      found.push_back({key, option, spotNumber(*spot, u"x", 0), spotNumber(*spot, u"y", 0),
                       spotNumber(*spot, u"width", defaultSpotWidth), spotNumber(*spot, u"height", defaultSpotHeight)});
    }
  }
  return found;
}

BoardLayout::Choice BoardLayout::choice(const String& buttonName) {
  const std::vector<String> pieces = MyEtc::TextSplit(buttonName, u"_");
  // "sound_3" gives {"sound", 3}, "sound" gives {"sound", 0}, and "a_b_2" reads only the second
  // piece "b", which has no digits, so it gives {"a", 0}.
  return {pieces[0], pieces.size() > 1 ? platform::parseInteger(pieces[1]).value_or(0) : 0};
}
