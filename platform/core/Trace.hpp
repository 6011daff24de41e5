#pragma once
// Debug traces: "file:line: message\n" on standard output, flushed per line.
// The file is the caller's source file relative to the project root.

#include <source_location>
#include <string_view>

#include "platform/core/String.hpp"

namespace platform {

void trace(std::u16string_view message, std::source_location where = std::source_location::current());
void trace(std::string_view utf8Message, std::source_location where = std::source_location::current());
inline void trace(const char16_t* message, std::source_location where = std::source_location::current()) {
  trace(std::u16string_view(message), where);
}
inline void trace(const char* utf8Message, std::source_location where = std::source_location::current()) {
  trace(std::string_view(utf8Message), where);
}

// The file name as a trace shows it: the project root is cut off the front.
std::string traceFileName(const char* compilerFileName);

}  // namespace platform
