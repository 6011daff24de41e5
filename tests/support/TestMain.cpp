// Every test program's main: GoogleTest's, and one line more for each test
// that skipped itself, which is what CTest reads as "skipped"
// (cmake/Zarvo.cmake gives CTest the same words). GoogleTest prints
// "[  SKIPPED ]" also for the tests of a suite whose set-up failed; those
// must count as failures, not as skips.

#include <cstdio>

#include <gtest/gtest.h>

namespace {

class SkipReporter : public testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const testing::TestInfo& test) override {
    const testing::TestSuite* suite = testing::UnitTest::GetInstance()->current_test_suite();
    const bool setUpFailed = suite && suite->ad_hoc_test_result().Failed();
    if (test.result()->Skipped() && !setUpFailed) {
      std::printf("Skipped on purpose: %s.%s\n", test.test_suite_name(), test.name());
      std::fflush(stdout);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new SkipReporter);
  return RUN_ALL_TESTS();
}
