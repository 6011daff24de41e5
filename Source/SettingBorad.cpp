#include "SettingBorad.hpp"

#include "platform/core/Json.hpp"
#include "platform/core/Trace.hpp"
#include "platform/assets/Assets.hpp"
#include "platform/display/SimpleButton.hpp"
#include "platform/geom/Point.hpp"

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
constexpr uint32_t spotHitFill = 0xFF000000;
constexpr int defaultSpotWidth = 18;
constexpr int defaultSpotHeight = 10;

// The members of a record in the order the parsed layout gives them; anything
// but a record has none.
std::vector<std::pair<String, const Value*>> members(const Value& record) {
  std::vector<std::pair<String, const Value*>> found;
  if (!record.is_object()) return found;
  for (const auto& [name, value] : record.items()) found.emplace_back(platform::fromUtf8(name), &value);
  return found;
}

const Value* member(const Value& record, const String& name) {
  if (!record.is_object()) return nullptr;
  auto at = record.find(platform::toUtf8(name));
  return at == record.end() ? nullptr : &*at;
}

// A spot's number: its text form read as an integer; missing gives the
// default, present without digits 0.
int spotNumber(const Value& spot, const String& name, int whenMissing) {
  const Value* value = member(spot, name);
  if (!value) return whenMissing;
  return platform::parseInteger(platform::textForm(*value)).value_or(0);
}

std::shared_ptr<platform::Bitmap> spotState(int width, int height, uint32_t fill) {
  return std::make_shared<platform::Bitmap>(std::make_shared<platform::BitmapData>(width, height, true, fill));
}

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
      layoutPath, [&] { return platform::parseJson(platform::Assets::getText(layoutPath).value_or(String())); });
  SettingBorad_bitmapData = SaveAndLoad::getImage(myMain->getDataDir() + u"settingBord" + name + u".png");
  SettingCursol_bitmapData = SaveAndLoad::getImage(myMain->getDataDir() + u"settingChoice" + name + u".png");

  SettingBorad_bitmap = std::make_shared<platform::Bitmap>(SettingBorad_bitmapData->clone());
  SettingBorad_bitmap->setX(xp);
  SettingBorad_bitmap->setY(yp);
  addChild(SettingBorad_bitmap);

  for (const auto& [key, options] : members(SettingInfo)) {
    for (const auto& [option, spot] : members(*options)) {
      const int width = spotNumber(*spot, u"width", defaultSpotWidth);
      const int height = spotNumber(*spot, u"height", defaultSpotHeight);
      auto button = std::make_shared<platform::SimpleButton>(
          spotState(width, height, spotUpFill), spotState(width, height, spotOverFill),
          spotState(width, height, spotDownFill), spotState(width, height, spotHitFill));
      button->setX(spotNumber(*spot, u"x", 0) + xp);
      button->setY(spotNumber(*spot, u"y", 0) + yp);
      button->setName(key + u"_" + option);
      addChild(button);
      button->addEventListener(platform::MouseEvent::CLICK, this, &SettingBorad::clickButton);
    }
  }
  settingShow();
}

void SettingBorad::settingShow() {
  platform::BitmapData& shown = *SettingBorad_bitmap->bitmapData();
  shown.copyPixels(*SettingBorad_bitmapData, SettingBorad_bitmapData->rect(), platform::Point(0, 0));

  for (const auto& [key, options] : members(SettingInfo)) {
    auto current = AllSetting.find(key);
    const String valueText = current == AllSetting.end() ? String(u"null") : platform::integerText(current->second);
    platform::Point place;
    if (const Value* spot = member(*options, valueText)) {
      place = platform::Point(spotNumber(*spot, u"x", 0), spotNumber(*spot, u"y", 0));
    }
    platform::trace(key + u":" + valueText + u":" + place.toString());
    shown.copyPixels(*SettingCursol_bitmapData, SettingCursol_bitmapData->rect(), place, SettingCursol_bitmapData.get(),
                     platform::Point(0, 0), true);
  }
}

void SettingBorad::clickButton(platform::MouseEvent& event) {
  auto* spot = dynamic_cast<platform::SimpleButton*>(event.target);
  const String name = spot ? spot->name() : String(u"null");
  platform::trace(name);

  const std::vector<String> pieces = MyEtc::TextSplit(name, u"_");
  platform::trace(u"name:" + listText(pieces));
  const String key = pieces[0];
  const int value = pieces.size() > 1 ? platform::parseInteger(pieces[1]).value_or(0) : 0;

  AllSetting[key] = value;
  settingShow();
  myMain->Setting(key, AllSetting[key]);
}
