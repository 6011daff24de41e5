#pragma once
// The box a fatal error is shown in. In use is the system's own box (the
// caption, the text and an OK button, owned by no window) unless another box
// has been put in its place: tests put one there that shows nothing, so that
// what they see does not depend on which dialog programs the machine has.

#include <functional>
#include <string>

namespace platform {

// Shows a box; false when none could be shown.
using ErrorBox = std::function<bool(const std::string& caption, const std::string& text)>;

// Shows the box in use.
bool showSystemErrorBox(const std::string& caption, const std::string& text);

// Puts `box` in place of the system's own; an empty one puts the system's own
// back.
void setSystemErrorBox(ErrorBox box);

// The system's own box, one file per system.
bool showNativeErrorBox(const std::string& caption, const std::string& text);

}  // namespace platform
