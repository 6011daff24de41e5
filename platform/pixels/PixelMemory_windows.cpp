#include "platform/pixels/PixelMemory.hpp"

#include <cstdlib>

namespace platform::PixelMemory {

// Large pages need a privilege that players do not have: the heap's memory.
void* allocateFromSystem(std::size_t bytes) { return std::calloc(bytes, 1); }

void releaseToSystem(void* memory, std::size_t) { std::free(memory); }

}  // namespace platform::PixelMemory
