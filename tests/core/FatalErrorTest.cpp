/*
 * Checks that runGuarded runs a function and turns a thrown platform::Error or std::runtime_error
 * into a failing exit code, writing the error text plus a newline to standard error. When a
 * presenter is set, runGuarded also hands it the caption and text. A normal return passes its code
 * through unchanged. The presenter is process-wide state, so the fixture resets it after each
 * test, and each failing case starts capturing standard error before calling runGuarded.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/core/FatalError.hpp"

namespace {
class FatalErrors : public ::testing::Test {
 protected:
  // Resets the process-wide presenter so that a lambda capturing a test's locals by reference is
  // not left set for later tests.
  void TearDown() override { platform::setFatalErrorPresenter(nullptr); }
};
}  // namespace

TEST_F(FatalErrors, UncaughtErrorGoesToStandardErrorWithExitCodeMinusOne) {
  testing::internal::CaptureStderr();
  const int code = platform::runGuarded([]() -> int { throw platform::Error(u"Invalid char 0 at position 0"); });
  EXPECT_EQ(code, -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Invalid char 0 at position 0\n");
}

TEST_F(FatalErrors, MessageBoxIsCaptionedErrorAndTakesTheText) {
  std::vector<std::string> shown;
  // Records the caption first and the text second, in the order compared at the end.
  platform::setFatalErrorPresenter([&](const std::string& caption, const std::string& text) {
    shown = {caption, text};
    return true;
  });
  testing::internal::CaptureStderr();
  EXPECT_EQ(platform::runGuarded([]() -> int { throw platform::Error(u"\u7121"); }), platform::fatalExitCode);
  // A box that shows nothing may still say it did: the text is on standard
  // error too.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\xE7\x84\xA1\n");
  EXPECT_EQ(shown, (std::vector<std::string>{"Error", "\xE7\x84\xA1"}));
}

TEST_F(FatalErrors, BoxThatCannotBeShownLeavesTheTextOnStandardError) {
  // Returning false reports that the box could not be shown. The thrown std::runtime_error, not a
  // platform::Error, shows that standard exceptions are caught too, with their what() text written
  // out.
  platform::setFatalErrorPresenter([](const std::string&, const std::string&) { return false; });
  testing::internal::CaptureStderr();
  EXPECT_EQ(platform::runGuarded([]() -> int { throw std::runtime_error("disk"); }), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "disk\n");
}

TEST_F(FatalErrors, NormalEndKeepsItsExitCode) {
  EXPECT_EQ(platform::runGuarded([] { return 3; }), 3);
  EXPECT_EQ(platform::runGuarded([] { return 0; }), 0);
}
