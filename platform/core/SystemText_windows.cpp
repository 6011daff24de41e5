/*
 * Converts between UTF-8 and Windows wide text, and from UTF-8 into the active code page. Each
 * conversion makes one call to learn the length and a second call to fill the buffer.
 */
#include "platform/core/SystemText_windows.hpp"

#include <windows.h>

namespace platform {

std::optional<std::wstring> wideFromUtf8(const std::string& utf8) {
  // A conversion of zero length fails, so empty text is answered here before the call.
  if (utf8.empty()) return std::wstring();
  // MB_ERR_INVALID_CHARS makes malformed UTF-8 fail the call, which gives nothing rather than a
  // path full of replacement characters.
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

std::string utf8FromWide(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(std::max(length, 0)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::string codePageFromUtf8(const std::string& utf8) {
  // Invalid UTF-8 is shown as the system's replacement characters.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (length <= 0) return std::string();
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  // CP_ACP is the system's active code page; any character it lacks becomes that code page's
  // default character.
  const int narrow = WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(std::max(narrow, 0)), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), length, text.data(), narrow, nullptr, nullptr);
  return text;
}

}  // namespace platform
