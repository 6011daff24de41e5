/*
 * Reads the test script line by line into events grouped by pass number, checking every line fully
 * and raising on the first malformed one. eventsOf then returns one pass's events in the order
 * they appear in the script.
 */
#include "PlayScript.hpp"

#include <sstream>
#include <stdexcept>

PlayScript PlayScript::parse(const std::string& text) {
  PlayScript script;
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  while (std::getline(lines, line)) {
    ++lineNumber;
    // Text from "#" onward is dropped before parsing, so "12 click 5 5 # hit" is read as "12 click
    // 5 5".
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    long long pass = 0;
    PlayEvent event;
    // A line that does not start with a number is an error, unless nothing is left on it once the
    // comment is removed.
    if (!(words >> pass)) {
      std::string rest;
      if (std::istringstream(line) >> rest)
        throw std::runtime_error("script line " + std::to_string(lineNumber) + ": no pass number");
      continue;  // blank or comment only
    }
    auto fail = [&](const std::string& why) {
      throw std::runtime_error("script line " + std::to_string(lineNumber) + ": " + why);
    };
    if (pass < 1) fail("passes count from 1");
    if (!(words >> event.name)) fail("no event");
    if (event.name == "quit") {
      // no arguments
    } else if (event.name == "move" || event.name == "down" || event.name == "up" || event.name == "click" ||
               event.name == "rightclick" || event.name == "resize") {
      // The numbers are read as doubles, so "move 10.5 3" is accepted.
      if (!(words >> event.a >> event.b)) fail(event.name + " needs two numbers");
      if (event.name == "resize" && (event.a < 1 || event.b < 1)) fail("resize needs a positive size");
    } else {
      fail("unknown event " + event.name);
    }
    std::string extra;
    if (words >> extra) fail("unexpected " + extra);
    // Pass numbers may repeat and come in any order; within a pass, events keep their line order.
    script.events_[pass].push_back(event);
  }
  return script;
}

const std::vector<PlayEvent>& PlayScript::eventsOf(long long pass) const {
  // A shared empty vector lets a pass with no events still be returned by reference.
  static const std::vector<PlayEvent> none;
  auto found = events_.find(pass);
  return found == events_.end() ? none : found->second;
}
