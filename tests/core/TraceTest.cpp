#include <gtest/gtest.h>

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
