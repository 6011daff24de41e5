#pragma once
// Memory for the pixels of large pictures, zero-filled.
//
// A picture's memory is touched for the first time when it is first drawn
// or decoded into, and on a virtual machine each page touched for the first
// time can cost tens of microseconds: a stage-size picture's first fill
// then costs as much as decoding it, and a 1920 x 1080 frame a whole pass.
// Where the system has them, large pictures therefore ask for large pages,
// which are touched a few at a time.

#include <cstddef>

namespace platform::PixelMemory {

// Pictures at least this large take their memory from here.
constexpr std::size_t largeBytes = std::size_t(1) << 20;

// `bytes` of zeros, or null when the system has none to give.
void* allocate(std::size_t bytes);
// Gives back what allocate gave for the same size.
void release(void* memory, std::size_t bytes);

}  // namespace platform::PixelMemory
