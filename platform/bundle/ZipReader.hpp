#pragma once
// Reads the local file headers of a ZIP archive into an AssetBundle. Every
// field is read through bounds checks; the sizes an archive announces are
// never trusted for allocation.

#include <cstdint>
#include <span>

#include "platform/bundle/AssetBundle.hpp"

namespace platform {

class ZipReader {
 public:
  explicit ZipReader(std::span<const std::uint8_t> archive) : archive_(archive) {}

  AssetBundle read();

 private:
  std::uint16_t readUInt16();
  std::uint32_t readUInt32();
  std::span<const std::uint8_t> readBytes(std::size_t count);
  void skipExtraFields(std::size_t length);

  std::span<const std::uint8_t> archive_;
  std::size_t pos_ = 0;
};

}  // namespace platform
