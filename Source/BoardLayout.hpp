#pragma once
// The layout file of a settings board (data/settingBord<name>.dat) as the
// game reads it, in one place: SettingBorad builds its spots by these rules
// and the content builder checks an author's board by them.
//
// The text is one JSON value read by the game's JSON reader: setting key ->
// option -> spot {"x", "y", "width", "height"}, in the order the file gives
// them; anything but a record has no members. A spot's number is its text
// form read as an integer (missing: the default, present without digits: 0).
// A spot's button is named key + "_" + option; a click on it cuts the name
// at every "_" and chooses the integer at the start of the second piece (0
// without one) for the setting named by the first.

#include <optional>
#include <utility>
#include <vector>

#include "platform/core/String.hpp"
#include "platform/core/Value.hpp"

class BoardLayout {
 public:
  // Throws platform::Error with the JSON reader's text.
  static platform::Value parse(const platform::String& text);

  // The members of a record in file order; anything but a record has none.
  static std::vector<std::pair<platform::String, const platform::Value*>> members(const platform::Value& record);
  static const platform::Value* member(const platform::Value& record, const platform::String& name);
  static int spotNumber(const platform::Value& spot, const platform::String& name, int whenMissing);

  static constexpr int defaultSpotWidth = 18;
  static constexpr int defaultSpotHeight = 10;

  struct Spot {
    platform::String key, option;
    int x = 0, y = 0, width = defaultSpotWidth, height = defaultSpotHeight;
    // The button's name.
    platform::String name() const { return key + u"_" + option; }
  };
  // Every spot, setting by setting, in file order.
  static std::vector<Spot> spots(const platform::Value& layout);

  // What a click on the button of that name chooses.
  struct Choice {
    platform::String key;
    int value = 0;
  };
  static Choice choice(const platform::String& buttonName);
};
