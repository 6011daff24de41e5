/*
 * Seeds come from a new random device on each call unless a test fixed them; then each call draws
 * the next number from one Mersenne Twister seeded once, under the same lock.
 */
#include "platform/core/RandomSeed.hpp"

#include <mutex>
#include <optional>
#include <random>

namespace platform {

namespace {

std::mutex seedLock;
std::optional<std::mt19937> fixedSequence;

}  // namespace

std::uint32_t randomSeed() {
  std::lock_guard lock(seedLock);
  if (fixedSequence) return static_cast<std::uint32_t>((*fixedSequence)());
  return std::random_device{}();
}

void fixRandomSeed(std::uint32_t seed) {
  std::lock_guard lock(seedLock);
  fixedSequence.emplace(seed);
}

void unfixRandomSeed() {
  std::lock_guard lock(seedLock);
  fixedSequence.reset();
}

}  // namespace platform
