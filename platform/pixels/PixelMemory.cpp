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
  {
    Kept& store = kept();
    std::lock_guard<std::mutex> hold(store.lock);
    for (auto block = store.blocks.begin(); block != store.blocks.end(); ++block) {
      if (block->bytes != bytes) continue;
      reused = block->memory;
      store.bytes -= block->bytes;
      store.blocks.erase(block);
      break;
    }
  }
  if (!reused) return allocateFromSystem(bytes);
  std::memset(reused, 0, bytes);
  return reused;
}

void release(void* memory, std::size_t bytes) {
  if (!memory) return;
  std::deque<Block> dropped;
  if (bytes <= keptBlockLimit) {
    try {
      Kept& store = kept();
      std::lock_guard<std::mutex> hold(store.lock);
      store.blocks.push_back(Block{memory, bytes});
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
