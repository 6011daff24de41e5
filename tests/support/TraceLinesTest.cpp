// The trace matcher takes exactly one form of line: the file, a line number
// and the whole message, brackets and all. The capture takes the traces in
// place of standard output while it lives, from every thread, and gives the
// sink back after.
#include "tests/support/TraceLines.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

// A line matches only as the given file, a colon, one or more digits, a colon and one blank, then
// exactly the message with nothing before or after it; each near miss below breaks one of these
// parts.
TEST(TraceLines, TakesTheFileAnyLineNumberAndExactlyTheMessage) {
  struct Case {
    const char* line;
    bool matches;
  };
  const Case cases[] = {
      {"Source/MyImage.cpp:42: [MyImage][show]red.pdat", true},
      {"Source/MyImage.cpp:7: [MyImage][show]red.pdat", true},
      {"Source/MyImage.cpp:: [MyImage][show]red.pdat", false},     // no line number
      {"Source/MyImage.cpp:4x2: [MyImage][show]red.pdat", false},  // not a number
      {"Source/MyImage.cpp:42:[MyImage][show]red.pdat", false},    // no blank after the colon
      {"Source/MyImage.cpp:42: [MyImage][show]red.pdat ", false},  // more after the message
      {"Source/MyImage.cpp:42: [MyImage][show]red", false},        // less than the message
      {"Source/MyImage.cpp:42: [MyImage][show]redXpdat", false},   // a dot is a dot
      {"xSource/MyImage.cpp:42: [MyImage][show]red.pdat", false},  // another file
      {"Source/MyImage.cppp:42: [MyImage][show]red.pdat", false},
      {"Source/MyImage.cpp", false},
      {"", false},
  };
  // The file and message are the same for every case, so only the line varies; streaming c.line
  // names the case that failed.
  for (const Case& c : cases)
    EXPECT_EQ(tracelines::isTrace(c.line, "Source/MyImage.cpp", "[MyImage][show]red.pdat"), c.matches) << c.line;
}

// One named case for messageOf: the line given and the message expected back.
struct MessageCase {
  const char* name;
  const char* line;
  const char* message;
  // Lets gtest print the line in a failure report in place of the struct's raw bytes.
  friend void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.line; }
};

class TraceMessages : public testing::TestWithParam<MessageCase> {};

// A line without a full position (file, colon, digits, colon, blank) comes back whole; colons
// inside the message and a drive letter's colon in the file are not taken for the position.
TEST_P(TraceMessages, AreWhatFollowsTheFileAndLine) {
  EXPECT_EQ(tracelines::messageOf(GetParam().line), GetParam().message);
}

// The name generator turns each case's name into the test name, so the names must be unique and
// valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Lines, TraceMessages,
    testing::Values(MessageCase{"Plain", "Source/Main.cpp:274: [SecneLoading]", "[SecneLoading]"},
                    MessageCase{"MessageWithColons", "Source/MyEvent.cpp:9: e: next: 3", "e: next: 3"},
                    MessageCase{"EmptyMessage", "Source/Main.cpp:5: ", ""},
                    MessageCase{"DriveLetterInTheFile", "C:/zarvo/Source/Main.cpp:12: [init]", "[init]"},
                    // A warning without a position is its own message.
                    MessageCase{"NoPosition", "[AssetLibrary] WARNING: Could not find library type: x",
                                "[AssetLibrary] WARNING: Could not find library type: x"},
                    MessageCase{"NoLineNumber", "Source/Main.cpp:: x", "Source/Main.cpp:: x"},
                    MessageCase{"NoBlankAfterTheNumber", "Source/Main.cpp:4:x", "Source/Main.cpp:4:x"},
                    MessageCase{"EmptyLine", "", ""}),
    [](const testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

// Only a final empty piece is dropped: "a\n" gives one line, an empty line between two newlines is
// kept, and "" gives no lines at all.
TEST(TraceLines, SplitKeepsEmptyLinesAndALastOneWithoutANewline) {
  EXPECT_EQ(tracelines::splitLines("a\n\nb\nc"), (std::vector<std::string>{"a", "", "b", "c"}));
  EXPECT_EQ(tracelines::splitLines("a\n"), (std::vector<std::string>{"a"}));
  EXPECT_EQ(tracelines::splitLines(""), (std::vector<std::string>{}));
}

// While inner lives it takes the sink from outer; outer gets back only "before" and "after", and
// inner only its own two traces, traceLine's included.
TEST(TraceCapture, TakesTheTracesAndGivesTheSinkBack) {
  tracelines::TraceCapture outer;
  // Names the line of the "before" call; "after" is seven lines further down, so moving either
  // call or adding lines between them changes the expected numbers.
  const int line = __LINE__ + 1;
  platform::trace("before");
  {
    tracelines::TraceCapture inner;
    platform::trace("inside");
    platform::traceLine("plain");
    EXPECT_EQ(inner.messages(), (std::vector<std::string>{"inside", "plain"}));
  }
  platform::trace("after");
  const std::string file = "tests/support/TraceLinesTest.cpp:";
  // lines() keeps the file and line prefix, with the file written relative to the source tree,
  // while messages() gives only what follows it.
  EXPECT_EQ(outer.lines(), (std::vector<std::string>{file + std::to_string(line) + ": before",
                                                     file + std::to_string(line + 7) + ": after"}));
}

TEST(TraceCapture, TakesTracesOfEveryThread) {
  // messagesOf runs the body under a capture of its own and returns what it took; joining the
  // thread before the second trace fixes the order of the two messages.
  const auto messages = tracelines::messagesOf([] {
    std::thread other([] { platform::trace("from the other thread"); });
    other.join();
    platform::trace("from this one");
  });
  EXPECT_EQ(messages, (std::vector<std::string>{"from the other thread", "from this one"}));
}

TEST(TraceCapture, GivesTheSinkBackWhenTheBodyThrows) {
  tracelines::TraceCapture outer;
  // linesOf lets the exception through; "lost" goes to its capture, not to outer.
  EXPECT_THROW(tracelines::linesOf([] {
                 platform::trace("lost");
                 throw std::runtime_error("x");
               }),
               std::runtime_error);
  platform::trace("kept");
  // Only "kept" reaches outer, which shows the sink went back to it when the body threw.
  EXPECT_EQ(outer.messages(), std::vector<std::string>{"kept"});
}

}  // namespace
