#pragma once
// Raw DEFLATE (no zlib header) through zlib, with the output bounded.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/core/Bytes.hpp"

namespace platform {

struct InflateResult {
  Bytes data;
  // Input bytes the stream took, up to and including its final block.
  std::size_t consumed = 0;
};

// Inflates the stream at the start of `input`, which may be followed by other
// data. Fails with "Invalid compressed data" when the stream is damaged or cut
// short, and with `tooLarge` ("Archive too large to inflate" unless given)
// when it would give more than `limit` bytes.
InflateResult inflateRaw(std::span<const std::uint8_t> input, std::size_t limit,
                         const std::string& tooLarge = "Archive too large to inflate");

// The same, handing each piece of the output to `take` as it comes instead of
// keeping it; gives the input bytes the stream took.
std::size_t inflateRawInto(std::span<const std::uint8_t> input, std::size_t limit, const std::string& tooLarge,
                           const std::function<void(std::span<const std::uint8_t>)>& take);

}  // namespace platform
