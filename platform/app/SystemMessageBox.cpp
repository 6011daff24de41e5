/*
 * Uses the replacement box when one is set, else the system's own; the replacement lives in a
 * function-local static.
 */
#include "platform/app/SystemMessageBox.hpp"

namespace platform {

namespace {
ErrorBox& replacement() {
  static ErrorBox box;
  return box;
}
}  // namespace

bool showSystemErrorBox(const std::string& caption, const std::string& text) {
  return replacement() ? replacement()(caption, text) : showNativeErrorBox(caption, text);
}

void setSystemErrorBox(ErrorBox box) { replacement() = std::move(box); }

}  // namespace platform
