// The trace matcher takes exactly one form of line: the file, a line number
// and the whole message, brackets and all.
#include "tests/support/TraceLines.hpp"

#include <gtest/gtest.h>

namespace {

TEST(TraceLines, TakesTheFileAnyLineNumberAndExactlyTheMessage) {
  struct Case {
    const char* line;
    bool matches;
  };
  const Case cases[] = {
      {"Source/MyImage.cpp:42: [MyImage][show]red.pdat", true},
      {"Source/MyImage.cpp:7: [MyImage][show]red.pdat", true},
      {"Source/MyImage.cpp:: [MyImage][show]red.pdat", false},       // no line number
      {"Source/MyImage.cpp:4x2: [MyImage][show]red.pdat", false},    // not a number
      {"Source/MyImage.cpp:42:[MyImage][show]red.pdat", false},      // no blank after the colon
      {"Source/MyImage.cpp:42: [MyImage][show]red.pdat ", false},    // more after the message
      {"Source/MyImage.cpp:42: [MyImage][show]red", false},          // less than the message
      {"Source/MyImage.cpp:42: [MyImage][show]redXpdat", false},     // a dot is a dot
      {"xSource/MyImage.cpp:42: [MyImage][show]red.pdat", false},    // another file
      {"Source/MyImage.cppp:42: [MyImage][show]red.pdat", false},
      {"Source/MyImage.cpp", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tracelines::isTrace(c.line, "Source/MyImage.cpp", "[MyImage][show]red.pdat"), c.matches) << c.line;
}

}  // namespace
