#pragma once
// The text of a file the game reads as text (the information file, the
// story, the boards, the asset manifests and the clip descriptions): UTF-8,
// where a byte-order mark at the very start is no part of the text. Windows
// editors (Notepad, PowerShell 5.1) write that mark; every reader of a text
// file decodes it here, so a file saved with the mark reads as the same file
// without it.

#include <string_view>

#include "platform/core/Bytes.hpp"
#include "platform/core/String.hpp"

namespace platform {

// fromUtf8 of the bytes after one leading byte-order mark (EF BB BF). A mark
// anywhere else, or a second one, is text (an invisible U+FEFF).
String fileText(std::string_view utf8);
String fileText(const Bytes& bytes);

}  // namespace platform
