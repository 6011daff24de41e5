#include "platform/core/SystemFiles.hpp"

#include <algorithm>

namespace platform {

std::optional<Bytes> readWholeFile(const std::string& utf8Path) {
  auto file = SystemFile::openForReading(utf8Path);
  if (!file) return std::nullopt;
  Bytes bytes;
  constexpr std::size_t chunk = 64 * 1024;
  // The size is a hint: the file may grow or shrink while it is read.
  bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(file->size(), std::uint64_t(1) << 30)));
  for (;;) {
    const std::size_t filled = bytes.size();
    bytes.resize(filled + chunk);
    const auto read = file->readAt(filled, bytes.data() + filled, chunk);
    if (!read) return std::nullopt;
    bytes.resize(filled + *read);
    if (*read == 0) return bytes;
  }
}

}  // namespace platform
