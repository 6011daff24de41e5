#include "platform/core/Trace.hpp"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

namespace platform {

namespace {
std::mutex traceLock;
TraceSink& sink() {
  static TraceSink current;
  return current;
}

// Writes one whole line; the lock is held.
void write(const std::string& line) {
  if (sink()) {
    sink()(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}
}  // namespace

TraceSink setTraceSink(TraceSink newSink) {
  std::lock_guard<std::mutex> hold(traceLock);
  return std::exchange(sink(), std::move(newSink));
}

std::string traceFileName(const char* compilerFileName) {
  std::string_view name(compilerFileName);
  constexpr std::string_view root = ZARVO_SOURCE_ROOT;
  if (name.substr(0, root.size()) == root) name.remove_prefix(root.size());
  return std::string(name);
}

void trace(std::string_view utf8Message, SourceLocation where) {
  std::string line = traceFileName(where.file_name());
  line += ':';
  line += std::to_string(where.line());
  line += ": ";
  // As printf's "%s" writes it: up to the first NUL.
  line += utf8Message.substr(0, utf8Message.find('\0'));
  line += '\n';
  std::lock_guard<std::mutex> hold(traceLock);
  write(line);
}

void traceLine(std::string_view utf8Line) {
  std::string line(utf8Line);
  line += '\n';
  std::lock_guard<std::mutex> hold(traceLock);
  write(line);
}

void trace(std::u16string_view message, SourceLocation where) { trace(std::string_view(toUtf8(message)), where); }

void traceReadingFailed(std::u16string_view what, SourceLocation where) {
  // Out of memory, even this line may fail: the reader's error goes on.
  try {
    trace(u"Error reading " + String(what), where);
  } catch (const std::exception&) {
  }
}

}  // namespace platform
