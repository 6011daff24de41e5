#pragma once
// The fonts the text tests use: Klee One (Debian's fonts-klee), the pen font
// of the demo, found through the system (tests/support) so that no path is
// written down in a test.

#include <string>

#include "platform/text/Font.hpp"

namespace testfonts {

// The file of Klee One SemiBold (the face the content builder copies as the
// demo's pen font); empty when the machine lacks it.
std::string kleeOnePath();

// Klee One under the demo's pen font name, as the start-up registers it.
class PenFont : public platform::Font {
 public:
  PenFont() : Font(kleeOnePath(), u"RavokePenFont") {}
};

}  // namespace testfonts
