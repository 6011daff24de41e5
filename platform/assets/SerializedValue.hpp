#pragma once
// The compact serialized value text in which older manifests carry their
// asset list: one letter per value ("n" none, "t"/"f", "z", "i12", "d1.5",
// "k"/"m"/"p", "y<length>:<percent-encoded text>", "R<n>" string table,
// "a...h" arrays with "u<n>" runs of nones, "o<key><value>...g" objects,
// "r<n>" object table), plus the letters of other values (maps "b" "q" "M",
// lists "l", dates "v", bytes "s", raised errors "x", class instances "c",
// enumerations "w" "j", custom forms "C", classes "A" and enumerations "B").
//
// Everything is read into a generic Value: maps "b" and "q" become objects
// (integer keys as text), "M" an array of [key, value] pairs, lists arrays,
// dates {"date": ...}, bytes a binary value, class instances
// {"class": name, "fields": {...}}, custom forms {"class": name,
// "custom": [...]}, enumerations {"enum": name, "constructor": name or
// "index": n, "arguments": [...]}, classes {"classRef": name}, enumerations
// by name {"enumRef": name}. An "x" raises its value's text as an error. A
// reference to a container that is still open reads as none (a tree has no
// cycles).
//
// The text is outside input: a break of the grammar fails with
// "Invalid char <c> at position <i>", "Invalid string length",
// "Invalid string reference", "Invalid reference", "Invalid object key" or
// "Invalid object"; nesting deeper than maxSerializedDepth fails with
// "Invalid char" at the letter that goes too deep; a text whose values would
// grow beyond a bound proportional to its length (through references or runs
// of nones) fails with "Serialized value too large".

#include <string_view>

#include "platform/core/Value.hpp"

namespace platform {

inline constexpr int maxSerializedDepth = 512;

// Reads the first value of the text; what follows it is ignored.
Value readSerializedValue(std::u16string_view text);

}  // namespace platform
