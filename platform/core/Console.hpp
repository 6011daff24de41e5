#pragma once
// Where the traces go. A window program on Windows has no console of its
// own: started from a console it writes to that one, and with its output
// redirected it writes there. Elsewhere standard output is already right.

namespace platform {

// Call once at the start of the process, before the first trace.
void connectStandardOutput();

}  // namespace platform
