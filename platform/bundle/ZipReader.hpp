#pragma once
// Reads the local file headers of a ZIP archive. Every field is read through
// bounds checks; the sizes an archive announces are never trusted for
// allocation.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/bundle/AssetBundle.hpp"

namespace platform {

// An entry as its local header gives it, its data still in the archive.
struct ZipEntry {
  String name;
  // A raw DEFLATE stream when deflated, else the entry's bytes.
  std::span<const std::uint8_t> data;
  bool deflated = false;
};

class ZipReader {
 public:
  // The error when a bundle inflates to more than a bundle may.
  static inline const std::string tooLargeArchive = "Archive too large to inflate";

  explicit ZipReader(std::span<const std::uint8_t> archive) : archive_(archive) {}

  // Every entry in archive order, up to the first directory record; their
  // data stays in the archive, which must outlive them. A deflated entry
  // whose sizes follow its data is inflated here into nothing, to find where
  // its stream ends (all of those together up to
  // AssetBundle::maxInflatedBytes). Fails with the archive errors of
  // AssetBundle::fromBytes.
  std::vector<ZipEntry> entries();

  // The whole archive as a bundle, every entry inflated.
  AssetBundle read();

  // The entry's bytes, inflated when deflated. Fails with "Invalid compressed
  // data", and with `tooLarge` when they would be more than `limit` bytes.
  static Bytes bytesOf(const ZipEntry& entry, std::size_t limit, const std::string& tooLarge);

 private:
  std::uint16_t readUInt16();
  std::uint32_t readUInt32();
  std::span<const std::uint8_t> readBytes(std::size_t count);
  void skipExtraFields(std::size_t length);

  std::span<const std::uint8_t> archive_;
  std::size_t pos_ = 0;
};

}  // namespace platform
