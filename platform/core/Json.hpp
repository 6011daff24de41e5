#pragma once
// The JSON reader of the game's files. Its failures are the texts a player
// may see in the "Error" box: "Invalid char <code> at position <index>"
// (UTF-16 code units, the code 0 past the end), "Invalid number at position
// <index>: <text>", "Unclosed string".

#include <string_view>

#include "platform/core/Value.hpp"

namespace platform {

// Parses one JSON value; white space may surround it, nothing else. Nesting
// deeper than maxJsonDepth fails at the bracket that goes too deep.
Value parseJson(std::u16string_view text);

inline constexpr int maxJsonDepth = 512;

}  // namespace platform
