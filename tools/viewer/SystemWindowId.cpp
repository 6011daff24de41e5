/*
 * Asks SDL for the window's system information and returns the X11 window id. It returns 0 when
 * SDL cannot tell, when the window is not on X11, or when SDL was built without X11.
 */
#include "SystemWindowId.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

namespace viewer {

unsigned long systemWindowId(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL_VERSION has to fill the version before SDL_GetWindowWMInfo is called.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return static_cast<unsigned long>(info.info.x11.window);
#endif
  return 0;
}

}  // namespace viewer
