/*
 * Builds ZIP archives in memory and provides byte-file helpers. ZipWriter only collects entries;
 * finish() writes, for each entry in order, its local header, data and optional descriptor. At the
 * same time it builds the matching central directory record with that header's offset, then
 * appends the directory and its end record. deflateRaw and crc32Of wrap zlib. put16 and put32
 * write every field little-endian, and a fixed timestamp keeps output identical between runs.
 */
#include "tools/content/Zip.hpp"

#include <fstream>
#include <stdexcept>

#include <zlib.h>

namespace content {

namespace {

void put16(Bytes& out, std::uint32_t value) {
  // Little-endian: 0x1234 is written as 34 12.
  out.push_back(value & 0xFF);
  out.push_back((value >> 8) & 0xFF);
}

void put32(Bytes& out, std::uint32_t value) {
  // The low half goes first, so 0x04034B50 is written as 50 4B 03 04.
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

void putBytes(Bytes& out, const Bytes& data) { out.insert(out.end(), data.begin(), data.end()); }

void putText(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// 1 January 2026, noon: a fixed stamp keeps the archives reproducible.
constexpr std::uint32_t dosTime = 12u << 11;
// DOS packing: years since 1980 in bits 9 to 15, month in bits 5 to 8, day in bits 0 to 4. In
// dosTime the hour sits in bits 11 to 15, with minutes and seconds zero.
constexpr std::uint32_t dosDate = ((2026u - 1980u) << 9) | (1u << 5) | 1u;

}  // namespace

std::vector<ZipEntryForm> ZipEntryForm::all() {
  // Six forms; none sets utf8Name.
  return {stored(),
          deflated(),
          storedWithDescriptor(true),
          storedWithDescriptor(false),
          deflatedWithDescriptor(true),
          deflatedWithDescriptor(false)};
}

// For example, deflatedWithDescriptor(false) gives "deflated_unsignedDescriptor", and a UTF-8 name
// adds "_utf8".
std::string ZipEntryForm::name() const {
  std::string text = method == Method::stored ? "stored" : "deflated";
  if (descriptor == Descriptor::signed_) text += "_descriptor";
  if (descriptor == Descriptor::unsigned_) text += "_unsignedDescriptor";
  if (utf8Name) text += "_utf8";
  return text;
}

void ZipWriter::add(std::string name, Bytes data, ZipEntryForm form) {
  entries_.push_back({std::move(name), std::move(data), form, {}});
}

void ZipWriter::add(std::string name, const std::string& text, ZipEntryForm form) {
  add(std::move(name), toBytes(text), form);
}

void ZipWriter::add(ZipEntry entry) { entries_.push_back(std::move(entry)); }

// Const and repeatable: each call compresses every entry again.
Bytes ZipWriter::finish() const {
  Bytes out;
  Bytes directory;
  for (const ZipEntry& entry : entries_) {
    const bool deflate = entry.form.method == ZipEntryForm::Method::deflated;
    const bool descriptor = entry.form.descriptor != ZipEntryForm::Descriptor::none;
    const Bytes packed = deflate ? deflateRaw(entry.data) : entry.data;
    // The CRC always covers the uncompressed data.
    const std::uint32_t crc = crc32Of(entry.data);
    // Bit 3 announces a trailing descriptor; bit 11 marks a UTF-8 name.
    const std::uint32_t flags = (descriptor ? 0x0008u : 0u) | (entry.form.utf8Name ? 0x0800u : 0u);
    const std::uint32_t method = deflate ? 8u : 0u;
    // The local header's offset, taken before it is written, is what the central directory points
    // to.
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    // A stored entry with a descriptor still carries its sizes in the local
    // header: a reader that walks the local headers has no other way to find
    // the end of stored data. A deflated one leaves them 0, as streaming
    // writers do; its stream ends by itself.
    const bool headerSizes = !descriptor || !deflate;

    // Local header signature, followed by "version needed" 20.
    put32(out, 0x04034B50);
    put16(out, 20);
    put16(out, flags);
    put16(out, method);
    put16(out, dosTime);
    put16(out, dosDate);
    put32(out, headerSizes ? crc : 0);
    put32(out, headerSizes ? static_cast<std::uint32_t>(packed.size()) : 0);
    put32(out, headerSizes ? static_cast<std::uint32_t>(entry.data.size()) : 0);
    put16(out, static_cast<std::uint32_t>(entry.name.size()));
    put16(out, static_cast<std::uint32_t>(entry.extra.size()));
    putText(out, entry.name);
    putBytes(out, entry.extra);
    putBytes(out, packed);
    // The descriptor repeats the CRC and both sizes after the data, with a signature only in the
    // signed form.
    if (descriptor) {
      if (entry.form.descriptor == ZipEntryForm::Descriptor::signed_) put32(out, 0x08074B50);
      put32(out, crc);
      put32(out, static_cast<std::uint32_t>(packed.size()));
      put32(out, static_cast<std::uint32_t>(entry.data.size()));
    }

    // Central directory record: it always carries the real CRC and sizes, even where the local
    // header holds zeros.
    put32(directory, 0x02014B50);
    put16(directory, 20);
    // Both "version made by" and "version needed" are 20.
    put16(directory, 20);
    put16(directory, flags);
    put16(directory, method);
    put16(directory, dosTime);
    put16(directory, dosDate);
    put32(directory, crc);
    put32(directory, static_cast<std::uint32_t>(packed.size()));
    put32(directory, static_cast<std::uint32_t>(entry.data.size()));
    put16(directory, static_cast<std::uint32_t>(entry.name.size()));
    put16(directory, static_cast<std::uint32_t>(entry.extra.size()));
    put16(directory, 0);  // comment length
    put16(directory, 0);  // disk number
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, offset);
    putText(directory, entry.name);
    putBytes(directory, entry.extra);
  }
  // The directory starts right after the last local entry.
  const std::uint32_t directoryOffset = static_cast<std::uint32_t>(out.size());
  putBytes(out, directory);
  // End record: disk numbers 0, the entry count twice (this disk and total), directory size and
  // offset, and comment length 0.
  put32(out, 0x06054B50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<std::uint32_t>(entries_.size()));
  put16(out, static_cast<std::uint32_t>(entries_.size()));
  put32(out, static_cast<std::uint32_t>(directory.size()));
  put32(out, directoryOffset);
  put16(out, 0);
  return out;
}

void ZipWriter::writeTo(const std::filesystem::path& file) const { writeFile(file, finish()); }

// windowBits -15 selects raw deflate with no zlib header or trailer. The output is sized from
// deflateBound plus a margin so one Z_FINISH call completes; any other result throws. deflateEnd
// runs before the check, so zlib's state is freed on both paths.
Bytes deflateRaw(const Bytes& data, int level) {
  z_stream stream{};
  if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  Bytes out(deflateBound(&stream, data.size()) + 16);
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
  out.resize(stream.total_out);
  return out;
}

std::uint32_t crc32Of(const Bytes& data) {
  // Starts from 0, the initial value for a fresh CRC-32.
  return static_cast<std::uint32_t>(crc32(0L, data.data(), static_cast<uInt>(data.size())));
}

Bytes toBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Creates missing parent folders and replaces any existing file. It throws runtime_error if the
// open or the write fails.
void writeFile(const std::filesystem::path& file, const Bytes& data) {
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  if (!stream) throw std::runtime_error("cannot write " + file.string());
  stream.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!stream) throw std::runtime_error("cannot write " + file.string());
}

Bytes readBytes(const std::filesystem::path& file) {
  // A folder opens as a stream on Linux and tells a size of its own.
  std::error_code failed;
  // The error_code overload turns a missing file or a folder into this runtime_error rather than a
  // filesystem_error.
  if (!std::filesystem::is_regular_file(file, failed)) throw std::runtime_error("cannot read " + file.string());
  // Opening at the end makes tellg report the file size.
  std::ifstream stream(file, std::ios::binary | std::ios::ate);
  if (!stream) throw std::runtime_error("cannot read " + file.string());
  const std::streamsize size = stream.tellg();
  if (size < 0) throw std::runtime_error("cannot read " + file.string());
  Bytes data(static_cast<std::size_t>(size));
  stream.seekg(0);
  // An empty file returns empty data without a read.
  if (size > 0 && !stream.read(reinterpret_cast<char*>(data.data()), size))
    throw std::runtime_error("cannot read " + file.string());
  return data;
}

void writeFile(const std::filesystem::path& file, const std::string& text) { writeFile(file, toBytes(text)); }

}  // namespace content
