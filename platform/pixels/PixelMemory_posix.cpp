#include "platform/pixels/PixelMemory.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace platform::PixelMemory {

namespace {

// The size of the system's large pages (transparent huge pages).
constexpr std::size_t largePage = std::size_t(2) << 20;

std::size_t roundedUp(std::size_t bytes) { return (bytes + largePage - 1) / largePage * largePage; }

}  // namespace

void* allocateFromSystem(std::size_t bytes) {
  // Mapped anonymously, the memory is zero; placed on a large-page boundary
  // and rounded up to whole large pages, so that all of it can be large.
  const std::size_t size = roundedUp(bytes);
  void* mapped = mmap(nullptr, size + largePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  auto* raw = static_cast<std::uint8_t*>(mapped);
  auto* start =
      reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(raw) + largePage - 1) / largePage * largePage);
  if (start > raw) munmap(raw, std::size_t(start - raw));
  if (raw + size + largePage > start + size) munmap(start + size, std::size_t(raw + size + largePage - (start + size)));
  // Only a hint: without large pages the memory works as well.
  madvise(start, size, MADV_HUGEPAGE);
  return start;
}

void releaseToSystem(void* memory, std::size_t bytes) {
  if (memory) munmap(memory, roundedUp(bytes));
}

}  // namespace platform::PixelMemory
