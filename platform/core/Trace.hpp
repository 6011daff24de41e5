#pragma once
// Debug traces: "file:line: message\n" on standard output, flushed per line.
// The file is the caller's source file relative to the project root.
//
// Every line goes through one trace sink, standard output unless another is
// set: a test sets one to read what the game traced, e.g.
//   platform::TraceSink previous = platform::setTraceSink([&](std::string_view line) { text += line; });
//   ...
//   platform::setTraceSink(std::move(previous));
// (tests/support/TraceLines.hpp does this for tests). The sink is called
// under a lock, one whole line at a time, from whichever thread traced.

#include <functional>
#include <string>
#include <string_view>
#include <version>

#include "platform/core/String.hpp"

#if defined(__cpp_lib_source_location)
#include <source_location>
namespace platform {
using SourceLocation = std::source_location;
}
#else
// clang 14, the fuzzing compiler, has no std::source_location over GCC's
// library; its builtins give the same caller position.
namespace platform {
struct SourceLocation {
  static constexpr SourceLocation current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    return SourceLocation{file, line};
  }
  constexpr const char* file_name() const { return file_; }
  constexpr unsigned line() const { return line_; }
  const char* file_;
  unsigned line_;
};
}  // namespace platform
#endif

namespace platform {

void trace(std::u16string_view message, SourceLocation where = SourceLocation::current());
void trace(std::string_view utf8Message, SourceLocation where = SourceLocation::current());
inline void trace(const char16_t* message, SourceLocation where = SourceLocation::current()) {
  trace(std::u16string_view(message), where);
}
inline void trace(const char* utf8Message, SourceLocation where = SourceLocation::current()) {
  trace(std::string_view(utf8Message), where);
}

// A line as it stands, with no position, where the traces go: the platform's
// own warnings, which keep their place among the traces.
void traceLine(std::string_view utf8Line);

// The file name as a trace shows it: the project root is cut off the front.
std::string traceFileName(const char* compilerFileName);

// Takes each line with its "\n".
using TraceSink = std::function<void(std::string_view line)>;

// Sends every trace to `sink` (an empty one: standard output again) and gives
// the sink it replaces.
TraceSink setTraceSink(TraceSink sink);

// Traces "Error reading " + what, at the caller's position.
void traceReadingFailed(std::u16string_view what, SourceLocation where);

// Runs `read`, the reading of the file `what`; when it raises, one trace line
// names the file ("Error reading data/zarvo.dat") before the error goes on
// unchanged: the readers' own texts ("Invalid char 34 at position 7", an
// allocation failure) name no file.
template <class Read>
decltype(auto) whileReading(std::u16string_view what, Read&& read, SourceLocation where = SourceLocation::current()) {
  try {
    return read();
  } catch (...) {
    traceReadingFailed(what, where);
    throw;
  }
}

}  // namespace platform
