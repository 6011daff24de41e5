#include "platform/pixels/PixelMemory.hpp"

#include <cstring>
#include <deque>
#include <mutex>

namespace platform::PixelMemory {

namespace {

// Enough for a few stage-size pictures at the largest window sizes.
constexpr std::size_t keptBlockLimit = std::size_t(16) << 20;
constexpr std::size_t keptTotalLimit = std::size_t(32) << 20;

struct Block {
  void* memory;
  std::size_t bytes;
  bool zeroed = false;  // a spare made ahead, not yet used
};

struct Kept {
  std::mutex lock;
  std::deque<Block> blocks;  // the oldest first
  std::size_t bytes = 0;
};

Kept& kept() {
  static Kept* blocks = new Kept;  // never destroyed: pictures may be freed after the program's statics
  return *blocks;
}

}  // namespace

void* allocate(std::size_t bytes) {
  void* reused = nullptr;
  bool zeroed = false;
  {
    Kept& store = kept();
    std::lock_guard<std::mutex> hold(store.lock);
    for (auto block = store.blocks.begin(); block != store.blocks.end(); ++block) {
      if (block->bytes != bytes) continue;
      reused = block->memory;
      zeroed = block->zeroed;
      store.bytes -= block->bytes;
      store.blocks.erase(block);
      break;
    }
  }
  if (!reused) return allocateFromSystem(bytes);
  if (!zeroed) std::memset(reused, 0, bytes);
  return reused;
}

namespace {

// Keeps the block, or gives it back to the system when it is too large or
// there is no room to note it; the oldest go back to keep within the limit.
void keep(void* memory, std::size_t bytes, bool zeroed) {
  if (!memory) return;
  std::deque<Block> dropped;
  if (bytes <= keptBlockLimit) {
    try {
      Kept& store = kept();
      std::lock_guard<std::mutex> hold(store.lock);
      store.blocks.push_back(Block{memory, bytes, zeroed});
      store.bytes += bytes;
      while (store.bytes > keptTotalLimit) {
        dropped.push_back(store.blocks.front());
        store.bytes -= store.blocks.front().bytes;
        store.blocks.pop_front();
      }
      memory = nullptr;
    } catch (...) {
      // No room to note it: it goes back to the system below.
    }
  }
  if (memory) releaseToSystem(memory, bytes);
  for (const Block& block : dropped) releaseToSystem(block.memory, block.bytes);
}

}  // namespace

void release(void* memory, std::size_t bytes) { keep(memory, bytes, false); }

void keepSpare(std::size_t bytes) {
  if (bytes < largeBytes || bytes > keptBlockLimit) return;
  {
    Kept& store = kept();
    std::lock_guard<std::mutex> hold(store.lock);
    for (const Block& block : store.blocks) {
      if (block.bytes == bytes) return;
    }
  }
  void* memory = allocateFromSystem(bytes);
  if (!memory) return;
  // Written once here, so that the system hands over its pages now.
  std::memset(memory, 0, bytes);
  keep(memory, bytes, true);
}

std::size_t keptBytes() {
  Kept& store = kept();
  std::lock_guard<std::mutex> hold(store.lock);
  return store.bytes;
}

void releaseKept() {
  std::deque<Block> dropped;
  {
    Kept& store = kept();
    std::lock_guard<std::mutex> hold(store.lock);
    dropped.swap(store.blocks);
    store.bytes = 0;
  }
  for (const Block& block : dropped) releaseToSystem(block.memory, block.bytes);
}

}  // namespace platform::PixelMemory
