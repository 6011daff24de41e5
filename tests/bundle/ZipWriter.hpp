#pragma once
// Writes small ZIP archives for the tests: local headers only, entry by entry,
// in whatever form a case needs (stored, deflated, with a data descriptor,
// with or without its signature, with odd flags or methods).

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Bytes.hpp"

// Test cases name only the fields of an entry that differ from the plain form.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zarvo_test {

inline platform::Bytes deflateRaw(const platform::Bytes& input) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  platform::Bytes out(deflateBound(&stream, input.size()) + 16);
  stream.next_in = const_cast<Bytef*>(input.data());
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

inline platform::Bytes bytesOf(const std::string& text) { return platform::Bytes(text.begin(), text.end()); }

struct ZipEntry {
  std::string name;
  platform::Bytes data;
  bool deflated = false;
  bool descriptor = false;              // sizes after the data (flag bit 3)
  bool descriptorSignature = true;      // the optional 0x08074B50 before them
  std::uint16_t extraFlags = 0;         // more flag bits
  std::optional<std::uint16_t> method;  // overrides 0 or 8
  platform::Bytes extra;                // raw extra-field bytes
};

class ZipWriter {
 public:
  ZipWriter& add(const ZipEntry& entry) {
    const platform::Bytes body = entry.deflated ? deflateRaw(entry.data) : entry.data;
    const std::uint32_t crc = crc32(0, entry.data.data(), static_cast<uInt>(entry.data.size()));
    std::uint16_t flags = entry.extraFlags | (entry.descriptor ? 0x0008 : 0);
    u32(0x04034B50);
    u16(20);
    u16(flags);
    u16(entry.method.value_or(entry.deflated ? 8 : 0));
    u16(0);
    u16(0);
    // With a descriptor, streaming writers leave the header's sizes at 0 for
    // deflated data; a stored entry must still say how long it is.
    const bool sizesInHeader = !entry.descriptor || !entry.deflated;
    u32(entry.descriptor ? 0 : crc);
    u32(sizesInHeader ? static_cast<std::uint32_t>(body.size()) : 0);
    u32(sizesInHeader ? static_cast<std::uint32_t>(entry.data.size()) : 0);
    u16(static_cast<std::uint16_t>(entry.name.size()));
    u16(static_cast<std::uint16_t>(entry.extra.size()));
    raw(platform::Bytes(entry.name.begin(), entry.name.end()));
    raw(entry.extra);
    raw(body);
    if (entry.descriptor) {
      if (entry.descriptorSignature) u32(0x08074B50);
      u32(crc);
      u32(static_cast<std::uint32_t>(body.size()));
      u32(static_cast<std::uint32_t>(entry.data.size()));
    }
    return *this;
  }

  // A deflated entry of `head`, `count` times `fill`, then `tail`, deflated
  // piece by piece: a small archive whose entry inflates to more than memory
  // may hold.
  ZipWriter& addLong(const std::string& name, const std::string& head, const std::string& fill, std::uint32_t count,
                     const std::string& tail = "") {
    z_stream stream{};
    // Runs of one byte deflate quickly and as small with run-length matches.
    const int strategy = fill.size() == 1 ? Z_RLE : Z_DEFAULT_STRATEGY;
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, strategy) != Z_OK) {
      throw std::runtime_error("deflateInit2");
    }
    platform::Bytes body;
    std::uint32_t crc = crc32(0, nullptr, 0);
    std::uint32_t size = 0;
    unsigned char out[65536];
    const auto feed = [&](const platform::Bytes& piece, int flush) {
      crc = crc32(crc, piece.data(), static_cast<uInt>(piece.size()));
      size += static_cast<std::uint32_t>(piece.size());
      stream.next_in = const_cast<Bytef*>(piece.data());
      stream.avail_in = static_cast<uInt>(piece.size());
      do {
        stream.next_out = out;
        stream.avail_out = sizeof out;
        deflate(&stream, flush);
        body.insert(body.end(), out, out + (sizeof out - stream.avail_out));
      } while (stream.avail_out == 0);
    };
    feed(bytesOf(head), Z_NO_FLUSH);
    // About a megabyte of whole copies at a time.
    const std::uint32_t perPiece = std::max<std::uint32_t>(1, (1u << 20) / static_cast<std::uint32_t>(fill.size()));
    std::string piece;
    for (std::uint32_t i = 0; i < perPiece; ++i) piece += fill;
    const platform::Bytes run = bytesOf(piece);
    for (std::uint32_t left = count; left > 0;) {
      const std::uint32_t now = std::min(left, perPiece);
      feed(now == perPiece ? run : platform::Bytes(run.begin(), run.begin() + now * fill.size()), Z_NO_FLUSH);
      left -= now;
    }
    feed(bytesOf(tail), Z_FINISH);
    deflateEnd(&stream);
    u32(0x04034B50);
    u16(20);
    u16(0);
    u16(8);
    u16(0);
    u16(0);
    u32(crc);
    u32(static_cast<std::uint32_t>(body.size()));
    u32(size);
    u16(static_cast<std::uint16_t>(name.size()));
    u16(0);
    raw(bytesOf(name));
    return raw(body);
  }

  // A central directory record that the reader must stop at, whatever follows.
  ZipWriter& centralDirectory() {
    u32(0x02014B50);
    raw(bytesOf("anything at all; the directory is never read"));
    return *this;
  }
  ZipWriter& endOfCentralDirectory() {
    u32(0x06054B50);
    raw(platform::Bytes(18, 0));
    return *this;
  }
  ZipWriter& u16(std::uint16_t v) {
    bytes_.push_back(v & 0xFF);
    bytes_.push_back(v >> 8);
    return *this;
  }
  ZipWriter& u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back((v >> (8 * i)) & 0xFF);
    return *this;
  }
  ZipWriter& raw(const platform::Bytes& b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }

  const platform::Bytes& bytes() const { return bytes_; }

 private:
  platform::Bytes bytes_;
};

}  // namespace zarvo_test
