#include "platform/core/ProgramFolder.hpp"

#include <filesystem>
#include <system_error>

namespace platform {

// Reads the Linux link /proc/self/exe, which names the running program's file; a failed read or a
// path without a parent gives nothing.
std::optional<std::string> programFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !program.has_parent_path()) return std::nullopt;
  return program.parent_path().string();
}

}  // namespace platform
