/*
 * Keeps the decoders in one function-local static; setAssetDecoders replaces the whole set at
 * once.
 */
#include "platform/assets/AssetDecoders.hpp"

namespace platform {

namespace {
AssetDecoders& installed() {
  static AssetDecoders decoders;
  return decoders;
}
}  // namespace

void setAssetDecoders(AssetDecoders decoders) { installed() = std::move(decoders); }

const AssetDecoders& assetDecoders() { return installed(); }

}  // namespace platform
