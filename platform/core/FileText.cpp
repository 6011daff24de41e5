/*
 * Strips one leading UTF-8 byte-order mark and decodes the rest; the Bytes overload reads the same
 * bytes as characters, without copying them.
 */
#include "platform/core/FileText.hpp"

namespace platform {

String fileText(std::string_view utf8) {
  constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
  if (utf8.starts_with(byteOrderMark)) utf8.remove_prefix(byteOrderMark.size());
  return fromUtf8(utf8);
}

String fileText(const Bytes& bytes) {
  return fileText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace platform
