#pragma once
// How the asset system turns bytes into pictures, fonts and sounds.
//
// Those types belong to the display, text and media areas, which sit beside
// or above this one, so the asset system only names them and never links
// against them. The application layer installs the real decoders at start-up
// (before any library loads):
//
//   platform::AssetDecoders decoders;
//   decoders.image = [](const platform::Bytes& b) { return platform::BitmapData::fromBytes(b); };
//   decoders.font = [](const platform::Bytes& b) { return platform::Font::fromBytes(b); };
//   decoders.sound = [](const platform::Bytes& b) { return platform::Sound::fromBytes(b); };
//   platform::setAssetDecoders(std::move(decoders));
//
// Tests install fakes the same way. A decoder that is not installed decodes
// nothing; a decoder gives a null pointer for bytes that hold no picture, font
// or sound ("no sound data" for a sound). Decoders run on the display thread.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Bytes.hpp"

namespace platform {

class BitmapData;
class Font;
class Sound;
class MovieClip;

struct AssetDecoders {
  std::function<std::shared_ptr<BitmapData>(const Bytes& bytes)> image;
  std::function<std::shared_ptr<Font>(const Bytes& bytes)> font;
  // Optional: a font read straight from its file (FreeType can map the file
  // itself). Without it the file is read whole and handed to `font`.
  std::function<std::shared_ptr<Font>(const std::string& utf8Path)> fontFromFile;
  std::function<std::shared_ptr<Sound>(const Bytes& bytes)> sound;
  // Optional: whether a picture still holds pixel data (a cached picture
  // without any is read again). Without it every picture counts as holding
  // pixels.
  std::function<bool(const BitmapData& picture)> imageHasPixels;
};

void setAssetDecoders(AssetDecoders decoders);
const AssetDecoders& assetDecoders();

}  // namespace platform
