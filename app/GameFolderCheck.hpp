#pragma once
// The game reads every file by a path relative to the folder it is started
// in. Started elsewhere (a Windows shortcut without "Start in", a double
// click on the program from another folder's view), it can only end with the
// box for the first library it cannot read; the terminal says why first.

#include "platform/core/String.hpp"

// One trace line naming the folder the game looked in, when neither the
// loading library nor the manifest is there under the root path.
void traceWhenNoGameHere(const platform::String& rootPath);
