#include "InformationFile.hpp"

#include <climits>
#include <string>

#include "platform/core/Error.hpp"
#include "platform/core/Json.hpp"
#include "platform/pixels/BitmapData.hpp"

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

namespace {

// The integer keys the game computes with in a narrower range than an int
// holds, each with the largest value it takes. The other integer keys it
// only places, sizes or times with as floating-point numbers, or clamps
// where it uses them, so every value they convert to works; so does any
// value below these largest ones.
struct KeyLimit {
  const char16_t* key;
  int most;
};

// Each answer button is a clip, a label and a hit picture of about 190 KB.
// 1000 buttons (about 190 MB, built in about a second) are far more than a
// question offers a player: the demo offers 3, and a column as high as the
// largest stage shows about 340 of its buttons.
constexpr int mostAnswerButtons = 1000;

const KeyLimit integerKeyLimits[] = {
    // The page text stands 5 pixels in from its position, added as integers.
    {u"text_x", INT_MAX - 5},
    {u"text_y", INT_MAX - 5},
    // A count below 1 shows no button, as it always has.
    {u"qst_max", mostAnswerButtons},
};

}  // namespace

void InformationFile::checkIntegerKeys(const platform::Value& information) {
  // A JSON null converts to 0 or to the key's default, both in range.
  for (const KeyLimit& limit : integerKeyLimits) {
    const std::string key = platform::toUtf8(limit.key);
    if (!information.is_object() || !information.contains(key)) continue;
    const int value = platform::toInteger(information[key]);
    if (value <= limit.most) continue;
    throw platform::Error("The value " + std::to_string(value) + " of \"" + key +
                          "\" in data/zarvo.dat is out of range: it must be at most " + std::to_string(limit.most) +
                          ".");
  }
}
