// A test program for SkipReportTest: one test that skips itself, and one
// suite whose set-up fails.

#include <gtest/gtest.h>

TEST(SkipsItself, OnPurpose) { GTEST_SKIP() << "nothing to do here"; }

class BrokenSetUp : public testing::Test {
 protected:
  static void SetUpTestSuite() { FAIL() << "the fixture could not be made"; }
};
TEST_F(BrokenSetUp, FirstTest) {}
TEST_F(BrokenSetUp, SecondTest) {}
