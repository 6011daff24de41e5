#include "InformationFile.hpp"

#include <string>

#include "platform/core/Error.hpp"
#include "platform/core/Json.hpp"
#include "platform/display/BitmapData.hpp"

using platform::String;

platform::Value InformationFile::parse(const String& text) { return platform::parseJson(platform::trim(text)); }

const std::vector<String>& InformationFile::requiredKeys() {
  static const std::vector<String> keys{u"text_width",   u"text_height", u"text_x",  u"text_y", u"image_width",
                                        u"image_height", u"image_x",     u"image_y", u"width",  u"height"};
  return keys;
}

std::optional<String> InformationFile::missingKey(const platform::Value& information) {
  for (const String& key : requiredKeys()) {
    if (!information.is_object() || !information.contains(platform::toUtf8(key))) return key;
  }
  return std::nullopt;
}

void InformationFile::checkStageSize(int width, int height) {
  // The falling decoration and the stage button's hit area are pictures of
  // the stage's size, and the layout divides by it: a size the platform
  // cannot hold a picture of would leave a game that answers no click.
  using platform::BitmapData;
  const bool fits = width > 0 && height > 0 && width <= BitmapData::maxSide && height <= BitmapData::maxSide &&
                    static_cast<long long>(width) * height <= BitmapData::maxPixels;
  if (fits) return;
  throw platform::Error("The stage size " + std::to_string(width) + " x " + std::to_string(height) +
                        " of data/zarvo.dat cannot be shown: width and height must be 1 to " +
                        std::to_string(BitmapData::maxSide) + " and their product at most " +
                        std::to_string(BitmapData::maxPixels) + ".");
}
