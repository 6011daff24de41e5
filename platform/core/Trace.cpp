#include "platform/core/Trace.hpp"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace platform {

namespace {
std::mutex traceLock;
}

std::string traceFileName(const char* compilerFileName) {
  std::string_view name(compilerFileName);
  constexpr std::string_view root = ZARVO_SOURCE_ROOT;
  if (name.substr(0, root.size()) == root) name.remove_prefix(root.size());
  return std::string(name);
}

void trace(std::string_view utf8Message, SourceLocation where) {
  const std::string file = traceFileName(where.file_name());
  std::lock_guard<std::mutex> hold(traceLock);
  std::fprintf(stdout, "%s:%d: %.*s\n", file.c_str(), static_cast<int>(where.line()),
               static_cast<int>(utf8Message.size()), utf8Message.data());
  std::fflush(stdout);
}

void trace(std::u16string_view message, SourceLocation where) {
  trace(std::string_view(toUtf8(message)), where);
}

void traceReadingFailed(std::u16string_view what, SourceLocation where) {
  // Out of memory, even this line may fail: the reader's error goes on.
  try {
    trace(u"Error reading " + String(what), where);
  } catch (const std::exception&) {
  }
}

}  // namespace platform
