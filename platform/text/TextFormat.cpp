/*
 * Combines two formats attribute by attribute through forEachAttribute, which hands each of the
 * ten optional attributes of both formats to one function. merge takes every attribute the other
 * format sets, and keepCommon unsets every attribute on which the two differ.
 */
#include "platform/text/TextFormat.hpp"

namespace platform {

namespace {

template <class T>
void take(std::optional<T>& mine, const std::optional<T>& theirs) {
  // An attribute the other format leaves unset keeps its current value.
  if (theirs) mine = theirs;
}

template <class T>
void common(std::optional<T>& mine, const std::optional<T>& theirs) {
  // Equal values stay, both unset included; a value set on only one side is dropped.
  if (mine != theirs) mine.reset();
}

template <class Each>
void forEachAttribute(TextFormat& mine, const TextFormat& theirs, Each each) {
  each(mine.font, theirs.font);
  each(mine.size, theirs.size);
  each(mine.color, theirs.color);
  each(mine.bold, theirs.bold);
  each(mine.italic, theirs.italic);
  each(mine.align, theirs.align);
  each(mine.leading, theirs.leading);
  each(mine.leftMargin, theirs.leftMargin);
  each(mine.rightMargin, theirs.rightMargin);
  each(mine.indent, theirs.indent);
}

}  // namespace

void TextFormat::merge(const TextFormat& other) {
  forEachAttribute(*this, other, [](auto& mine, const auto& theirs) { take(mine, theirs); });
}

void TextFormat::keepCommon(const TextFormat& other) {
  forEachAttribute(*this, other, [](auto& mine, const auto& theirs) { common(mine, theirs); });
}

}  // namespace platform
