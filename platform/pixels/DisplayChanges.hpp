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
// change off the stage only costs a pass that finds nothing to draw.
// Changes may come from worker threads (pictures decoded there).
//
// Where a change lands is found by the renderer (DamageTracker.hpp): at each
// pass it compares what every drawn object is with what it was. It sees an
// object's own fields and its content stamp; a change it could not see
// that way goes through mark() or assign(), which redraw the whole stage at
// the next pass. A change the renderer does see goes through markSeen(),
// assignSeen() or newStamp().

#include <atomic>
#include <cstdint>

namespace platform {

class DisplayChanges {
 public:
  // A change the renderer cannot bound: the whole stage is drawn again.
  static void mark() {
    unbounded_.fetch_add(1, std::memory_order_relaxed);
    markSeen();
  }
  // A change the renderer finds by itself.
  static void markSeen() { count_.fetch_add(1, std::memory_order_relaxed); }
  // Counts a change the renderer finds through the stamp it gives: every
  // stamp is new, never given twice in the program's life.
  static uint64_t newStamp() { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }

  // Folds a value into a stamp made of several (a picture's and its
  // bitmap's): well mixed, so that two different lists of values do not
  // meet by chance.
  static uint64_t combine(uint64_t seed, uint64_t value) {
    uint64_t z = seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  static uint64_t count() { return count_.load(std::memory_order_relaxed); }
  // How many changes so far the renderer could not bound.
  static uint64_t unboundedCount() { return unbounded_.load(std::memory_order_relaxed); }

  // Sets `field` to `value` and counts a change when they differ.
  template <typename T, typename U>
  static void assign(T& field, const U& value) {
    if (field == value) return;
    field = value;
    mark();
  }
  template <typename T, typename U>
  static void assignSeen(T& field, const U& value) {
    if (field == value) return;
    field = value;
    markSeen();
  }

 private:
  static inline std::atomic<uint64_t> count_{0};
  static inline std::atomic<uint64_t> unbounded_{0};
};

}  // namespace platform
