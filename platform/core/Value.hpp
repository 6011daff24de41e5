#pragma once
// Untyped values read from the game's JSON files, and the rules by which the
// game turns them into integers, texts and number lists.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/String.hpp"

namespace platform {

using Value = nlohmann::ordered_json;

// Builds a record key by key in time linear in its size (the record's own
// lookup by key is a search through its keys in order). A key given again
// keeps the place of its first appearance and takes the later value, as
// assigning to the record by key does.
class RecordBuilder {
 public:
  void set(std::string key, Value value);
  // The record; the builder is empty after it.
  Value take();

 private:
  // The members are kept apart until the record is made, so that their keys
  // move (the record's keys are constant and would be copied on growth).
  std::vector<std::pair<std::string, Value>> members_;
  // The members' places by their keys' hashes, open addressing: a slot holds
  // a key's hash and its member's place + 1 (0 for an empty slot).
  struct Slot {
    std::size_t hash = 0;
    std::size_t place = 0;
  };
  std::vector<Slot> slots_;
};

// Text form of any value: a text is itself, null "null", true and false
// "true" and "false", numbers as numberText, lists "[a,b]", records
// "{ a : 1, b : 2 }".
String textForm(const Value& value);

// A whole number unchanged, a fraction cut toward zero, true 1 and false 0, a
// text read as a decimal integer from its start (0 when no digit follows);
// null, lists and records 0.
int toInteger(const Value& value);

// Parses an integer from a text: leading white space, an optional sign, "0x"
// or "0X" for hexadecimal, up to the first character that does not fit. Out of
// the signed 32-bit range gives the nearest end. No digit at the start (and
// no "0x" prefix, which reads 0 by itself): no value.
std::optional<int> parseInteger(std::u16string_view text);

// parseInteger of the value's text form.
std::optional<int> toParsedInteger(const Value& value);

// The text form, or no text for null.
std::optional<String> toText(const Value& value);

// A number: numbers themselves, a text by its decimal reading (0 when it has
// none), true 1, anything else 0.
double toNumber(const Value& value);

// A list becomes its entries read as numbers (null counts 0); anything else is
// absent.
std::optional<std::vector<double>> toNumberList(const Value& value);

// The value's text as a decimal floating-point number read from its start.
double parseNumber(std::u16string_view text);

}  // namespace platform
