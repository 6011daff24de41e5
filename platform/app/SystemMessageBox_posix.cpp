#include "platform/app/SystemMessageBox.hpp"

#include <SDL.h>

namespace platform {

// Shown without a parent window; SDL returns 0 only on success.
bool showNativeErrorBox(const std::string& caption, const std::string& text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace platform
