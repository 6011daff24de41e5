#pragma once
// Files as this operating system opens them. Paths are UTF-8 everywhere in
// the platform; on Windows they are opened as wide (UTF-16) paths, so a
// working folder under any name works. Files are read with plain reads: a
// file that changes or vanishes while it is read gives an error, not a crash.
// Only regular files are read: a named pipe, a device or a folder in place of
// a game file is refused at once, never waited on.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Bytes.hpp"

namespace platform {

class SystemFile {
 public:
  // Why a path gave no file.
  enum class Refused {
    Unopened,    // missing, or the system would not open it
    NotRegular,  // a folder, a named pipe, a device
  };

  // Opens an existing regular file for reading; null when it is missing, is
  // not a regular file or cannot be opened, and then `why` (when given) says
  // which.
  static std::unique_ptr<SystemFile> openForReading(const std::string& utf8Path, Refused* why = nullptr);

  virtual ~SystemFile() = default;
  SystemFile(const SystemFile&) = delete;
  SystemFile& operator=(const SystemFile&) = delete;

  virtual std::uint64_t size() const = 0;
  // Reads up to `count` bytes at `offset`; the number read, or nothing on a
  // failing read.
  virtual std::optional<std::size_t> readAt(std::uint64_t offset, void* into, std::size_t count) = 0;

 protected:
  SystemFile() = default;
};

// The kinds of file that are read whole, each with the most it may hold: far
// above any real game's, and low enough that a wrong file cannot take the
// memory the game needs (a file is never read beyond its kind's limit).
enum class FileKind {
  Picture,  // 256 MiB
  Sound,    // 256 MiB
  Text,     // 64 MiB: the information, story and board files, manifests
  Bundle,   // 256 MiB: a library bundle's archive
  Font,     // 256 MiB: the largest font collections are well under it
  Other,    // 256 MiB
};

std::uint64_t fileSizeLimit(FileKind kind);
// "larger than 64 MiB, the most a text file may hold", for the kind.
std::string tooLargeText(FileKind kind);

// A whole-file read, and why it gave nothing.
struct FileContents {
  std::optional<Bytes> bytes;
  // Empty when the bytes were read, or when the file is missing or could not
  // be opened or read (the reader's "no such file"). Otherwise why the file
  // was refused: "not a regular file", or "larger than 64 MiB, the most a
  // text file may hold".
  std::string refusal;
};

// The whole file, up to the kind's limit. Its size is checked before
// anything is read, and again while reading (a file may grow meanwhile).
FileContents readFileOfKind(const std::string& utf8Path, FileKind kind);

// "Cannot load file: " + path + ": " + refusal: how a refused file is told.
std::string refusedFileText(const std::string& utf8Path, const std::string& refusal);

// The whole file (FileKind::Other), or nothing when it cannot be read.
std::optional<Bytes> readWholeFile(const std::string& utf8Path);

}  // namespace platform
