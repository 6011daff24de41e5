#pragma once
// The end of every error the game does not catch: a message box captioned
// "Error" with the error's text (or the text on standard error when no box can
// be shown), and exit code -1.

#include <functional>
#include <string>

namespace platform {

inline constexpr int fatalExitCode = -1;

// Shows the error to the player; returns false when it could not be shown.
using FatalErrorPresenter = std::function<bool(const std::string& caption, const std::string& text)>;

// The window layer installs its message box here; without one the text goes
// to standard error.
void setFatalErrorPresenter(FatalErrorPresenter presenter);

// Shows "Error" with the text, falling back to standard error.
void reportFatalError(const std::string& text);

// Runs the body; an escaping error is reported and gives fatalExitCode.
int runGuarded(const std::function<int()>& body);

}  // namespace platform
