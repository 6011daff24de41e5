#pragma once
// The end of every error the game does not catch: the error's text on
// standard error, then a message box captioned "Error" with the same text,
// and exit code -1. The text goes out first, whatever the box does: neither a
// box that fails nor one that reports success without showing anything (a
// desktop's dialog program started where there is no display) loses it.

#include <functional>
#include <string>

namespace platform {

inline constexpr int fatalExitCode = -1;

// Shows the error to the player in a box. Its answer (whether a box was
// shown) changes nothing: the text is on standard error already.
using FatalErrorPresenter = std::function<bool(const std::string& caption, const std::string& text)>;

// The window layer installs its message box here; without one the text goes
// to standard error alone.
void setFatalErrorPresenter(FatalErrorPresenter presenter);

// Writes the text to standard error, then shows "Error" with it.
void reportFatalError(const std::string& text);

// Runs the body; an escaping error is reported and gives fatalExitCode.
int runGuarded(const std::function<int()>& body);

}  // namespace platform
