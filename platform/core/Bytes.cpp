#include "platform/core/Bytes.hpp"

#include <fstream>

namespace platform {

std::optional<Bytes> readFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  // istream::read turns a failing read (a folder opened as a file) into the
  // bad bit; reading through stream iterators would throw instead.
  Bytes bytes;
  char chunk[64 * 1024];
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + file.gcount());
    if (file.eof()) break;
  }
  if (file.bad()) return std::nullopt;
  return bytes;
}

}  // namespace platform
