// CTest counts a test as skipped when its output says "[  SKIPPED ]": a test
// that skips itself says so, and a test left out because its suite's set-up
// failed does not, so it counts as the failure it is.

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/TestSystem.hpp"

namespace {

struct FixtureRun {
  int exitCode;
  std::string out;
};

FixtureRun runFixture(const std::string& filter) {
  const auto folder = testsystem::makeTemporaryFolder("zarvo-skip-");
  const int exitCode =
      testsystem::runProgram(ZARVO_SKIP_FIXTURE, {"--gtest_filter=" + filter}, folder, folder / "out.txt", {});
  std::ifstream file(folder / "out.txt");
  std::stringstream out;
  out << file.rdbuf();
  file.close();
  std::filesystem::remove_all(folder);
  return {exitCode, out.str()};
}

TEST(SkipReport, ATestThatSkipsItselfIsSkipped) {
  const FixtureRun run = runFixture("SkipsItself.*");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("[  SKIPPED ] SkipsItself.OnPurpose"), std::string::npos) << run.out;
}

TEST(SkipReport, TestsLeftOutByAFailedSetUpAreFailuresNotSkips) {
  const FixtureRun run = runFixture("BrokenSetUp.*");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("[  FAILED  ] BrokenSetUp.FirstTest: the set-up of its suite failed\n"), std::string::npos)
      << run.out;
  // CTest counts a test whose output says "[  SKIPPED ]" as skipped.
  EXPECT_EQ(run.out.find("[  SKIPPED ]"), std::string::npos) << run.out;
}

}  // namespace
