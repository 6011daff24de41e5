#pragma once
// Seeds for the game's random sources. Normally every seed comes from the
// system's random device, so no two runs look alike. A test driver that fixes
// the seed makes every later seed part of one sequence drawn from it, so a
// run repeats exactly, frame for frame.

#include <cstdint>

namespace platform {

// The next seed for a random source.
std::uint32_t randomSeed();

// From now on seeds follow the sequence that `seed` starts.
void fixRandomSeed(std::uint32_t seed);

// Back to the system's random device.
void unfixRandomSeed();

}  // namespace platform
