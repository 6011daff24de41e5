#pragma once
// Classes of the program that an asset entry names by "className": reading
// such an id makes an instance of the class instead of reading a file.
//
// The application layer registers them at start-up, for instance the pen
// font's asset class:
//
//   platform::AssetClass penFont;
//   penFont.font = [] { return platform::Font::fromFile(rootPath + "data/ravokePen.ttf", u"RavokePenFont"); };
//   platform::AssetClasses::registerClass(u"__ASSET__data_ravokepen_ttf", penFont);
//
// A class makes instances of one kind; a read of another kind through it gives
// nothing. An entry whose "className" is not registered is read from its file.
// Registration happens on the display thread.

#include <functional>
#include <memory>
#include <optional>

#include "platform/assets/AssetDecoders.hpp"
#include "platform/core/String.hpp"

namespace platform {

struct AssetClass {
  std::function<std::shared_ptr<Font>()> font;
  std::function<std::shared_ptr<BitmapData>()> image;
  std::function<std::shared_ptr<Sound>()> sound;
  std::function<std::optional<Bytes>()> bytes;
  std::function<std::optional<String>()> text;
};

class AssetClasses {
 public:
  static void registerClass(const String& className, AssetClass assetClass);
  // The class registered under the name, or null.
  static const AssetClass* find(const String& className);
  static void clear();
};

}  // namespace platform
