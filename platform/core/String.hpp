#pragma once
// Text as the game holds it: UTF-16 code units, so that the typewriter adds one
// unit per tick and answers are matched unit by unit. UTF-8 appears only at the
// edges (files, traces, font rendering).

#include <string>
#include <string_view>

namespace platform {

using String = std::u16string;

// Decodes UTF-8; a malformed sequence becomes U+FFFD.
String fromUtf8(std::string_view utf8);

// Encodes UTF-16; a lone surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);

// The text form of numbers: whole numbers without ".0", others in the
// shortest form that reads back the same ("0.1", "1e+21"), "NaN",
// "Infinity" and "-Infinity".
String numberText(double value);
String integerText(long long value);

// Trims the characters 9 to 13 and 32 at both ends.
String trim(std::u16string_view text);

}  // namespace platform
