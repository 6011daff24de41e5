#pragma once
// A library's clip description (a JSON text: "frameRate", "root", "symbols")
// read into plain data. Reading never fails on well-formed JSON: a value of
// the wrong kind counts as absent or 0, a symbol of an unknown kind is left
// out. Only text that is not JSON fails, with the JSON reader's message.

#include <map>
#include <memory>
#include <string_view>

#include "platform/bundle/ClipSymbols.hpp"
#include "platform/core/Value.hpp"

namespace platform {

struct ClipDescription {
  double frameRate = 0;
  // Symbols by "id"; a later symbol of the same id replaces an earlier one.
  std::map<int, std::shared_ptr<const ClipSymbol>> symbols;
  // Symbols that carry a "className", by that name.
  std::map<String, std::shared_ptr<const ClipSymbol>> symbolsByClassName;
  // A bitmap's class name also names its picture's asset id.
  std::map<String, String> bitmapPathsByClassName;
  // The bitmap symbols in description order.
  std::vector<std::shared_ptr<const ClipSymbol>> bitmapSymbols;
  // The sprite at the position (not the id) that "root" gives; none when that
  // position holds no sprite.
  std::shared_ptr<const SpriteSymbol> root;

  const ClipSymbol* find(int id) const;
  const ClipSymbol* findByClassName(const String& className) const;

  static ClipDescription parse(std::u16string_view jsonText);
  static ClipDescription fromValue(const Value& document);
};

}  // namespace platform
