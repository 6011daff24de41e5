#pragma once
// The story file data/all.dat as the game reads it, in one place: the story
// reader (MyEvent) plays by these rules and the content builder checks an
// author's story by them, so the two never read a story differently.
//
// The text is "&"-separated records of key "=" value, each record trimmed;
// the value is the piece after the first "=" (up to a second one). A record
// with the empty key and the empty value is skipped. The story order is every
// key but "qst" and the keys that hold "_qst", "_img", "_bad", "_good" or
// "_ok" after their first character. An event's text is its pages, parted by
// two line feeds; a page, trimmed, that begins with ">" is a command.

#include <map>
#include <optional>
#include <vector>

#include "platform/core/String.hpp"

class StoryText {
 public:
  struct Record {
    platform::String key;
    // Absent for a record without "=".
    std::optional<platform::String> value;
    // Where the key and the value begin in the story text (UTF-16 units).
    std::size_t keyAt = 0;
    std::size_t valueAt = 0;
    // The pieces of the record after the value: each piece after a second
    // "=" is dropped by the game.
    std::size_t droppedPieces = 0;
  };

  // The records in file order.
  static std::vector<Record> records(const std::optional<platform::String>& story);
  // Whether a key is an event of the story order.
  static bool inStoryOrder(const platform::String& key);

  // A text's pages, untrimmed (the reader trims each as it takes it); with
  // where each begins in the text.
  struct Page {
    platform::String text;
    std::size_t at = 0;
  };
  static std::vector<Page> pages(const std::optional<platform::String>& text);
  // The pages after an answer: the reaction text (absent reads "null"), then
  // a ">event" page.
  static std::vector<Page> reactionPages(const std::optional<platform::String>& reaction);

  // What a page, trimmed, asks for.
  struct Command {
    enum class Kind { text, bgm, event, jdg, kazariStop, kazariStart, move, end, badend, other };
    Kind kind = Kind::text;
    // ">bgm": the track (after the first ":", or the whole page without one).
    platform::String track;
    // ">move": the pictures faded from and to (the second "null" when only
    // one is named).
    platform::String from, to;
  };
  static Command command(const platform::String& page);

  // The event's picture name from its "_img" record: "none" (no record, or
  // the record says so) hides the picture; a record without "=" names "null".
  using Records = std::map<platform::String, std::optional<platform::String>>;
  static platform::String picture(const Records& records, const platform::String& id);

  // The scoring of an answer to the event's question: the reaction key's
  // suffix ("_good", "_good2", "_good3" or "_bad"), the change of the score
  // and the tier it hit ("ok", "ok2", "ok3", or empty for none).
  struct Answer {
    platform::String reaction;
    int change = 0;
    platform::String tier;
  };
  static Answer answer(const Records& records, const platform::String& id, const platform::String& given);

  // The score the judgement ">jdg" needs for "goodend".
  static constexpr int goodScore = 60;
  // The bounds of the score.
  static constexpr int lowestScore = -100;
  static constexpr int highestScore = 200;
};
