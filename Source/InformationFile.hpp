#pragma once
// The information file data/zarvo.dat as the game reads it, in one place:
// Main starts from it by these rules and the content builder checks an
// author's file by them.
//
// The text, trimmed, is one JSON value read by the game's JSON reader (its
// errors are the texts of the "Error" box). The game goes on only when the
// value is an object holding every required key; then "width" and "height"
// (read as integers) must be a stage size the platform can show, and the
// integer keys the game computes with must lie in the range it computes in.

#include <vector>

#include "platform/core/String.hpp"
#include "platform/core/Value.hpp"

class InformationFile {
 public:
  // Throws platform::Error with the JSON reader's text.
  static platform::Value parse(const platform::String& text);
  // The keys the file must hold, tested in this order.
  static const std::vector<platform::String>& requiredKeys();
  // The first required key the value lacks, or none.
  static std::optional<platform::String> missingKey(const platform::Value& information);
  // Throws platform::Error naming the size when it cannot be shown (a side
  // below 1 or too large).
  static void checkStageSize(int width, int height);
  // Throws platform::Error naming the key when an integer key the game
  // computes with holds more than the game can take ("text_x", "text_y",
  // "qst_max").
  static void checkIntegerKeys(const platform::Value& information);
};
