#include "platform/core/SystemFiles.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

class PosixFile final : public SystemFile {
 public:
  PosixFile(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}
  ~PosixFile() override { ::close(descriptor_); }

  std::uint64_t size() const override { return size_; }

  std::optional<std::size_t> readAt(std::uint64_t offset, void* into, std::size_t count) override {
    for (;;) {
      const ssize_t read = ::pread(descriptor_, into, count, static_cast<off_t>(offset));
      if (read >= 0) return static_cast<std::size_t>(read);
      if (errno != EINTR) return std::nullopt;
    }
  }

 private:
  int descriptor_;
  std::uint64_t size_;
};

}  // namespace

std::unique_ptr<SystemFile> SystemFile::openForReading(const std::string& utf8Path) {
  const int descriptor = ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return nullptr;
  }
  return std::make_unique<PosixFile>(descriptor, static_cast<std::uint64_t>(status.st_size));
}

}  // namespace platform
