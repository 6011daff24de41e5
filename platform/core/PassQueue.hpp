#pragma once
// Work handed to the display thread for a later pass of the application loop:
// finished library loads, finished sounds. Anything posted, from any thread,
// runs in the first pass that begins after it was posted, never in the pass
// (or the call) that posted it.

#include <functional>

namespace platform::PassQueue {

// Thread-safe.
void post(std::function<void()> delivery);

// The application calls these once a pass: beginPass at the start, taking
// everything posted so far; deliver at the delivery step, running what
// beginPass took, in posting order.
void beginPass();
void deliver();

// Whether anything waits (posted or taken); lets tests run passes until idle.
bool pending();

// Drops everything; for tests that start afresh.
void clear();

}  // namespace platform::PassQueue
