#pragma once
// Memory for the pixels of large pictures, zero-filled.
//
// A picture's memory is touched for the first time when it is first drawn
// or decoded into, and on a virtual machine each page touched for the first
// time can cost tens of microseconds: a stage-size picture's first fill
// then costs as much as decoding it, and a 1920 x 1080 frame a whole pass.
// Where the system has them, large pictures therefore ask for large pages,
// which are touched a few at a time.
//
// A scene that ends frees its pictures, and the next one makes pictures of
// the same sizes (a stage-size canvas, say). So memory given back is kept
// for a while and given again, zeroed, for the next picture of its size:
// clearing pages already touched costs far less than fresh pages. What is
// kept stays small (a few blocks, none larger than a 1920 x 1080 frame's
// few), so a game short of memory is not kept short by it.

#include <cstddef>

namespace platform::PixelMemory {

// Pictures at least this large take their memory from here.
constexpr std::size_t largeBytes = std::size_t(1) << 20;

// `bytes` of zeros, or null when the system has none to give.
void* allocate(std::size_t bytes);
// Gives back what allocate gave for the same size.
void release(void* memory, std::size_t bytes);

// Makes a block of the size ahead, its pages touched, and keeps it for the
// next allocate of that size, unless one is kept already (or the size is
// not one that is kept). For a thread that works ahead: pictures of a size
// decoded ahead are likely to be drawn into at that size (a canvas for the
// picture shown), and the first one then takes no fresh pages either.
void keepSpare(std::size_t bytes);

// The bytes kept for reuse now; for tests.
std::size_t keptBytes();
// Gives every kept block back to the system; for tests.
void releaseKept();

// The system's side, one file per system: memory of zeros straight from the
// system, and its return. The sizes are as allocate and release have them.
void* allocateFromSystem(std::size_t bytes);
void releaseToSystem(void* memory, std::size_t bytes);

}  // namespace platform::PixelMemory
