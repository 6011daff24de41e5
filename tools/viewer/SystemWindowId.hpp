#pragma once
// The system's id of an SDL window (the X11 window), 0 when there is none.
// Kept apart: the system headers it needs define names that clash with ours.

struct SDL_Window;

namespace viewer {
unsigned long systemWindowId(SDL_Window* window);
}
