// Every test program's main: GoogleTest's, except for a suite whose set-up
// failed. GoogleTest would print its tests as "[  SKIPPED ]", which CTest
// reads as a skip; here the program stops at the first of them with a
// failure instead, before that line is printed.

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

class FailedSetUpStops : public testing::EmptyTestEventListener {
 public:
  // Called before the result printer's own OnTestEnd (GoogleTest calls the
  // listeners' end events in reverse order).
  void OnTestEnd(const testing::TestInfo& test) override {
    const testing::TestSuite* suite = testing::UnitTest::GetInstance()->current_test_suite();
    if (!test.result()->Skipped() || !suite || !suite->ad_hoc_test_result().Failed()) return;
    std::printf("[  FAILED  ] %s.%s: the set-up of its suite failed\n", test.test_suite_name(), test.name());
    std::fflush(stdout);
    std::_Exit(1);
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FailedSetUpStops);
  return RUN_ALL_TESTS();
}
