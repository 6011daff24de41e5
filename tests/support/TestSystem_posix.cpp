/*
 * Starts programs with fork and execv: the child changes folder, redirects its output and sets
 * RLIMIT_AS before exec, while the parent waits for it. limitMemory applies the same kind of limit
 * to this process instead.
 */
#include "tests/support/TestSystem.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace testsystem {

std::filesystem::path makeTemporaryFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  // mkdtemp replaces the six X's in place, so pattern becomes the path of the folder it made.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  return pattern;
}

namespace {

// In the child: the file for a standard stream, /dev/null when none is given.
void redirect(int stream, const std::filesystem::path& file) {
  const int descriptor = ::open(file.empty() ? "/dev/null" : file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // A child that cannot open its output exits with 127, the same code as a failed chdir or execv,
  // and runProgram passes it on as an ordinary exit code.
  if (descriptor < 0) _exit(127);
  ::dup2(descriptor, stream);
  ::close(descriptor);
}

}  // namespace

namespace {

void limitAddressSpace(rlim_t bytes) {
  // Soft and hard limits are both set, so the program cannot raise its limit back.
  const rlimit cut{bytes, bytes};
  if (::setrlimit(RLIMIT_AS, &cut) != 0) _exit(126);
}

int run(const std::string& program, const std::vector<std::string>& arguments,
        const std::filesystem::path& workingFolder, const std::filesystem::path& out, const std::filesystem::path& err,
        rlim_t addressSpace) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  // execv needs the argument array to end in a null pointer; argv[0] is the program path itself.
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return 1000;
  if (child == 0) {
    if (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0) _exit(127);
    redirect(STDOUT_FILENO, out);
    redirect(STDERR_FILENO, err);
    // RLIM_INFINITY marks runProgram's unlimited run; a failed setrlimit ends the child with 126.
    if (addressSpace != RLIM_INFINITY) limitAddressSpace(addressSpace);
    ::execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  // Retries until waitpid succeeds, as after a signal interrupts the wait.
  while (::waitpid(child, &status, 0) < 0) {
  }
  // A normal exit gives its 0-255 status; any other end adds the raw wait status to 1000, so a
  // child killed by signal 9 gives 1009 on Linux.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + status;
}

}  // namespace

int runProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& workingFolder, const std::filesystem::path& out,
               const std::filesystem::path& err) {
  return run(program, arguments, workingFolder, out, err, RLIM_INFINITY);
}

int runProgramWithMemoryLimit(std::uint64_t addressSpace, const std::string& program,
                              const std::vector<std::string>& arguments, const std::filesystem::path& workingFolder,
                              const std::filesystem::path& out, const std::filesystem::path& err) {
  return run(program, arguments, workingFolder, out, err, static_cast<rlim_t>(addressSpace));
}

void limitMemory(std::uint64_t extra) {
  std::ifstream statm("/proc/self/statm");
  unsigned long long pages = 0;
  statm >> pages;
  // The first number in /proc/self/statm is the process's size in pages: 50,000 pages of 4,096
  // bytes plus an extra of 1,048,576 gives a limit of 205,848,576 bytes.
  limitAddressSpace(static_cast<rlim_t>(pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE)) + extra));
}

std::string memoryLimitMissing() { return {}; }

void setEnvironment(const std::string& name, const std::string& value) { ::setenv(name.c_str(), value.c_str(), 1); }
void removeEnvironment(const std::string& name) { ::unsetenv(name.c_str()); }

int processId() { return static_cast<int>(::getpid()); }

bool makeNamedPipe(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

}  // namespace testsystem
