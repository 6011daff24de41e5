/*
 * Reading is handed to ZipReader, which fills the private maps as a friend; find looks up an entry
 * without copying its bytes.
 */
#include "platform/bundle/AssetBundle.hpp"

#include "platform/bundle/ZipReader.hpp"

namespace platform {

AssetBundle AssetBundle::fromBytes(std::span<const std::uint8_t> archive) { return ZipReader(archive).read(); }

const Bytes* AssetBundle::find(const String& name) const {
  const auto it = data_.find(name);
  return it == data_.end() ? nullptr : &it->second;
}

}  // namespace platform
