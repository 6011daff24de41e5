#pragma once
// The fonts the text tests use: Klee One (Debian's fonts-klee), the pen font
// of the demo, found through the system (tests/support) so that no path is
// written down in a test.

#include <string>

namespace testfonts {

// The file of Klee One SemiBold (the face the content builder copies as the
// demo's pen font); empty when the machine lacks it.
std::string kleeOnePath();

}  // namespace testfonts
