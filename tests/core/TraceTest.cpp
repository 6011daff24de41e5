#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/core/Trace.hpp"

TEST(Trace, WritesFileRelativeToTheRootLineAndMessage) {
  testing::internal::CaptureStdout();
  platform::trace("[init]"); const int line = __LINE__;
  platform::trace(u"MyEvent \u7121");
  platform::trace(std::u16string(1, u'\xD800'));
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string file = "tests/core/TraceTest.cpp:";
  EXPECT_EQ(out, file + std::to_string(line) + ": [init]\n" +
                 file + std::to_string(line + 1) + ": MyEvent \xE7\x84\xA1\n" +
                 file + std::to_string(line + 2) + ": \xEF\xBF\xBD\n");
}

TEST(Trace, EmptyMessageStillMakesALine) {
  testing::internal::CaptureStdout();
  platform::trace(""); const int line = __LINE__;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "tests/core/TraceTest.cpp:" + std::to_string(line) + ": \n");
}

TEST(Trace, FileNameOutsideTheTreeIsKeptWhole) {
  EXPECT_EQ(platform::traceFileName("/elsewhere/x.cpp"), "/elsewhere/x.cpp");
  EXPECT_EQ(platform::traceFileName(ZARVO_SOURCE_ROOT "Source/Main.cpp"), "Source/Main.cpp");
}

// A failed read is told in one line at the caller's place, naming the file;
// the error goes on unchanged, and a read that works traces nothing.
TEST(Trace, AFailedReadNamesItsFileOnceBeforeTheErrorGoesOn) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(platform::whileReading(u"data/zarvo.dat", [] { return 7; }), 7);
  std::string caught;
  const int line = __LINE__ + 2;
  try {
    platform::whileReading(u"data/\u7121.dat", []() -> int { throw std::runtime_error("Invalid char 0 at position 0"); });
  } catch (const std::runtime_error& error) {
    caught = error.what();
  }
  EXPECT_EQ(caught, "Invalid char 0 at position 0");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "tests/core/TraceTest.cpp:" + std::to_string(line) + ": Error reading data/\xE7\x84\xA1.dat\n");
}
