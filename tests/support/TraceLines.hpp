#pragma once
// Trace lines read as "FILE:LINE: MESSAGE". Matched here by plain text, so
// that a message full of brackets and bars needs no escaping, and the same
// check works with every system's GoogleTest (on Windows its regular
// expressions know no brackets).

#include <string>
#include <string_view>

#include <gmock/gmock.h>

namespace tracelines {

// True when `line` is `file`, a colon, a line number, ": " and exactly `message`.
inline bool isTrace(std::string_view line, std::string_view file, std::string_view message) {
  if (!line.starts_with(file) || line.size() <= file.size() || line[file.size()] != ':') return false;
  std::string_view rest = line.substr(file.size() + 1);
  size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits == 0) return false;
  rest.remove_prefix(digits);
  return rest.starts_with(": ") && rest.substr(2) == message;
}

// The matcher: EXPECT_THAT(line, IsTrace("Source/MyImage.cpp", "[MyImage][hide]")).
MATCHER_P2(IsTrace, file, message,
           std::string("is the trace \"") + std::string(file) + ":<line>: " + std::string(message) + "\"") {
  return isTrace(arg, file, message);
}

}  // namespace tracelines
