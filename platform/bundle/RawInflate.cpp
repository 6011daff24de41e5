/*
 * Inflates a raw DEFLATE stream through zlib in 64 KiB pieces, handing each piece to a callback
 * and counting the total against a limit, so memory grows only with what the stream yields.
 * InflateStream ties zlib's setup and teardown to one scope. inflateRaw gathers the pieces into
 * one byte vector through inflateRawInto.
 */
#include "platform/bundle/RawInflate.hpp"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "platform/core/Error.hpp"

namespace platform {

namespace {

// The stream is inflated in pieces of this size, so the output grows with
// what the stream really holds, not with what the archive claims.
constexpr std::size_t pieceSize = 65536;

class InflateStream {
 public:
  InflateStream() {
    // A negative window size makes zlib read raw DEFLATE with no header or checksum.
    if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) throw Error("Invalid compressed data");
  }
  ~InflateStream() { inflateEnd(&stream_); }
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;
  z_stream* operator->() { return &stream_; }
  z_stream* get() { return &stream_; }

 private:
  z_stream stream_{};
};

}  // namespace

std::size_t inflateRawInto(std::span<const std::uint8_t> input, std::size_t limit, const std::string& tooLarge,
                           const std::function<void(std::span<const std::uint8_t>)>& take) {
  InflateStream stream;
  std::size_t produced = 0;
  std::size_t inputLeft = input.size();
  const std::uint8_t* next = input.data();
  std::uint8_t piece[pieceSize];
  while (true) {
    // zlib counts input in 32-bit units; feed a large input in slices.
    if (stream->avail_in == 0 && inputLeft > 0) {
      const std::size_t slice = std::min<std::size_t>(inputLeft, std::numeric_limits<uInt>::max());
      stream->next_in = const_cast<Bytef*>(next);
      stream->avail_in = static_cast<uInt>(slice);
      next += slice;
      inputLeft -= slice;
    }
    stream->next_out = piece;
    stream->avail_out = pieceSize;
    const int status = inflate(stream.get(), Z_NO_FLUSH);
    const std::size_t size = pieceSize - stream->avail_out;
    // Written as a subtraction because produced never exceeds limit, so nothing wraps: with limit
    // 100000 and produced 65536, a full 65536-byte piece exceeds the 34464 left and throws.
    if (size > limit - produced) throw Error(tooLarge);
    produced += size;
    take(std::span<const std::uint8_t>(piece, size));
    if (status == Z_STREAM_END) break;
    // No progress with every input byte fed means the stream ended before its final block.
    if (status == Z_BUF_ERROR && stream->avail_in == 0 && inputLeft == 0) throw Error("Invalid compressed data");
    if (status != Z_OK && status != Z_BUF_ERROR) throw Error("Invalid compressed data");
  }
  // Bytes fed minus those zlib left unread: a 1000-byte input ending with 200 unread gives 800.
  return input.size() - inputLeft - stream->avail_in;
}

InflateResult inflateRaw(std::span<const std::uint8_t> input, std::size_t limit, const std::string& tooLarge) {
  InflateResult result;
  result.consumed = inflateRawInto(input, limit, tooLarge, [&result](std::span<const std::uint8_t> piece) {
    result.data.insert(result.data.end(), piece.begin(), piece.end());
  });
  return result;
}

}  // namespace platform
