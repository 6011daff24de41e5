#pragma once
// The error the game raises and the platform reports: it carries the text a
// player sees in the "Error" box.

#include <stdexcept>

#include "platform/core/String.hpp"

namespace platform {

class Error : public std::runtime_error {
 public:
  explicit Error(const String& text);
  explicit Error(const std::string& utf8Text);
  explicit Error(const char* utf8Text);

  const String& text() const { return text_; }

 private:
  String text_;
};

}  // namespace platform
