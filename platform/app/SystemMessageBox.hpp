#pragma once
// The system's own box for a fatal error: the caption, the text and an OK
// button, owned by no window. Returns false when no box could be shown.

#include <string>

namespace platform {

bool showSystemErrorBox(const std::string& caption, const std::string& text);

}  // namespace platform
