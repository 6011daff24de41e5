/*
 * Turns the story text into records, a story order, pages and page commands, and scores answers,
 * all as static functions over strings and a key-to-value map. Records and pages are cut with
 * MyEtc::TextSplitAt, which also gives each piece's offset, so callers can point back into the
 * story text. picture and answer only read a Records map built elsewhere.
 */
#include "StoryText.hpp"

#include <array>

#include "MyEtc.hpp"

using platform::String;

namespace {

// An absent text joins as "null".
String joined(const std::optional<String>& text) { return text ? *text : String(u"null"); }

// A missing key and a key whose value is absent both give nullopt, so joined reads either as
// "null".
std::optional<String> valueOf(const StoryText::Records& records, const String& key) {
  const auto found = records.find(key);
  if (found == records.end()) return std::nullopt;
  return found->second;
}

// The text after the first ":", or the whole text when it has none.
String afterFirstColon(const String& text) {
  const auto colon = text.find(u':');
  return colon == String::npos ? text : text.substr(colon + 1);
}

// A key stays out of the story order when one of these first occurs after
// its first character.
const std::array<String, 5> recordSuffixes{u"_qst", u"_img", u"_bad", u"_good", u"_ok"};

}  // namespace

std::vector<StoryText::Record> StoryText::records(const std::optional<String>& story) {
  std::vector<Record> found;
  for (const MyEtc::TextPiece& cut : MyEtc::TextSplitAt(story, u"&")) {
    // Empty cuts, as from "&&" or a trailing "&", make no record.
    if (cut.text.empty()) continue;
    const auto pieces = MyEtc::TextSplitAt(cut.text, u"=");
    Record record;
    record.key = pieces[0].text;
    // The offset inside the cut is added to the cut's offset in the story: in "a=1&bb=2" the
    // second cut begins at 4 and its value at 3 inside it, so valueAt is 7.
    record.keyAt = cut.at + pieces[0].at;
    if (pieces.size() > 1) {
      record.value = pieces[1].text;
      record.valueAt = cut.at + pieces[1].at;
      // "a=b=c" splits into three pieces, so one piece is counted as dropped.
      record.droppedPieces = pieces.size() - 2;
    }
    // Only a record with both an empty key and an empty value is skipped, as a lone "="; an empty
    // key with some value is kept.
    if (record.key.empty() && record.value && record.value->empty()) continue;
    found.push_back(std::move(record));
  }
  return found;
}

bool StoryText::inStoryOrder(const String& key) {
  if (key == u"qst") return false;
  for (const String& suffix : recordSuffixes) {
    const auto at = key.find(suffix);
    // find gives only the first occurrence, and one at position 0 does not exclude: "_img" stays
    // in the order while "a_img" does not, and "x_ok2" is left out through "_ok".
    if (at != String::npos && at >= 1) return false;
  }
  return true;
}

std::vector<StoryText::Page> StoryText::pages(const std::optional<String>& text) {
  std::vector<Page> found;
  for (MyEtc::TextPiece& piece : MyEtc::TextSplitAt(text, u"\n\n")) found.push_back({std::move(piece.text), piece.at});
  return found;
}

std::vector<StoryText::Page> StoryText::reactionPages(const std::optional<String>& reaction) {
  // The reaction is joined before splitting, so an absent reaction becomes a "null" page followed
  // by ">event".
  return pages(joined(reaction) + u"\n\n>event");
}

StoryText::Command StoryText::command(const String& page) {
  Command command;
  // The empty page and any page not starting with ">" stay Kind::text.
  if (page.empty() || page[0] != u'>') return command;
  using Kind = Command::Kind;
  // ">bgm" and ">move" match as prefixes; every other command needs the whole page, so ">endx" is
  // other.
  if (page.starts_with(u">bgm")) {
    command.kind = Kind::bgm;
    // ">bgm:title" gives "title"; ">bgm" alone gives ">bgm".
    command.track = afterFirstColon(page);
  } else if (page == u">event") {
    command.kind = Kind::event;
  } else if (page == u">jdg") {
    command.kind = Kind::jdg;
  } else if (page == u">kazari:stop") {
    command.kind = Kind::kazariStop;
  } else if (page == u">kazari:start") {
    command.kind = Kind::kazariStart;
  } else if (page.starts_with(u">move")) {
    command.kind = Kind::move;
    // ">move:a:b" gives from "a" and to "b"; ">move:a" gives to "null".
    const auto names = MyEtc::TextSplit(afterFirstColon(page), u":");
    command.from = names[0];
    command.to = names.size() > 1 ? names[1] : String(u"null");
  } else if (page == u">end") {
    command.kind = Kind::end;
  } else if (page == u">badend") {
    command.kind = Kind::badend;
  } else {
    command.kind = Kind::other;
  }
  return command;
}

String StoryText::picture(const Records& records, const String& id) {
  // A present "_img" key with an absent value names "null", not "none".
  if (!records.contains(id + u"_img")) return u"none";
  return joined(valueOf(records, id + u"_img"));
}

StoryText::Answer StoryText::answer(const Records& records, const String& id, const String& given) {
  // An answer matches a tier when it first occurs in ":" + the tier's text
  // after the leading ":", so the empty answer never does.
  const auto matches = [&](const String& suffix) {
    const String tier = u":" + joined(valueOf(records, id + suffix));
    const auto at = tier.find(given);
    // Matching is by substring: with the tier "yes:yeah", ":yes:yeah" holds "yeah" at 5, so it
    // hits, and so does "ye".
    return at != String::npos && at >= 1;
  };
  // Once an "_ok2" record exists, "_ok3" is never tried, even when present.
  const bool second = records.contains(id + u"_ok2");
  if (matches(u"_ok")) return {u"_good", 10, u"ok"};
  if (second && matches(u"_ok2")) return {u"_good2", 8, u"ok2"};
  if (!second && records.contains(id + u"_ok3") && matches(u"_ok3")) return {u"_good3", 5, u"ok3"};
  return {u"_bad", -1, String()};
}
