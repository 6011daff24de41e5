#pragma once
// What tests need from the operating system, the same on every system.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsystem {

// A new, empty folder under the system's temporary folder, its name starting
// with `prefix`.
std::filesystem::path makeTemporaryFolder(const std::string& prefix);

// Runs `program` with `arguments` in `workingFolder`, its standard output and
// standard error written to the two files (empty paths: thrown away). Gives
// the exit code as a POSIX shell sees it (0-255, so the game's -1 is 255), or
// 1000 and more when the program could not run or was killed.
int runProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& workingFolder, const std::filesystem::path& out,
               const std::filesystem::path& err);

// The same, with the program held to `addressSpace` bytes of memory.
int runProgramWithMemoryLimit(std::uint64_t addressSpace, const std::string& program,
                              const std::vector<std::string>& arguments, const std::filesystem::path& workingFolder,
                              const std::filesystem::path& out, const std::filesystem::path& err);

// Holds this process to the memory it uses now and `extra` bytes more.
void limitMemory(std::uint64_t extra);

// Why this system cannot hold a program to a memory limit; empty when it can.
std::string memoryLimitMissing();

// Sets or removes a variable of this process's environment.
void setEnvironment(const std::string& name, const std::string& value);
void removeEnvironment(const std::string& name);

int processId();

// Makes a named pipe (a FIFO) at the path; false where the system has none
// (Windows keeps its pipes outside the file system).
bool makeNamedPipe(const std::filesystem::path& path);

}  // namespace testsystem
