#pragma once
// Raw file contents as the readers of pictures, sounds, fonts and archives
// take them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using Bytes = std::vector<std::uint8_t>;

// The whole file at a UTF-8 path, or nothing when it cannot be opened or read.
std::optional<Bytes> readFileBytes(const std::string& path);

}  // namespace platform
