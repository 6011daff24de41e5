#pragma once
// The machine's own fonts (through fontconfig; on Windows, from its fonts
// folder): the default sans face of text fields, faces asked for by a family
// name nobody registered, and the fallback for characters a font lacks, so
// that no text ever shows boxes. Internal to the text area.

#include <memory>
#include <string>

#include "platform/text/FontFace.hpp"

namespace platform::SystemFonts {

// The best system face for a family name ("_sans", "_serif" and "_typewriter"
// stand for the generic families); null only when the machine has no fonts.
std::shared_ptr<FontFace> family(const std::string& name);

// A system face that has the character, or null when none has it. Answers
// are kept, so asking again costs a lookup.
std::shared_ptr<FontFace> fallbackFor(char32_t character);

}  // namespace platform::SystemFonts
