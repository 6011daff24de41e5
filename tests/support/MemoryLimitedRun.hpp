#pragma once
// A program run under an address-space limit, as the tests of what the game
// does when memory runs out run zarvo-play: its exit code (as
// testsystem::runProgram gives it) and what it wrote to standard output and
// standard error.
//
//   if (const std::string missing = testsystem::memoryLimitedRunMissing(); !missing.empty()) GTEST_SKIP() << missing;
//   const auto run = testsystem::runWithMemoryLimit(300'000ull << 10, ZARVO_PLAY, {"--passes", "60"}, game(), dir());

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsystem {

struct LimitedRun {
  int code = 0;
  std::string out;
  std::string err;
};

// Why no program can be held to a memory limit here: under a sanitizer, which
// reserves terabytes of address space, or on a system without the limit.
// Empty when one can.
std::string memoryLimitedRunMissing();

// Runs `program` in `workingFolder` held to `addressSpace` bytes; its output
// goes through out.txt and err.txt in `outputFolder`.
LimitedRun runWithMemoryLimit(std::uint64_t addressSpace, const std::string& program,
                              const std::vector<std::string>& arguments, const std::filesystem::path& workingFolder,
                              const std::filesystem::path& outputFolder);

}  // namespace testsystem
