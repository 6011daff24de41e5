#pragma once
// How a run of text looks. Every attribute may be unset: a format applied to
// a text field changes only the attributes it sets, and a format read back
// from a range leaves unset what differs inside that range.

#include <cstdint>
#include <optional>

#include "platform/core/String.hpp"

namespace platform {

enum class TextFormatAlign { LEFT, CENTER, RIGHT, JUSTIFY };

struct TextFormat {
  // A registered font name (see Font), or a family of the machine's fonts.
  std::optional<String> font;
  // In points, which are pixels at the stage's scale.
  std::optional<double> size;
  // 0xRRGGBB; an alpha byte above it is ignored (text is as opaque as the
  // field's colour transform makes it).
  std::optional<uint32_t> color;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<TextFormatAlign> align;
  // Extra pixels between lines.
  std::optional<double> leading;
  std::optional<double> leftMargin;
  std::optional<double> rightMargin;
  // Pixels before the first line of each paragraph.
  std::optional<double> indent;

  TextFormat() = default;
  TextFormat(std::optional<String> font, std::optional<double> size = std::nullopt,
             std::optional<uint32_t> color = std::nullopt, std::optional<bool> bold = std::nullopt,
             std::optional<bool> italic = std::nullopt)
      : font(std::move(font)), size(size), color(color), bold(bold), italic(italic) {}

  // Takes every attribute that `other` sets.
  void merge(const TextFormat& other);
  // Unsets every attribute in which `other` differs.
  void keepCommon(const TextFormat& other);

  bool operator==(const TextFormat&) const = default;
};

}  // namespace platform
