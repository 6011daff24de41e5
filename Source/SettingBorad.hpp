#pragma once
// A settings board: a panel picture with invisible option spots. A click on a
// spot stores that option as the board's current value of its setting,
// stamps the cursor picture over the chosen spot and reports the choice to
// Main.Setting. The layout comes from "data/settingBord<name>.dat" (setting
// key -> option -> spot {"x", "y", "width", "height"}), the panel from
// "settingBord<name>.png" and the cursor from "settingChoice<name>.png".
//
// Children, bottom to top: the shown board, then one button per spot, named
// key + "_" + option. Each board keeps its own values; nothing is saved.

#include <map>
#include <memory>
#include <optional>

#include "platform/core/String.hpp"
#include "platform/core/Value.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/events/MouseEvent.hpp"

class Main;

class SettingBorad : public platform::Sprite {
 public:
  // The owner gives the data folder and receives the choices; a board
  // without a name reads the files of the empty name. The offsets move the
  // shown board and its spots inside the sprite.
  explicit SettingBorad(Main* owner, const std::optional<platform::String>& boardName = std::nullopt, int xOffset = 0,
                        int yOffset = 0);

  // The listener of "click" on every spot.
  void clickButton(platform::MouseEvent& event);
  // Redraws the shown board from the clean panel and the current values.
  void settingShow();

  Main* myMain;
  // The shown board, the sprite's first child. (C++ does not let a data
  // member carry its class's own name, so it is SettingBorad_bitmap.)
  std::shared_ptr<platform::Bitmap> SettingBorad_bitmap;
  // The clean panel, never drawn on.
  std::shared_ptr<platform::BitmapData> SettingBorad_bitmapData;
  // The cursor, stamped whole at each current option.
  std::shared_ptr<platform::BitmapData> SettingCursol_bitmapData;
  platform::String MY_ID = u"SettingBorad";
  // The parsed layout: setting key -> option -> spot.
  platform::Value SettingInfo;
  // The board's current value of each setting; the starting values equal the
  // game's starting state.
  std::map<platform::String, int> AllSetting = {{u"e", 0}, {u"sound", 4}, {u"textSpeed", 3}};
  int xp = 0;
  int yp = 0;
};
