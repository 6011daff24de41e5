#include "platform/core/Console.hpp"

namespace platform {

// A POSIX process always has the standard streams it was given.
void connectStandardOutput() {}

}  // namespace platform
