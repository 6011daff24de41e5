#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/core/Trace.hpp"

#include "tests/support/TraceLines.hpp"

namespace {

// "tests/core/TraceTest.cpp:LINE: ", the front of a trace from this file.
std::string from(int line) { return "tests/core/TraceTest.cpp:" + std::to_string(line) + ": "; }

}  // namespace

TEST(Trace, WritesFileRelativeToTheRootLineAndMessage) {
  tracelines::TraceCapture traces;
  const int line = __LINE__ + 1;
  platform::trace("[init]");
  platform::trace(u"MyEvent \u7121");
  platform::trace(std::u16string(1, u'\xD800'));
  EXPECT_EQ(traces.text(),
            from(line) + "[init]\n" + from(line + 1) + "MyEvent \xE7\x84\xA1\n" + from(line + 2) + "\xEF\xBF\xBD\n");
}

TEST(Trace, EmptyMessageStillMakesALine) {
  tracelines::TraceCapture traces;
  const int line = __LINE__ + 1;
  platform::trace("");
  EXPECT_EQ(traces.text(), from(line) + "\n");
}

TEST(Trace, MessageEndsAtItsFirstNul) {
  tracelines::TraceCapture traces;
  const int line = __LINE__ + 1;
  platform::trace(std::string_view("ab\0cd", 5));
  platform::trace(std::u16string(u"x\0y", 3));
  EXPECT_EQ(traces.text(), from(line) + "ab\n" + from(line + 1) + "x\n");
}

TEST(Trace, LinesWithoutAPositionGoWhereTheTracesGo) {
  tracelines::TraceCapture traces;
  platform::traceLine("[AssetLibrary] WARNING: Could not find library type: x");
  const int line = __LINE__ + 1;
  platform::trace("after");
  EXPECT_EQ(traces.text(), "[AssetLibrary] WARNING: Could not find library type: x\n" + from(line) + "after\n");
}

// The one test of where traces go with no sink set, so the one place that
// reads standard output itself.
TEST(Trace, WithoutASinkTracesGoToStandardOutput) {
  testing::internal::CaptureStdout();
  const int line = __LINE__ + 1;
  platform::trace("[init]");
  platform::traceLine("plain");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), from(line) + "[init]\nplain\n");
}

TEST(Trace, SettingASinkGivesThePreviousOne) {
  std::string first, second;
  const platform::TraceSink before = platform::setTraceSink([&](std::string_view line) { first += line; });
  EXPECT_FALSE(before);  // standard output
  platform::traceLine("one");
  platform::TraceSink previous = platform::setTraceSink([&](std::string_view line) { second += line; });
  platform::traceLine("two");
  previous("three\n");  // the first sink, handed back whole
  platform::setTraceSink(nullptr);
  EXPECT_EQ(first, "one\nthree\n");
  EXPECT_EQ(second, "two\n");
}

TEST(Trace, FileNameOutsideTheTreeIsKeptWhole) {
  EXPECT_EQ(platform::traceFileName("/elsewhere/x.cpp"), "/elsewhere/x.cpp");
  EXPECT_EQ(platform::traceFileName(ZARVO_SOURCE_ROOT "Source/Main.cpp"), "Source/Main.cpp");
}

// A failed read is told in one line at the caller's place, naming the file;
// the error goes on unchanged, and a read that works traces nothing.
TEST(Trace, AFailedReadNamesItsFileOnceBeforeTheErrorGoesOn) {
  tracelines::TraceCapture traces;
  EXPECT_EQ(platform::whileReading(u"data/zarvo.dat", [] { return 7; }), 7);
  std::string caught;
  const int line = __LINE__ + 2;
  try {
    platform::whileReading(u"data/\u7121.dat",
                           []() -> int { throw std::runtime_error("Invalid char 0 at position 0"); });
  } catch (const std::runtime_error& error) {
    caught = error.what();
  }
  EXPECT_EQ(caught, "Invalid char 0 at position 0");
  EXPECT_EQ(traces.text(),
            "tests/core/TraceTest.cpp:" + std::to_string(line) + ": Error reading data/\xE7\x84\xA1.dat\n");
}
