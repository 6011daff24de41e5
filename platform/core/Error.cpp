/*
 * Keeps an error's text twice: as UTF-8 for what(), and as a String.
 */
#include "platform/core/Error.hpp"

namespace platform {

Error::Error(const String& text) : std::runtime_error(toUtf8(text)), text_(text) {}
Error::Error(const std::string& utf8Text) : std::runtime_error(utf8Text), text_(fromUtf8(utf8Text)) {}
Error::Error(const char* utf8Text) : Error(std::string(utf8Text)) {}

}  // namespace platform
