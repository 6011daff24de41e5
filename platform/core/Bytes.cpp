/*
 * Reads a whole file into bytes through the system file reader.
 */
#include "platform/core/Bytes.hpp"

#include "platform/core/SystemFiles.hpp"

namespace platform {

std::optional<Bytes> readFileBytes(const std::string& path) { return readWholeFile(path); }

}  // namespace platform
