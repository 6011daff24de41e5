// A fatal error in the game's window layer: its text is on standard error
// exactly once, before the box is shown, whatever the box does. The boxes here
// stand in for the system's and show nothing, so the result does not depend
// on the dialog programs the machine has.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/app/SdlWindow.hpp"
#include "platform/app/SystemMessageBox.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FatalError.hpp"

namespace {

struct BoxCase {
  const char* name;
  bool answer;  // what the box says: shown or not
  friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }
};

class FatalErrorBox : public testing::TestWithParam<BoxCase> {
 protected:
  void TearDown() override {
    platform::setSystemErrorBox(nullptr);
    platform::setFatalErrorPresenter(nullptr);
  }
};

TEST_P(FatalErrorBox, TheTextIsOnStandardErrorOnceBeforeTheBox) {
  std::vector<std::string> shown;
  platform::setSystemErrorBox([&](const std::string& caption, const std::string& text) {
    // Marks on standard error when the box came, to show what was there before.
    std::fputs("<box>\n", stderr);
    std::fflush(stderr);
    shown.push_back(caption + "|" + text);
    return GetParam().answer;
  });
  testing::internal::CaptureStderr();
  const int code = platform::runGuarded([]() -> int {
    platform::installSdlMessageBox();
    throw platform::Error(u"cannot open the window: no display \u7121");
  });
  EXPECT_EQ(code, platform::fatalExitCode);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "cannot open the window: no display \xE7\x84\xA1\n<box>\n");
  EXPECT_EQ(shown, std::vector<std::string>{"Error|cannot open the window: no display \xE7\x84\xA1"});
}

INSTANTIATE_TEST_SUITE_P(Boxes, FatalErrorBox,
                         testing::Values(BoxCase{"BoxThatFails", false},
                                         BoxCase{"BoxThatShowsNothingAndSucceeds", true}),
                         [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

}  // namespace
