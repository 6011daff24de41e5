/*
 * Reads the board's layout, panel and cursor through Main's data folder, draws a copy of the panel
 * and puts one button on each spot. Every redraw starts from the clean panel and stamps the cursor
 * at the spot of each setting's current value in AllSetting. A click parses the button's name into
 * key and value, stores it, redraws, then tells Main.
 */
#include "SettingBorad.hpp"

#include "platform/core/Json.hpp"
#include "platform/core/Trace.hpp"
#include "platform/assets/Assets.hpp"
#include "platform/display/SimpleButton.hpp"
#include "platform/geom/Point.hpp"

#include "BoardLayout.hpp"
#include "Main.hpp"
#include "MyEtc.hpp"
#include "SaveAndLoad.hpp"

using platform::String;
using platform::Value;

namespace {

// The looks of a spot: invisible until the pointer is over it.
constexpr uint32_t spotUpFill = 0x00FFCCCC;
constexpr uint32_t spotOverFill = 0xCCFFFFCC;
constexpr uint32_t spotDownFill = 0xCCFFCCFF;
// The hit state is fully opaque, so the whole spot rectangle takes the pointer even while the up
// state shows nothing.
constexpr uint32_t spotHitFill = 0xFF000000;

std::shared_ptr<platform::Bitmap> spotState(int width, int height, uint32_t fill) {
  return std::make_shared<platform::Bitmap>(std::make_shared<platform::BitmapData>(width, height, true, fill));
}

// Joins the pieces with commas inside brackets: "sound" and "4" give "[sound,4]".
String listText(const std::vector<String>& pieces) {
  String text = u"[";
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) text += u",";
    text += pieces[i];
  }
  return text + u"]";
}

}  // namespace

SettingBorad::SettingBorad(Main* owner, const std::optional<String>& boardName, int xOffset, int yOffset)
    : myMain(owner), xp(xOffset), yp(yOffset) {
  const String name = boardName.value_or(String());
  MY_ID = MY_ID + u"[" + name + u"]";

  const String layoutPath = myMain->getDataDir() + u"settingBord" + name + u".dat";
  SettingInfo = platform::whileReading(
      layoutPath, [&] { return BoardLayout::parse(platform::Assets::getText(layoutPath).value_or(String())); });
  SettingBorad_bitmapData = SaveAndLoad::getImage(myMain->getDataDir() + u"settingBord" + name + u".png");
  SettingCursol_bitmapData = SaveAndLoad::getImage(myMain->getDataDir() + u"settingChoice" + name + u".png");

  // The shown board is a clone, so stamping cursors never marks the clean panel that settingShow
  // copies from.
  SettingBorad_bitmap = std::make_shared<platform::Bitmap>(SettingBorad_bitmapData->clone());
  SettingBorad_bitmap->setX(xp);
  SettingBorad_bitmap->setY(yp);
  addChild(SettingBorad_bitmap);

  for (const BoardLayout::Spot& spot : BoardLayout::spots(SettingInfo)) {
    auto button = std::make_shared<platform::SimpleButton>(
        spotState(spot.width, spot.height, spotUpFill), spotState(spot.width, spot.height, spotOverFill),
        spotState(spot.width, spot.height, spotDownFill), spotState(spot.width, spot.height, spotHitFill));
    // Spot coordinates are panel coordinates shifted by the same offsets as the board.
    button->setX(spot.x + xp);
    button->setY(spot.y + yp);
    button->setName(spot.name());
    addChild(button);
    button->addEventListener(platform::MouseEvent::CLICK, this, &SettingBorad::clickButton);
  }
  // The first draw puts the cursor on each starting value.
  settingShow();
}

void SettingBorad::settingShow() {
  platform::BitmapData& shown = *SettingBorad_bitmap->bitmapData();
  shown.copyPixels(*SettingBorad_bitmapData, SettingBorad_bitmapData->rect(), platform::Point(0, 0));

  for (const auto& [key, options] : BoardLayout::members(SettingInfo)) {
    auto current = AllSetting.find(key);
    // A setting with no stored value looks up an option named "null".
    const String valueText = current == AllSetting.end() ? String(u"null") : platform::integerText(current->second);
    platform::Point place;
    // An option missing from the layout leaves the cursor at (0, 0) of the board.
    if (const Value* spot = BoardLayout::member(*options, valueText)) {
      place = platform::Point(BoardLayout::spotNumber(*spot, u"x", 0), BoardLayout::spotNumber(*spot, u"y", 0));
    }
    platform::trace(key + u":" + valueText + u":" + place.toString());
    // The cursor's own alpha is used and merged, so only its visible pixels cover the panel.
    shown.copyPixels(*SettingCursol_bitmapData, SettingCursol_bitmapData->rect(), place, SettingCursol_bitmapData.get(),
                     platform::Point(0, 0), true);
  }
}

void SettingBorad::clickButton(platform::MouseEvent& event) {
  auto* spot = dynamic_cast<platform::SimpleButton*>(event.target);
  // A target that is no button gives the name "null".
  const String name = spot ? spot->name() : String(u"null");
  platform::trace(name);

  const std::vector<String> pieces = MyEtc::TextSplit(name, u"_");
  platform::trace(u"name:" + listText(pieces));
  const BoardLayout::Choice choice = BoardLayout::choice(name);
  const String& key = choice.key;
  const int value = choice.value;

  AllSetting[key] = value;
  settingShow();
  myMain->Setting(key, AllSetting[key]);
}
