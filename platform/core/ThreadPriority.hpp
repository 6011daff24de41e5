#pragma once
// Work done ahead runs below the display thread: on a machine of two cores
// the display thread, the window system and the workers take turns, and a
// picture decoded ahead must never make a pass late. The sound's worker too:
// it decodes far faster than the sound plays, so it keeps ahead all the same.

namespace platform::ThreadPriority {

// The calling thread runs below normal from now on; where the system
// refuses, it runs as it did.
void lowerThisThread();

// Whether the calling thread runs below the program's normal priority (or
// already at the lowest there is); for tests.
bool thisThreadIsLowered();

}  // namespace platform::ThreadPriority
