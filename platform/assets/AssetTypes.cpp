/*
 * Decides whether an entry's type answers a request, checking for a missing entry type first so
 * that such an entry refuses even a BINARY or untyped request.
 */
#include "platform/assets/AssetTypes.hpp"

namespace platform::AssetTypes {

bool answers(const std::optional<String>& entryType, const std::optional<String>& requestedType) {
  if (!entryType) return false;
  if (!requestedType || *requestedType == BINARY) return true;
  if (*entryType == *requestedType) return true;
  const auto isSound = [](const String& type) { return type == SOUND || type == MUSIC; };
  if (isSound(*entryType) && isSound(*requestedType)) return true;
  return *entryType == BINARY && *requestedType == TEXT;
}

}  // namespace platform::AssetTypes
