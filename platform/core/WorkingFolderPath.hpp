#pragma once
// Whether a path the game names stays inside its working folder. The game
// reads every file by a path relative to the folder it is started in, and a
// name from its own files (a story's picture, say) must not take it to files
// outside.
//
// The rules are the same on every system, so that a name refused on one is
// refused on all: "\" separates segments as "/" does, and a path is rooted
// when it starts with either (a network path among them) or with a drive
// letter and ":".

#include <string_view>

namespace platform {

bool isRootedPath(std::string_view utf8Path);

// Not rooted, and its ".." segments never climb above the folder it starts
// from: "a/../b" stays inside, "a/../../b" and "/b" do not.
bool staysInsideWorkingFolder(std::string_view utf8Path);

}  // namespace platform
