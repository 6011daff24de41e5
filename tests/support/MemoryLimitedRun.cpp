/*
 * Runs a program under an address-space limit through the system layer, with its output sent to
 * two files in the output folder and then read back whole into a LimitedRun. A sanitizer build
 * reports the limit as unavailable without asking the system.
 */
#include "tests/support/MemoryLimitedRun.hpp"

#include <fstream>
#include <iterator>

#include "tests/support/Sanitizers.hpp"
#include "tests/support/TestSystem.hpp"

namespace testsystem {

namespace {

// Read in binary, so line endings arrive unchanged; a file that cannot be opened gives an empty
// string.
std::string fileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

std::string memoryLimitedRunMissing() {
#ifdef ZARVO_UNDER_SANITIZER
  return "an address-space limit does not work under sanitizers";
#else
  return memoryLimitMissing();
#endif
}

LimitedRun runWithMemoryLimit(std::uint64_t addressSpace, const std::string& program,
                              const std::vector<std::string>& arguments, const std::filesystem::path& workingFolder,
                              const std::filesystem::path& outputFolder) {
  const auto out = outputFolder / "out.txt", err = outputFolder / "err.txt";
  LimitedRun run;
  // The two files are made anew by each run, so the text read back comes from this run alone.
  run.code = runProgramWithMemoryLimit(addressSpace, program, arguments, workingFolder, out, err);
  run.out = fileText(out);
  run.err = fileText(err);
  return run;
}

}  // namespace testsystem
