#pragma once
// The content builder's checks confronted with the game, as the
// builder-against-game fuzz target does it and its unit tests repeat it:
// an information file and a story are checked as the builder checks a
// source folder (against the names of the fixture game's working folder) and
// played in the fixture game (fuzzgame::Game).
//
// Accepted, the game plays without an Error as far as a player's clicks and
// answers take it. An information file the builder rejects stops the game at
// its start. Each story finding is played along the answers it carries, and
// the game must bear it out there: fail where an error says it fails, read
// the page, record or key as a warning says it does. A play that fails
// before it reaches a finding bears it out when the builder names that
// failure too (the game fails on the story either way).
//
// What no play can show (the words of a warning, which record of a key given
// twice the author meant) is checked on what the game keeps of the story:
// the records and the story order of its MyEvent.

#include <string>
#include <vector>

#include "tools/content/GameCheck.hpp"

namespace differential {

struct Outcome {
  // The builder's findings: the information file's, then the story's.
  std::vector<content::Finding> findings;
  // Where the game does not bear the builder out (empty when it does), and
  // what the game did there.
  std::string mismatch;
  std::string game;
};

// The builder's names of the fixture game's folder for a story: its pictures
// (data/img/0/), its sounds, two picture sets, and the answer buttons of the
// information file.
content::GameNames fixtureNames(const std::string& information);

// The fixture game's own information file.
const std::string& fixtureInformation();

// Writes both files into the fixture game, checks and plays them.
Outcome confront(const std::string& information, const std::string& story);

// Plays story findings on the fixture game with both files (the information
// file one the game starts from): those the game does not bear out, each
// with what the game did; empty when it bears out every one.
std::string unborneFindings(const std::string& information, const std::string& story,
                            const std::vector<content::Finding>& findings);

}  // namespace differential
