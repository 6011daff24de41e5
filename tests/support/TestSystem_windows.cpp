/*
 * Starts programs with CreateProcessW from a command line quoted so that the child's C runtime
 * splits it back into the same arguments. Output goes to inheritable file handles, and a memory
 * limit comes from a job object that the process joins while still suspended. limitMemory puts
 * this process itself into such a job.
 */
#include "tests/support/TestSystem.hpp"

#include <windows.h>
#include <psapi.h>

#include <cstdlib>
#include <random>
#include <stdexcept>

namespace testsystem {

std::filesystem::path makeTemporaryFolder(const std::string& prefix) {
  std::random_device random;
  // Each name is the prefix, this process's id and a random number below 1,000,000;
  // create_directory gives false when the name is taken, so up to 100 names are tried before
  // giving up.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto folder = std::filesystem::temp_directory_path() /
                        (prefix + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(random() % 1000000));
    if (std::filesystem::create_directory(folder)) return folder;
  }
  throw std::runtime_error("cannot make a temporary folder");
}

namespace {

// One argument as the C runtime's command-line parser reads it back.
std::wstring quotedArgument(const std::wstring& argument) {
  // A non-empty argument without spaces, tabs, newlines or quotes goes through as it is; an empty
  // one becomes "".
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote, where they are doubled and one more escapes the
    // quote, so a\"b becomes "a\\\"b"; anywhere else they stay as written.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

HANDLE openOutput(const std::filesystem::path& file) {
  // Inheritable, so the child, started with handle inheritance on, receives the handle as its
  // standard stream.
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(file.empty() ? L"NUL" : file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

namespace {

// A job that holds each of its processes to `bytes` of committed memory.
HANDLE memoryJob(std::uint64_t bytes) {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (!job) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
  // The limit counts each process's committed memory, not its reserved address space.
  limits.ProcessMemoryLimit = static_cast<SIZE_T>(bytes);
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

int run(const std::string& program, const std::vector<std::string>& arguments,
        const std::filesystem::path& workingFolder, const std::filesystem::path& out, const std::filesystem::path& err,
        HANDLE job) {
  std::wstring commandLine = quotedArgument(std::filesystem::path(program).wstring());
  for (const auto& argument : arguments) {
    commandLine +=
        L" " + quotedArgument(std::filesystem::path(std::u8string(argument.begin(), argument.end())).wstring());
  }
  HANDLE outFile = openOutput(out);
  HANDLE errFile = openOutput(err);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = outFile;
  startup.hStdError = errFile;
  PROCESS_INFORMATION process{};
  const std::wstring folder = workingFolder.wstring();
  // Started held, so that a job's limit is in place before its first step.
  const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, job ? CREATE_SUSPENDED : 0,
                                      nullptr, folder.empty() ? nullptr : folder.c_str(), &startup, &process);
  // The child holds its own inherited copies, so the parent can close its handles at once.
  CloseHandle(outFile);
  CloseHandle(errFile);
  if (!started) return 1000;
  if (job) {
    // A process that cannot join the job is ended with code 1001 instead of running unlimited.
    if (!AssignProcessToJobObject(job, process.hProcess)) TerminateProcess(process.hProcess, 1001);
    ResumeThread(process.hThread);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Only the low byte is kept, matching the 0-255 a POSIX shell sees: an exit code of -1
  // (0xFFFFFFFF) gives 255.
  return static_cast<int>(code & 0xFF);
}

}  // namespace

int runProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& workingFolder, const std::filesystem::path& out,
               const std::filesystem::path& err) {
  return run(program, arguments, workingFolder, out, err, nullptr);
}

int runProgramWithMemoryLimit(std::uint64_t addressSpace, const std::string& program,
                              const std::vector<std::string>& arguments, const std::filesystem::path& workingFolder,
                              const std::filesystem::path& out, const std::filesystem::path& err) {
  HANDLE job = memoryJob(addressSpace);
  // A job that cannot be made or limited counts as a program that could not run.
  if (!job) return 1000;
  const int code = run(program, arguments, workingFolder, out, err, job);
  CloseHandle(job);
  return code;
}

void limitMemory(std::uint64_t extra) {
  PROCESS_MEMORY_COUNTERS_EX used{};
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&used), sizeof used);
  // PrivateUsage is this process's committed private memory, so the limit is what it has committed
  // now plus extra; failing to make or join the job ends the process with 126.
  HANDLE job = memoryJob(used.PrivateUsage + extra);
  if (!job || !AssignProcessToJobObject(job, GetCurrentProcess())) std::_Exit(126);
}

std::string memoryLimitMissing() {
  // Wine takes a job's memory limit and then lets its processes grow past it.
  if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
    return "Wine does not hold a process to its job's memory limit";
  return {};
}

void setEnvironment(const std::string& name, const std::string& value) { _putenv_s(name.c_str(), value.c_str()); }
// An empty value given to _putenv_s removes the variable.
void removeEnvironment(const std::string& name) { _putenv_s(name.c_str(), ""); }

int processId() { return static_cast<int>(GetCurrentProcessId()); }

bool makeNamedPipe(const std::filesystem::path&) { return false; }

}  // namespace testsystem
