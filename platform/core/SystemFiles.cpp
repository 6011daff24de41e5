/*
 * Reads whole files up to a size limit for each kind. A refusal (not a regular file, or too large)
 * is kept apart from a file that is missing or cannot be read, which gives neither bytes nor a
 * refusal.
 */
#include "platform/core/SystemFiles.hpp"

#include <algorithm>

namespace platform {

namespace {

constexpr std::uint64_t mebibyte = std::uint64_t(1) << 20;

const char* kindName(FileKind kind) {
  switch (kind) {
    case FileKind::Picture:
      return "picture";
    case FileKind::Sound:
      return "sound";
    case FileKind::Text:
      return "text";
    case FileKind::Bundle:
      return "bundle";
    case FileKind::Font:
      return "font";
    case FileKind::Other:
      break;
  }
  return "data";
}

}  // namespace

std::string tooLargeText(FileKind kind) {
  // Each limit is a whole number of MiB, so the text shows exactly 64 or 256.
  return "larger than " + std::to_string(fileSizeLimit(kind) / mebibyte) + " MiB, the most a " + kindName(kind) +
         " file may hold";
}

std::uint64_t fileSizeLimit(FileKind kind) { return kind == FileKind::Text ? 64 * mebibyte : 256 * mebibyte; }

FileContents readFileOfKind(const std::string& utf8Path, FileKind kind) {
  FileContents contents;
  SystemFile::Refused why = SystemFile::Refused::Unopened;
  auto file = SystemFile::openForReading(utf8Path, &why);
  if (!file) {
    // Only a file that is not regular gets a refusal; a missing or unopened file leaves the
    // refusal empty.
    if (why == SystemFile::Refused::NotRegular) contents.refusal = "not a regular file";
    return contents;
  }
  const std::uint64_t limit = fileSizeLimit(kind);
  // A file already over the limit when opened is refused before any byte is read.
  if (file->size() > limit) {
    contents.refusal = tooLargeText(kind);
    return contents;
  }
  Bytes bytes;
  constexpr std::size_t chunk = 64 * 1024;
  // The size is a hint: the file may grow or shrink while it is read (the
  // one byte more tells the end without growing the buffer).
  bytes.reserve(static_cast<std::size_t>(file->size()) + 1);
  for (;;) {
    const std::size_t filled = bytes.size();
    // One byte past the limit tells a file that grew beyond it.
    const std::size_t asked = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, limit + 1 - filled));
    bytes.resize(filled + asked);
    const auto read = file->readAt(filled, bytes.data() + filled, asked);
    // A failing read gives no bytes and no refusal, the same as a missing file.
    if (!read) return contents;
    bytes.resize(filled + *read);
    if (bytes.size() > limit) {
      contents.refusal = tooLargeText(kind);
      return contents;
    }
    if (*read == 0) {
      contents.bytes = std::move(bytes);
      return contents;
    }
  }
}

std::string refusedFileText(const std::string& utf8Path, const std::string& refusal) {
  return "Cannot load file: " + utf8Path + ": " + refusal;
}

std::optional<Bytes> readWholeFile(const std::string& utf8Path) {
  return readFileOfKind(utf8Path, FileKind::Other).bytes;
}

}  // namespace platform
