#include "platform/core/SystemFiles.hpp"

#include <windows.h>

#include "platform/core/SystemText_windows.hpp"

namespace platform {

namespace {

class WindowsFile final : public SystemFile {
 public:
  WindowsFile(HANDLE handle, std::uint64_t size) : handle_(handle), size_(size) {}
  ~WindowsFile() override { CloseHandle(handle_); }

  std::uint64_t size() const override { return size_; }

  std::optional<std::size_t> readAt(std::uint64_t offset, void* into, std::size_t count) override {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    DWORD read = 0;
    if (ReadFile(handle_, into, asked, &read, &at)) return static_cast<std::size_t>(read);
    if (GetLastError() == ERROR_HANDLE_EOF) return std::size_t(0);
    return std::nullopt;
  }

 private:
  HANDLE handle_;
  std::uint64_t size_;
};

}  // namespace

std::unique_ptr<SystemFile> SystemFile::openForReading(const std::string& utf8Path, Refused* why) {
  if (why) *why = Refused::Unopened;
  const auto wide = wideFromUtf8(utf8Path);
  if (!wide) return nullptr;
  // A folder does not open without backup semantics: ask what it is.
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    if (why) *why = Refused::NotRegular;
    return nullptr;
  }
  // Others may keep reading, writing or even deleting the file meanwhile, as
  // they may on Linux.
  HANDLE handle = CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER size{};
  // A pipe or a device (CON, NUL) is no file of the disk.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    if (why) *why = Refused::NotRegular;
    CloseHandle(handle);
    return nullptr;
  }
  if (!GetFileSizeEx(handle, &size)) {
    CloseHandle(handle);
    return nullptr;
  }
  return std::make_unique<WindowsFile>(handle, static_cast<std::uint64_t>(size.QuadPart));
}

}  // namespace platform
