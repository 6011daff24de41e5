/*
 * Turns parsed JSON values into the game's integers, numbers and texts, and builds records key by
 * key. RecordBuilder keeps its members in a vector beside an open-addressing table of hashes, then
 * moves them into an ordered_json object at take. textForm renders any value as text, and
 * toParsedInteger reads that text with parseInteger. toInteger reads decimal digits only, and
 * parseNumber limits strtod to a plain decimal form. The integer readers share readDigits, which
 * saturates to the 32-bit range rather than wrapping.
 */
#include "platform/core/Value.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cctype>
#include <cstdlib>
#include <limits>

namespace platform {

namespace {

// Space and the ASCII control characters 9 to 13 count as white space; other Unicode spaces do
// not.
bool isSpace(char16_t c) { return c == ' ' || (c >= 9 && c <= 13); }

// NaN gives 0, values at or past either end of int give that end, and the rest are truncated, so
// 5e9 gives 2147483647 and -3.9 gives -3.
int saturate(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(value);  // cuts toward zero
}

// Reads "[sign]digits" in the given base from position i; returns the
// magnitude saturated to 32 bits and whether a digit was seen.
std::optional<int> readDigits(std::u16string_view text, size_t i, bool negative, int base) {
  // Held in 64 bits so that digits past the 32-bit range can be gathered before the range check.
  int64_t magnitude = 0;
  bool anyDigit = false;
  bool overflow = false;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      break;
    anyDigit = true;
    if (!overflow) {
      magnitude = magnitude * base + digit;
      // Past twice 0xFFFFFFFF the value is surely out of range, so accumulation stops before the
      // 64-bit product could overflow; later digits are still consumed.
      if (magnitude > 0xFFFFFFFFLL * 2) overflow = true;
    }
  }
  // A text such as "-" or "abc" has no digit at all and gives no value, so callers can tell it
  // from 0.
  if (!anyDigit) return std::nullopt;
  // The negative side reaches one further: "-2147483648" gives the int minimum exactly, while
  // "2147483648" saturates to the maximum.
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  if (overflow || magnitude > limit) {
    return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  }
  return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace

void RecordBuilder::set(std::string key, Value value) {
  // At most half full, so that a probe ends soon at an empty slot.
  if ((members_.size() + 1) * 2 > slots_.size()) {
    // The table starts at 16 slots and doubles, so its size stays a power of two and hash & (size
    // - 1) picks a slot. Old slots are placed again by their stored hash, with no key hashed
    // again.
    std::vector<Slot> grown(std::max<std::size_t>(16, slots_.size() * 2));
    for (const Slot& slot : slots_) {
      if (slot.place == 0) continue;
      std::size_t at = slot.hash & (grown.size() - 1);
      while (grown[at].place != 0) at = (at + 1) & (grown.size() - 1);
      grown[at] = slot;
    }
    slots_ = std::move(grown);
  }
  const std::size_t hash = std::hash<std::string>()(key);
  std::size_t at = hash & (slots_.size() - 1);
  // Linear probing runs from the home slot to an empty one, and the half-full rule means one is
  // always found. A matching hash and key is a repeat: its value is replaced and the member keeps
  // its first place.
  for (; slots_[at].place != 0; at = (at + 1) & (slots_.size() - 1)) {
    auto& member = members_[slots_[at].place - 1];
    if (slots_[at].hash == hash && member.first == key) {
      member.second = std::move(value);
      return;
    }
  }
  members_.emplace_back(std::move(key), std::move(value));
  // The place is stored as index + 1 because 0 marks an empty slot; the first member gets place 1.
  slots_[at] = Slot{hash, members_.size()};
}

Value RecordBuilder::take() {
  Value record = Value::object();
  auto& members = record.get_ref<Value::object_t&>();
  members.reserve(members_.size());
  // Straight onto the end: the record's own insert would search every key.
  for (auto& [key, value] : members_) members.emplace_back(std::move(key), std::move(value));
  // After take the builder is empty; the next set regrows slots_ from 0 to 16.
  slots_.clear();
  members_.clear();
  return record;
}

String textForm(const Value& value) {
  switch (value.type()) {
    case Value::value_t::null:
      return u"null";
    case Value::value_t::boolean:
      return value.get<bool>() ? u"true" : u"false";
    case Value::value_t::string:
      return fromUtf8(value.get_ref<const std::string&>());
    case Value::value_t::number_integer:
      return integerText(value.get<int64_t>());
    case Value::value_t::number_unsigned:
      return integerText(static_cast<long long>(value.get<uint64_t>()));
    case Value::value_t::number_float:
      return numberText(value.get<double>());
    case Value::value_t::array: {
      String out = u"[";
      bool first = true;
      for (const auto& entry : value) {
        if (!first) out += u",";
        first = false;
        out += textForm(entry);
      }
      return out + u"]";
    }
    case Value::value_t::object: {
      // An empty record is "{}", while a filled one pads its braces, as in "{ a : 1 }". Lists have
      // no spaces, and nested texts are not quoted: ["a",1] gives "[a,1]".
      if (value.empty()) return u"{}";
      String out = u"{ ";
      bool first = true;
      for (const auto& [key, entry] : value.items()) {
        if (!first) out += u", ";
        first = false;
        out += fromUtf8(key) + u" : " + textForm(entry);
      }
      return out + u" }";
    }
    default:
      return u"null";
  }
}

int toInteger(const Value& value) {
  switch (value.type()) {
    case Value::value_t::boolean:
      return value.get<bool>() ? 1 : 0;
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned:
    case Value::value_t::number_float:
      // Every number is read as a double, so 1e10 gives the int maximum and 2.7 gives 2.
      return saturate(value.get<double>());
    case Value::value_t::string: {
      const String text = fromUtf8(value.get_ref<const std::string&>());
      size_t i = 0;
      while (i < text.size() && isSpace(text[i])) ++i;
      bool negative = false;
      if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
      // Decimal only, unlike parseInteger: "  -12abc" gives -12, and "0x10" stops at the x and
      // gives 0.
      return readDigits(text, i, negative, 10).value_or(0);
    }
    default:
      return 0;
  }
}

std::optional<int> parseInteger(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // The hex branch needs a character after the 0, so a lone "0" falls through to decimal. "-0x1F"
  // reads 31 from "1F" and gives -31.
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    // The prefix's own "0" is a digit: "0x" with no hexadecimal digit after
    // it reads 0, not "no value".
    return readDigits(text, i + 2, negative, 16).value_or(0);
  }
  return readDigits(text, i, negative, 10);
}

// Booleans and null become their words first, so true, false and null give no value.
std::optional<int> toParsedInteger(const Value& value) { return parseInteger(textForm(value)); }

std::optional<String> toText(const Value& value) {
  if (value.is_null()) return std::nullopt;
  return textForm(value);
}

double parseNumber(std::u16string_view text) {
  // Only ASCII can belong to a number, so a narrow copy is enough for strtod.
  std::string narrow;
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  for (; i < text.size() && text[i] < 0x80; ++i) narrow.push_back(static_cast<char>(text[i]));
  // Keep the reading decimal: strtod would also take "0x.." and "inf".
  size_t end = 0;
  // A sign, digits and an optional fraction, with at least one digit on either side of the point:
  // ".5" and "5." are numbers, while "." and "-" are not.
  if (end < narrow.size() && (narrow[end] == '+' || narrow[end] == '-')) ++end;
  bool digits = false;
  while (end < narrow.size() && std::isdigit(static_cast<unsigned char>(narrow[end]))) {
    ++end;
    digits = true;
  }
  if (end < narrow.size() && narrow[end] == '.') {
    ++end;
    while (end < narrow.size() && std::isdigit(static_cast<unsigned char>(narrow[end]))) {
      ++end;
      digits = true;
    }
  }
  // NaN stands for "no number" to callers; toNumber turns it into 0.
  if (!digits) return std::numeric_limits<double>::quiet_NaN();
  // The exponent is taken only when a digit follows the e and its sign. "1e" and "1e+" stop before
  // the e and read 1.
  if (end < narrow.size() && (narrow[end] == 'e' || narrow[end] == 'E')) {
    size_t exponent = end + 1;
    if (exponent < narrow.size() && (narrow[exponent] == '+' || narrow[exponent] == '-')) ++exponent;
    if (exponent < narrow.size() && std::isdigit(static_cast<unsigned char>(narrow[exponent]))) {
      end = exponent;
      while (end < narrow.size() && std::isdigit(static_cast<unsigned char>(narrow[end]))) ++end;
    }
  }
  // strtod sees only the checked prefix, so "12abc" reads 12 and "1e5x" reads 100000.
  return std::strtod(narrow.substr(0, end).c_str(), nullptr);
}

double toNumber(const Value& value) {
  switch (value.type()) {
    case Value::value_t::boolean:
      return value.get<bool>() ? 1 : 0;
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned:
    case Value::value_t::number_float:
      return value.get<double>();
    case Value::value_t::string: {
      // A text such as " 3.5kg" gives 3.5 and "abc" gives 0.
      const double number = parseNumber(fromUtf8(value.get_ref<const std::string&>()));
      return std::isnan(number) ? 0 : number;
    }
    default:
      return 0;
  }
}

// Each entry goes through toNumber, so [1, "2", null, true] gives 1, 2, 0, 1. Anything that is not
// a list gives no list at all, not an empty one.
std::optional<std::vector<double>> toNumberList(const Value& value) {
  if (!value.is_array()) return std::nullopt;
  std::vector<double> numbers;
  numbers.reserve(value.size());
  for (const auto& entry : value) numbers.push_back(toNumber(entry));
  return numbers;
}

}  // namespace platform
