#pragma once
// What both process entries run (main on Linux, WinMain on Windows): the
// game in a real window, an escaping error ending as the "Error" box and
// exit code -1.

#include <string>
#include <vector>

// `arguments` without the program's name, in UTF-8.
int runGame(std::vector<std::string> arguments);
