#pragma once
// What a window is made with: the window attributes and, under "context",
// the rendering-context attributes, each known by its name.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/String.hpp"

namespace platform {

struct RenderContextAttributes {
  int antialiasing = 0;
  uint32_t background = 0xFFFFFF;  // 0xRRGGBB: the stage's colour
  int colorDepth = 32;
  bool depth = true;
  bool hardware = true;  // a hardware renderer when the machine has one
  bool stencil = true;
  std::optional<String> type;  // none: the platform chooses
  bool vsync = false;
};

struct WindowAttributes {
  bool allowHighDPI = false;
  bool alwaysOnTop = false;
  bool borderless = false;
  double frameRate = 30;
  bool fullscreen = false;
  int height = 600;
  bool hidden = false;
  bool maximized = false;
  bool minimized = false;
  bool resizable = true;
  String title = u"Zarvo";
  int width = 800;
  std::optional<int> x;  // none: the system places the window
  std::optional<int> y;
  RenderContextAttributes context;

  // Sets an attribute by name from its text: a window attribute first, else
  // a context attribute. Flags read "true" or "false" (or 1 and 0), numbers
  // decimal or 0x-hexadecimal, "null" empties x, y and type. False for an
  // unknown name or a value that does not read.
  bool set(const std::string& name, const std::string& value);

  // Applies every "--window-" + attribute + "=" + value argument, in order;
  // other arguments and names that are not attributes are passed over.
  void applyArguments(const std::vector<std::string>& arguments);
  void applyArguments(int argc, const char* const* argv);
};

}  // namespace platform
