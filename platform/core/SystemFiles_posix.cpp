/*
 * Opens a path with open, checks with fstat that it is a regular file, and then reads at explicit
 * offsets with pread, so no read depends on a shared file position.
 */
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
      // A read interrupted by a signal (EINTR) is tried again; a result of 0 means the end of the
      // file.
      if (read >= 0) return static_cast<std::size_t>(read);
      if (errno != EINTR) return std::nullopt;
    }
  }

 private:
  int descriptor_;
  std::uint64_t size_;
};

}  // namespace

std::unique_ptr<SystemFile> SystemFile::openForReading(const std::string& utf8Path, Refused* why) {
  if (why) *why = Refused::Unopened;
  // Without O_NONBLOCK, opening a named pipe waits for a writer, for ever.
  const int descriptor = ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (descriptor < 0) return nullptr;
  struct stat status {};
  const bool known = ::fstat(descriptor, &status) == 0;
  if (!known || !S_ISREG(status.st_mode)) {
    // When fstat itself fails, why stays Unopened.
    if (why && known) *why = Refused::NotRegular;
    ::close(descriptor);
    return nullptr;
  }
  // Plain blocking reads from here on (a regular file never blocks anyway).
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags != -1) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  // The size is st_size at opening, which the whole-file reader treats only as a hint.
  return std::make_unique<PosixFile>(descriptor, static_cast<std::uint64_t>(status.st_size));
}

}  // namespace platform
