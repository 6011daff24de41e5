/*
 * Converts between UTF-8 and UTF-16 one code point at a time, turning malformed input into U+FFFD,
 * and also writes numbers as text and trims white space.
 */
#include "platform/core/String.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace platform {

namespace {

constexpr char32_t replacement = 0xFFFD;

void appendUtf16(String& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // A code point above U+FFFF becomes a surrogate pair: U+1F600 minus 0x10000 is 0xF600, which
    // gives 0xD83D and 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// These are tab, line feed, vertical tab, form feed, carriage return and space.
bool isTrimmed(char16_t c) { return (c >= 9 && c <= 13) || c == 32; }

}  // namespace

String fromUtf8(std::string_view utf8) {
  String out;
  // Each byte gives at most one unit (four bytes give two), so the input length is enough room.
  out.reserve(utf8.size());
  size_t i = 0;
  const size_t n = utf8.size();
  while (i < n) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      cp = lead & 0x1F;
      minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      cp = lead & 0x0F;
      minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      cp = lead & 0x07;
      minimum = 0x10000;
    } else {
      // A continuation byte, or a byte from 0xF8 up, cannot start a sequence and becomes one
      // U+FFFD.
      out.push_back(static_cast<char16_t>(replacement));
      ++i;
      continue;
    }
    int taken = 1;
    bool valid = true;
    while (taken < length) {
      // A missing byte, or one that is not a continuation, ends the sequence; that byte is not
      // taken, so it is read again as a lead.
      if (i + taken >= n || (static_cast<uint8_t>(utf8[i + taken]) & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      cp = (cp << 6) | (static_cast<uint8_t>(utf8[i + taken]) & 0x3F);
      ++taken;
    }
    // Rejects overlong forms (C0 80 gives 0, below 0x80), values above U+10FFFF and encoded
    // surrogates; the bytes taken so far give a single U+FFFD.
    if (!valid || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(static_cast<char16_t>(replacement));
      i += taken;
      continue;
    }
    appendUtf16(out, cp);
    i += length;
  }
  return out;
}

std::string toUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // A high surrogate followed by a low one forms one code point; without a low one it gives
      // U+FFFD, and the next unit is read on its own.
      if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        const char32_t cp = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
        appendUtf8(out, cp);
        ++i;
      } else {
        appendUtf8(out, replacement);
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      appendUtf8(out, replacement);
    } else {
      appendUtf8(out, unit);
    }
  }
  return out;
}

String numberText(double value) {
  if (std::isnan(value)) return u"NaN";
  if (std::isinf(value)) return value > 0 ? u"Infinity" : u"-Infinity";
  // A whole value below 9e18 fits a long long and prints without a fraction, so -0.0 prints as
  // "0". A larger one, such as 1e21, goes to to_chars, whose shortest form that reads back is
  // "1e+21".
  if (value == std::trunc(value) && std::fabs(value) < 9e18) {
    return integerText(static_cast<long long>(value));
  }
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return fromUtf8(std::string_view(buffer, result.ptr - buffer));
}

String integerText(long long value) {
  // to_string gives ASCII digits, each copied as one UTF-16 unit.
  const std::string digits = std::to_string(value);
  return String(digits.begin(), digits.end());
}

String trim(std::u16string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && isTrimmed(text[begin])) ++begin;
  while (end > begin && isTrimmed(text[end - 1])) --end;
  return String(text.substr(begin, end - begin));
}

}  // namespace platform
