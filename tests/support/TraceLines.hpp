#pragma once
// The game's traces in tests: collecting them, and reading their lines.
//
// Collecting: a TraceCapture takes every trace line written while it lives,
// in place of standard output (through the platform's trace sink, see
// platform/core/Trace.hpp), and puts the previous sink back when it goes:
//   tracelines::TraceCapture traces;
//   board.settingShow();
//   EXPECT_THAT(traces.messages(), Contains("e:1:(x=30, y=8)"));
// or for one body: tracelines::messagesOf([&] { board.settingShow(); }).
//
// Reading: trace lines read as "FILE:LINE: MESSAGE". Matched here by plain
// text, so that a message full of brackets and bars needs no escaping, and the
// same check works with every system's GoogleTest (on Windows its regular
// expressions know no brackets).

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "platform/core/Trace.hpp"

namespace tracelines {

// The length of the "FILE:LINE: " in front of a trace line's message; 0 when
// the line has none (a warning written without a position).
inline std::size_t positionLength(std::string_view line) {
  for (std::size_t colon = line.find(':'); colon != std::string_view::npos; colon = line.find(':', colon + 1)) {
    std::size_t end = colon + 1;
    while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
    if (end > colon + 1 && line.substr(end, 2) == ": ") return end + 2;
  }
  return 0;
}

// The message of a trace line: what follows its "FILE:LINE: "; a line
// without a position is its own message.
inline std::string_view messageOf(std::string_view line) { return line.substr(positionLength(line)); }

// The lines of a text, each without its "\n" (a last one without "\n" too).
inline std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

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

// Collects the traces written while it lives (from any thread).
class TraceCapture {
 public:
  TraceCapture()
      : previous_(platform::setTraceSink([state = state_](std::string_view line) {
          std::lock_guard<std::mutex> hold(state->lock);
          state->text += line;
        })) {}
  ~TraceCapture() { platform::setTraceSink(std::move(previous_)); }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  // Everything traced so far, each line ending in "\n".
  std::string text() const {
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->text;
  }
  // The lines traced so far, each without its "\n".
  std::vector<std::string> lines() const { return splitLines(text()); }
  // The messages traced so far, without their "FILE:LINE: ".
  std::vector<std::string> messages() const {
    std::vector<std::string> result;
    for (const std::string& line : lines()) result.emplace_back(messageOf(line));
    return result;
  }

 private:
  struct State {
    std::mutex lock;
    std::string text;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  platform::TraceSink previous_;
};

// What the body traced: the whole text, its lines, or their messages.
inline std::string textOf(const std::function<void()>& body) {
  TraceCapture capture;
  body();
  return capture.text();
}
inline std::vector<std::string> linesOf(const std::function<void()>& body) { return splitLines(textOf(body)); }
inline std::vector<std::string> messagesOf(const std::function<void()>& body) {
  TraceCapture capture;
  body();
  return capture.messages();
}

}  // namespace tracelines
