#pragma once
// One count for everything a display list can show: every change of a
// display object (position, scale, rotation, size, visibility, alpha, colour
// transform, blend mode, filters, mask, children), of a picture's pixels, a
// shape's drawing, a button's shown state, a text field, or the stage itself
// adds one. The window compares the count with the one it last drew: while
// it stands still, a pass need not draw, upload or show anything.
//
// The count is global rather than per stage, so that a picture shared by
// many bitmaps, or drawn on a stage it does not know, is never missed; a
// change off the stage only costs a frame that turns out the same.
// Changes may come from worker threads (pictures decoded there).

#include <atomic>
#include <cstdint>

namespace platform {

class DisplayChanges {
 public:
  static void mark() { count_.fetch_add(1, std::memory_order_relaxed); }
  static uint64_t count() { return count_.load(std::memory_order_relaxed); }

  // Sets `field` to `value` and counts a change when they differ.
  template <typename T, typename U>
  static void assign(T& field, const U& value) {
    if (field == value) return;
    field = value;
    mark();
  }

 private:
  static inline std::atomic<uint64_t> count_{0};
};

}  // namespace platform
