#pragma once
// A library bundle's archive: the ZIP entries as a map from entry name to
// bytes. Only the local file headers are read, from the first byte on; the
// central directory is never looked at, so an archive is read the same way
// whatever its directory says.

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "platform/core/Bytes.hpp"
#include "platform/core/String.hpp"

namespace platform {

class AssetBundle {
 public:
  // Reads an archive held in memory. Fails with an Error:
  // "Invalid Zip Data" (a record that is not a local header, or an archive cut
  // short), "Unsupported flags <flags>", "Unsupported compression <method>",
  // "Invalid extra fields data", "Invalid compressed data" (a damaged DEFLATE
  // stream) and "Archive too large to inflate" (more inflated data than
  // maxInflatedBytes).
  static AssetBundle fromBytes(std::span<const std::uint8_t> archive);

  // Entry bytes by name; a later entry of the same name replaced an earlier one.
  const std::map<String, Bytes>& data() const { return data_; }
  // Entry names in archive order (a replaced name appears each time it was read).
  const std::vector<String>& paths() const { return paths_; }

  bool has(const String& name) const { return data_.contains(name); }
  // The entry's bytes, or null when there is no such entry.
  const Bytes* find(const String& name) const;

  // The most an archive may inflate to, all entries together: a small archive
  // may announce or unpack to any size, so the reader stops well before the
  // memory runs out.
  static constexpr std::size_t maxInflatedBytes = std::size_t(1) << 30;

 private:
  friend class ZipReader;
  std::map<String, Bytes> data_;
  std::vector<String> paths_;
};

}  // namespace platform
