// Every JSON file of a game (the information file, the boards, the manifest,
// the clip descriptions) and the serialized asset lists are read by these
// two readers. A record of 1,000,000 keys must read in well under 2 seconds:
// the time grows with the text, not with the square of its keys.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/assets/SerializedValue.hpp"
#include "platform/core/Json.hpp"

namespace {

// {"k0":0,"k1":1,...}: n keys, each with its number.
std::u16string manyKeyRecord(int keys) {
  std::string text = "{";
  for (int i = 0; i < keys; ++i) {
    if (i > 0) text += ',';
    text += "\"k" + std::to_string(i) + "\":" + std::to_string(i);
  }
  text += '}';
  return platform::fromUtf8(text);
}

// The same record in the serialized value text: o y<len>:k<i> i<i> ... g.
std::u16string manySerializedKeys(int keys) {
  std::string text = "o";
  for (int i = 0; i < keys; ++i) {
    const std::string key = "k" + std::to_string(i);
    text += "y" + std::to_string(key.size()) + ":" + key + "i" + std::to_string(i);
  }
  text += 'g';
  return platform::fromUtf8(text);
}

void parseJsonRecord(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  const std::u16string text = manyKeyRecord(keys);
  for (auto _ : state) {
    platform::Value read = platform::parseJson(text);
    if (read.size() != static_cast<size_t>(keys)) state.SkipWithError("keys lost");
    benchmark::DoNotOptimize(read);
  }
  state.SetComplexityN(keys);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size() * 2));
}
BENCHMARK(parseJsonRecord)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->Complexity();

void parseSerializedRecord(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  const std::u16string text = manySerializedKeys(keys);
  for (auto _ : state) {
    platform::Value read = platform::readSerializedValue(text);
    if (read.size() != static_cast<size_t>(keys)) state.SkipWithError("keys lost");
    benchmark::DoNotOptimize(read);
  }
  state.SetComplexityN(keys);
}
BENCHMARK(parseSerializedRecord)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
