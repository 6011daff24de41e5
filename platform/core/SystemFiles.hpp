#pragma once
// Files as this operating system opens them. Paths are UTF-8 everywhere in
// the platform; on Windows they are opened as wide (UTF-16) paths, so a
// working folder under any name works. Files are read with plain reads: a
// file that changes or vanishes while it is read gives an error, not a crash.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Bytes.hpp"

namespace platform {

class SystemFile {
 public:
  // Opens an existing file for reading; null when it is missing, is a
  // folder or cannot be opened.
  static std::unique_ptr<SystemFile> openForReading(const std::string& utf8Path);

  virtual ~SystemFile() = default;
  SystemFile(const SystemFile&) = delete;
  SystemFile& operator=(const SystemFile&) = delete;

  virtual std::uint64_t size() const = 0;
  // Reads up to `count` bytes at `offset`; the number read, or nothing on a
  // failing read.
  virtual std::optional<std::size_t> readAt(std::uint64_t offset, void* into, std::size_t count) = 0;

 protected:
  SystemFile() = default;
};

// The whole file, or nothing when it cannot be opened or read.
std::optional<Bytes> readWholeFile(const std::string& utf8Path);

}  // namespace platform
