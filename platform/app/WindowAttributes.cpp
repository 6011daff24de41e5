/*
 * Turns attribute text into WindowAttributes fields. Small readers parse a flag, an integer or a
 * finite number, and the setters write a field only when its text reads. set() picks the field by
 * its exact name, and applyArguments hands each "--window-" argument's name and value to set() in
 * order. Text that does not read leaves the field as it was.
 */
#include "platform/app/WindowAttributes.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

// Only these four exact, case-sensitive spellings read; "TRUE" or " true" gives nothing.
std::optional<bool> readFlag(const std::string& text) {
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

std::optional<long long> readInteger(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // Hex needs a digit after the prefix, so "0x" alone takes the decimal path and fails at the 'x'.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* begin = text.data() + (hex ? 2 : 0);
  const char* end = text.data() + text.size();
  long long value = 0;
  const auto [at, failure] = std::from_chars(begin, end, value, hex ? 16 : 10);
  // The whole text must be consumed and fit a long long, so "12px" and "99999999999999999999" both
  // give nothing.
  if (failure != std::errc() || at != end) return std::nullopt;
  return value;
}

std::optional<double> readNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // Text that strtod leaves unread fails, and so does a non-finite result, e.g. "1e400" overflows
  // to infinity and is refused.
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool setFlag(bool& field, const std::string& text) {
  const auto flag = readFlag(text);
  if (flag) field = *flag;
  return flag.has_value();
}

bool setInteger(int& field, const std::string& text) {
  const auto number = readInteger(text);
  // The accepted range is -2147483647 to 2147483647, so "3000000000" reads as a number but is
  // refused and the field is kept.
  if (!number || *number < -2147483647LL || *number > 2147483647LL) return false;
  field = static_cast<int>(*number);
  return true;
}

bool setOptionalInteger(std::optional<int>& field, const std::string& text) {
  // Only the exact text "null" empties the field; any other text must read as an integer.
  if (text == "null") {
    field.reset();
    return true;
  }
  int value = 0;
  if (!setInteger(value, text)) return false;
  field = value;
  return true;
}

}  // namespace

bool WindowAttributes::set(const std::string& name, const std::string& value) {
  if (name == "allowHighDPI") return setFlag(allowHighDPI, value);
  if (name == "alwaysOnTop") return setFlag(alwaysOnTop, value);
  if (name == "borderless") return setFlag(borderless, value);
  if (name == "frameRate") {
    const auto number = readNumber(value);
    // Zero and negative rates are refused as well as unreadable text.
    if (!number || *number <= 0) return false;
    frameRate = *number;
    return true;
  }
  if (name == "fullscreen") return setFlag(fullscreen, value);
  if (name == "height") return setInteger(height, value);
  if (name == "hidden") return setFlag(hidden, value);
  if (name == "maximized") return setFlag(maximized, value);
  if (name == "minimized") return setFlag(minimized, value);
  if (name == "resizable") return setFlag(resizable, value);
  if (name == "title") {
    title = fromUtf8(value);
    return true;
  }
  if (name == "width") return setInteger(width, value);
  if (name == "x") return setOptionalInteger(x, value);
  if (name == "y") return setOptionalInteger(y, value);
  if (name == "antialiasing") return setInteger(context.antialiasing, value);
  if (name == "background") {
    const auto number = readInteger(value);
    if (!number) return false;
    // Only the low 24 bits are kept: "0x1FF8000" becomes 0xFF8000, and "-1" becomes 0xFFFFFF.
    context.background = static_cast<uint32_t>(*number) & 0xFFFFFF;
    return true;
  }
  if (name == "colorDepth") return setInteger(context.colorDepth, value);
  if (name == "depth") return setFlag(context.depth, value);
  if (name == "hardware") return setFlag(context.hardware, value);
  if (name == "stencil") return setFlag(context.stencil, value);
  if (name == "type") {
    if (value == "null") {
      context.type.reset();
    } else {
      context.type = fromUtf8(value);
    }
    return true;
  }
  if (name == "vsync") return setFlag(context.vsync, value);
  return false;
}

void WindowAttributes::applyArguments(const std::vector<std::string>& arguments) {
  static const std::string prefix = "--window-";
  for (const std::string& argument : arguments) {
    if (argument.rfind(prefix, 0) != 0) continue;
    // The value is everything after the first '=' that follows the prefix, so "--window-title=a=b"
    // sets the title to "a=b". set()'s result is not checked, so refused names or values are
    // passed over silently.
    const size_t equals = argument.find('=', prefix.size());
    if (equals == std::string::npos) continue;
    set(argument.substr(prefix.size(), equals - prefix.size()), argument.substr(equals + 1));
  }
}

void WindowAttributes::applyArguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  // Starts at 1 so that argv[0] is left out.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  applyArguments(arguments);
}

}  // namespace platform
