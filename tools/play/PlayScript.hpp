#pragma once
// The test driver's script: one event a line, "PASS EVENT [ARGS]", with "#"
// starting a comment:
//   move X Y, down X Y, up X Y, click X Y (down and up in that pass),
//   rightclick X Y, resize W H, quit
// X and Y are window pixels.

#include <map>
#include <string>
#include <vector>

struct PlayEvent {
  std::string name;
  double a = 0;
  double b = 0;
};

class PlayScript {
 public:
  // Raises std::runtime_error naming the line of a malformed event.
  static PlayScript parse(const std::string& text);

  // The events of a pass, in the order of the script.
  const std::vector<PlayEvent>& eventsOf(long long pass) const;

 private:
  std::map<long long, std::vector<PlayEvent>> events_;
};
