// The content builder's checks against the game: any information file and
// story (the input is the information file, a zero byte, then the story; an
// input without a zero byte is a story beside the fixture's information
// file), checked as the builder checks a source folder and played through
// the game (FindingPlays.hpp): what the builder accepts plays without an
// Error, an information file it rejects stops the game at its start, and
// the game bears out each of its story findings where a play meets it. A
// mismatch aborts with both sides' words on standard error.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FindingPlays.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t zero = input.find('\0');
  const std::string information =
      zero == std::string_view::npos ? differential::fixtureInformation() : std::string(input.substr(0, zero));
  const std::string story(zero == std::string_view::npos ? input : input.substr(zero + 1));

  const differential::Outcome outcome = differential::confront(information, story);
  if (outcome.mismatch.empty()) return 0;
  std::string findings;
  for (const content::Finding& finding : outcome.findings) findings += finding.text() + "\n";
  std::fprintf(stderr, "differential: %s\nbuilder:\n%sgame: %s\n", outcome.mismatch.c_str(), findings.c_str(),
               outcome.game.c_str());
  std::abort();
}
