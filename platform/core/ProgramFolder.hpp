#pragma once
// Where the running program's own file lies, so that a program can find the
// files shipped beside it wherever it was unpacked and whatever folder it
// was started in.

#include <optional>
#include <string>

namespace platform {

// The folder of the program's file as a UTF-8 path, without a separator at
// the end; nothing when the system does not say.
std::optional<std::string> programFolder();

}  // namespace platform
