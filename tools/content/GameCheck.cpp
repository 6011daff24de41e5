/*
 * Checks the demo's source texts the way the game reads them and returns findings, each an error
 * or a warning with a file and a line. checkStory builds a StoryChecker. It reads the story's
 * records, then plays the story breadth first through a queue of Steps, following every reachable
 * page, answer and judgement, and reports missing pictures, unknown tracks, loops and page breaks
 * the game does not take. checkInformation and checkBoard parse the information file and a board
 * layout with the game's own parsers and turn parse failures into line numbers. checkFixedNames
 * checks the names the game always needs, and hasErrors tells callers whether any finding is an
 * error.
 */
#include "tools/content/GameCheck.hpp"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>

#include "platform/core/Error.hpp"
#include "platform/core/String.hpp"
#include "platform/core/Value.hpp"

#include "ANIMATION_REPEAT_TYPE.hpp"
#include "BoardLayout.hpp"
#include "InformationFile.hpp"
#include "MyEtc.hpp"
#include "StoryText.hpp"

namespace content {

using platform::String;
using platform::toUtf8;

// Every file is read through this, so the offsets and lines in findings count from the text after
// the mark.
String gameText(const std::string& bytes) {
  // The byte-order mark that Notepad writes is no text.
  const std::string_view text(bytes);
  return platform::fromUtf8(text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text);
}

namespace {

// Space and the control characters 9 to 13, which include tab, line feed and carriage return.
bool isBlank(char16_t c) { return c == u' ' || (c >= 9 && c <= 13); }

int lineAt(const String& text, std::size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + std::min(offset, text.size()), u'\n'));
}

// A name or page as a message shows it: up to its first line end, which is
// written out ("harbor\r\n..."), since a page that runs on to the next
// line is mostly a page break the game did not take.
std::string shown(const String& text) {
  const auto end = text.find_first_of(u"\r\n");
  if (end == String::npos) return toUtf8(text);
  return toUtf8(text.substr(0, end)) + (text[end] == u'\r' ? "\\r\\n..." : "\\n...");
}

// The keys of an event's other records.
const std::vector<String>& recordSuffixes() {
  // A key that is longer than one of these and ends with it is an event's record, not an event id
  // with a stray mark (see readRecords).
  static const std::vector<String> suffixes{u"_img", u"_ok", u"_ok2", u"_ok3", u"_good", u"_good2", u"_good3", u"_bad"};
  return suffixes;
}

// The first of the marks that keep a key out of the story order.
String excludingMark(const String& key) {
  std::size_t first = String::npos;
  String mark;
  // The search starts at index 1, so a mark at the key's very start does not count. The earliest
  // mark wins: "a_img_ok" gives "_img". When there is no mark the result is empty.
  for (const char16_t* candidate : {u"_qst", u"_img", u"_bad", u"_good", u"_ok"}) {
    const auto at = key.find(candidate, 1);
    if (at != String::npos && at < first) first = at, mark = candidate;
  }
  return mark;
}

// The position in a message of the game's JSON reader ("... at position 12").
std::optional<std::size_t> jsonPosition(const String& message) {
  const auto at = message.find(u"at position ");
  if (at == String::npos) return std::nullopt;
  std::size_t position = 0;
  // 12 is the length of "at position ". Only the digits right after it are read, and with none the
  // position is 0.
  for (std::size_t i = at + 12; i < message.size() && message[i] >= u'0' && message[i] <= u'9'; ++i)
    position = position * 10 + (message[i] - u'0');
  return position;
}

// Plays the story as the game can come to read it, from its first event on:
// along every page, every answer that a button or the time-out gives and
// both judgements (each only at a score that can reach it), and checks what
// the pages ask for there. What no play reaches is not checked, as the game
// never reads it.
class StoryChecker {
 public:
  // file_ and names_ are references: the checker must not outlive the caller's file name and
  // names, as checkStory's temporary does not.
  StoryChecker(const std::string& bytes, const std::string& file, const GameNames& names)
      : text_(gameText(bytes)), file_(file), names_(names) {}

  // The order is needed: readRecords fills records_, order_ and answers_, which play reads. The
  // findings are moved out, so run is called once.
  std::vector<Finding> run() {
    lineEndings();
    readRecords();
    play();
    return std::move(findings_);
  }

 private:
  // A finding once, where the first play (or record) that meets it says.
  void add(Finding::Kind kind, std::size_t offset, std::string message, Finding about) {
    about.kind = kind;
    about.file = file_;
    about.line = lineAt(text_, offset);
    about.message = std::move(message);
    // Two findings are the same when their full "file:line: kind: message" text matches; the first
    // keeps its play's answers and event.
    if (std::none_of(findings_.begin(), findings_.end(),
                     [&](const Finding& known) { return known.text() == about.text(); }))
      findings_.push_back(std::move(about));
  }
  void error(std::size_t offset, std::string message, Finding about = {}) {
    add(Finding::Kind::error, offset, std::move(message), std::move(about));
  }
  void warning(std::size_t offset, std::string message, Finding about = {}) {
    add(Finding::Kind::warning, offset, std::move(message), std::move(about));
  }
  // What a finding of a record is about.
  static Finding aboutKey(Finding::Topic topic, const String& key, String page = String()) {
    Finding about;
    about.topic = topic;
    about.name = key;
    about.page = std::move(page);
    return about;
  }

  // A CR LF that the game keeps in a text (the one of a key given twice it
  // keeps last); one at a record's end is trimmed with the record.
  void lineEndings() {
    std::map<String, StoryText::Record> kept;
    // A key given twice is overwritten, so only its last record is looked at, as the game keeps
    // it.
    for (StoryText::Record& record : StoryText::records(text_)) kept[record.key] = std::move(record);
    std::optional<std::pair<std::size_t, String>> first;
    auto consider = [&](const String& text, std::size_t at, const String& key) {
      const auto crlf = text.find(u"\r\n");
      // Keeps the earliest CR LF in the file among all kept keys and values, so the file gets at
      // most one such warning.
      if (crlf != String::npos && (!first || at + crlf < first->first)) first = {at + crlf, key};
    };
    for (const auto& [key, record] : kept) {
      consider(record.key, record.keyAt, key);
      if (record.value) consider(*record.value, record.valueAt, key);
    }
    if (!first) return;
    warning(first->first,
            "the story has Windows line endings (CR LF); the game parts pages only at two line feeds, so save it "
            "with line feeds alone",
            aboutKey(Finding::Topic::windowsLineEndings, first->second));
  }

  void readRecords() {
    for (StoryText::Record& record : StoryText::records(text_)) {
      const std::string key = toUtf8(record.key);
      if (record.droppedPieces > 0) {
        // The dropped text starts at the first "=" after the value and ends at the next "&" or the
        // end, without its trailing blanks; the page reported spans from the value's start to
        // there.
        const std::size_t equals = text_.find(u'=', record.valueAt + record.value->size());
        std::size_t end = std::min(text_.find(u'&', equals), text_.size());
        while (end > equals && isBlank(text_[end - 1])) --end;
        warning(equals,
                "the record \"" + key + "\" has a second \"=\"; the game drops the text from there to the next \"&\"",
                aboutKey(Finding::Topic::droppedText, record.key, text_.substr(record.valueAt, end - record.valueAt)));
      }
      if (record.value && !record.key.empty() && isBlank(record.key.back()))
        warning(record.keyAt, "the key \"" + key + "\" ends with a blank, which is part of the key",
                aboutKey(Finding::Topic::blankInKey, record.key));
      const bool event = StoryText::inStoryOrder(record.key);
      // Checked before records_ is filled below, so the first occurrence of a key passes and each
      // later one warns.
      if (records_.contains(record.key))
        warning(record.keyAt,
                "the key \"" + key + "\" is given again; the game keeps only its last text" +
                    (event ? " and plays the event once for each time it is given" : ""),
                aboutKey(Finding::Topic::keyAgain, record.key));
      // Not in story order, not "qst" and not an event's record: the key was kept out only by a
      // mark after its first character.
      if (!event && record.key != u"qst" &&
          std::none_of(recordSuffixes().begin(), recordSuffixes().end(), [&](const String& suffix) {
            return record.key.size() > suffix.size() && record.key.ends_with(suffix);
          }))
        warning(record.keyAt,
                "the key \"" + key + "\" holds \"" + toUtf8(excludingMark(record.key)) +
                    "\" after its first character, so the game takes it for no event and never plays "
                    "it; an event id must not contain _ok, _good, _bad, _img or _qst",
                aboutKey(Finding::Topic::markedId, record.key));
      // order_ keeps every occurrence, while records_ and places_ keep the last one.
      if (event) order_.push_back(record.key);
      records_[record.key] = record.value;
      places_[record.key] = record;
    }
    // The answers a question can get: the buttons' labels, ":" on a button
    // past them, and the time-out's (last, as a play waits longest for it).
    std::vector<String> labels;
    if (records_.contains(u"qst")) labels = MyEtc::TextSplit(records_[u"qst"], u",");
    // Without a button count there is one button more than labels, so ":" is always added. With
    // labels "a,b,c": 2 buttons give a, b, ":"; 3 give a, b, c; 5 give a, b, c, ":". The
    // time-out's answer always comes last.
    const std::size_t buttons =
        names_.answerButtons ? static_cast<std::size_t>(std::max(0, *names_.answerButtons)) : labels.size() + 1;
    answers_.assign(labels.begin(), labels.begin() + static_cast<std::ptrdiff_t>(std::min(buttons, labels.size())));
    if (buttons > labels.size()) answers_.push_back(u":");
    answers_.push_back(u"無");
  }

  // Where a record's value begins (its key without a value).
  std::size_t valueAt(const String& key) const {
    const auto found = places_.find(key);
    if (found == places_.end()) return 0;
    return found->second.value ? found->second.valueAt : found->second.keyAt;
  }

  void picture(std::size_t offset, const String& name, const std::string& what, Finding about) {
    about.name = name;
    // Picture names are looked up with ".pdat" appended, as the picture sets list them.
    if (!names_.pictures.contains(toUtf8(name) + ".pdat"))
      error(offset, what + " the picture \"" + shown(name) + "\", which no picture set defines", std::move(about));
  }

  // One step of a play: reading an event (the next in story order when
  // `event` is absent), or the pages after an answer to `event`. `next` is
  // the place in the story order the next ">event" reads; the score lies in
  // [low, high]. `judged` is the judgement taken since the last page that
  // waited (0 none, 1 "goodend", 2 "badend"): the score does not change
  // before a click, so it stays.
  struct Step {
    bool reaction = false;
    std::optional<String> event;
    String suffix;
    int next = 0;
    int low = 0, high = 0;
    int judged = 0;
    std::vector<std::string> chain;  // the events read since the last wait
    std::size_t from = 0;            // the page that led here
    std::vector<String> answers;     // the answers given on the way here
  };

  // What a finding of a play is about: the play's answers, the event.
  static Finding aboutPlay(Finding::Topic topic, const Step& step, const String& event, String page = String()) {
    Finding about;
    about.topic = topic;
    about.answers = step.answers;
    about.event = event;
    about.page = std::move(page);
    return about;
  }

  void play() {
    // The first play has no event, reads order_ from 0, and starts with the score range [0, 0].
    queue_.push_back(Step{});
    while (!queue_.empty()) {
      // First in, first out: shorter plays are met first, so a finding carries the fewest answers
      // that reach it.
      Step step = std::move(queue_.front());
      queue_.pop_front();
      if (step.reaction) {
        reactionStep(step);
      } else {
        eventStep(step);
      }
    }
  }

  // Whether the step adds a score the same step never had; keeps it.
  bool isNew(const std::string& key, int low, int high) {
    auto [at, added] = seen_.try_emplace(key, low, high);
    if (added) return true;
    // A range inside the widest one already seen adds nothing. Otherwise the stored range widens
    // to cover both and the step runs again: seen [0, 2] and step [1, 3] give [0, 3]. Ranges are
    // clamped to the score limits, so each key widens only finitely often.
    if (low >= at->second.first && high <= at->second.second) return false;
    at->second = {std::min(low, at->second.first), std::max(high, at->second.second)};
    return true;
  }

  void eventStep(Step step) {
    const int size = static_cast<int>(order_.size());
    // An explicit event (a judgement's end) comes first, then the next event in order. Past the
    // end there is no id and "null" stands for it.
    const std::optional<String> id =
        step.event ? step.event : (step.next < size ? std::optional<String>(order_[step.next]) : std::nullopt);
    const String idText = id ? *id : String(u"null");
    const int next = std::min(step.next + 1, size);
    // The key holds the place in the order, the id and the judgement, so one event read at
    // different places or judgements is tracked apart.
    const std::string key = "event " + std::to_string(next) + " " + toUtf8(idText) + " " + std::to_string(step.judged);
    // chain holds the keys read since the last page that waited; meeting one again means no page
    // is ever shown between them.
    if (std::find(step.chain.begin(), step.chain.end(), key) != step.chain.end()) {
      error(step.from,
            "the story loops: the event \"" + toUtf8(idText) +
                "\" is read again before any page is shown, which ends the game with an error",
            aboutPlay(Finding::Topic::loop, step, idText));
      return;
    }
    if (!isNew(key, step.low, step.high)) return;
    step.chain.push_back(key);

    const String shownPicture = StoryText::picture(records_, idText);
    // "none" means the event shows no picture, so there is nothing to look up.
    if (shownPicture != u"none")
      picture(valueAt(idText + u"_img"), shownPicture, "the event \"" + toUtf8(idText) + "\" shows",
              aboutPlay(Finding::Topic::eventPicture, step, idText));
    const std::optional<String> text = id && records_.contains(*id) ? records_.at(*id) : std::nullopt;
    // A missing id or text gives StoryText::pages an absent text.
    pages(StoryText::pages(id ? text : std::nullopt), id ? valueAt(*id) : 0, idText, toUtf8(idText), next, step);
  }

  void reactionStep(const Step& step) {
    const String& idText = *step.event;
    const std::string key = "reaction " + std::to_string(step.next) + " " + toUtf8(idText + step.suffix);
    if (!isNew(key, step.low, step.high)) return;
    const String reactionKey = idText + step.suffix;
    const std::optional<String> text = records_.contains(reactionKey) ? records_.at(reactionKey) : std::nullopt;
    Step fresh = step;
    // The question waited for an answer, so the reaction starts a new chain with no judgement
    // taken.
    fresh.chain.clear();
    fresh.judged = 0;
    pages(StoryText::reactionPages(text), valueAt(reactionKey), idText, toUtf8(reactionKey), step.next, fresh);
  }

  // The pages of the text `owner` of the event `idText`, from `base` on in
  // the story.
  void pages(const std::vector<StoryText::Page>& list, std::size_t base, const String& idText, const std::string& owner,
             int next, Step step) {
    using Kind = StoryText::Command::Kind;
    for (const StoryText::Page& raw : list) {
      std::size_t lead = 0;
      while (lead < raw.text.size() && isBlank(raw.text[lead])) ++lead;
      const String page = platform::trim(raw.text);
      // The offset in the file of the page's first non-blank character.
      const std::size_t at = base + raw.at + lead;
      const StoryText::Command command = StoryText::command(page);
      // parted tells pageBreaks that the text has more than one page, where an empty page counts.
      pageBreaks(raw.text, base + raw.at, owner, list.size() > 1, aboutPlay(Finding::Topic::none, step, idText, page));
      auto waits = [&] {
        // A page that waits for a click ends the chain, so an event read after it is no loop.
        step.chain.clear();
        step.judged = 0;
      };
      auto read = [&](std::optional<String> event, int judged) {
        Step following = step;
        following.reaction = false;
        following.event = std::move(event);
        // The next ">event" continues from this text's place in the order.
        following.next = next;
        following.judged = judged;
        following.from = at;
        queue_.push_back(std::move(following));
      };
      switch (command.kind) {
        case Kind::text:
        case Kind::kazariStop:
        case Kind::kazariStart:
          waits();
          break;
        case Kind::other:
          warning(at,
                  "\"" + shown(page) +
                      "\" is no command the game knows, so it only waits for a click (the commands: "
                      ">bgm:track, >bgm:none, >event, >jdg, >kazari:stop, >kazari:start, >move:from:to, >end, "
                      ">badend)",
                  aboutPlay(Finding::Topic::unknownCommand, step, idText, page));
          waits();
          break;
        case Kind::bgm:
          if (command.track != u"none" && !names_.sounds.contains(toUtf8(command.track))) {
            Finding about = aboutPlay(Finding::Topic::track, step, idText, page);
            about.name = command.track;
            error(at,
                  "\"" + shown(page) + "\" plays the track \"" + shown(command.track) + "\", which no sound defines",
                  std::move(about));
          }
          break;
        case Kind::move:
          picture(at, command.from, "\"" + shown(page) + "\" fades out",
                  aboutPlay(Finding::Topic::movePicture, step, idText, page));
          picture(at, command.to, "\"" + shown(page) + "\" fades to",
                  aboutPlay(Finding::Topic::movePicture, step, idText, page));
          waits();
          break;
        case Kind::event:
          // Ends this text: its later pages and its question are not followed from this play.
          read(std::nullopt, step.judged);
          return;
        case Kind::jdg:
          // Goodend is queued when the high score can reach goodScore, and badend when the low
          // score is below it. The judgement taken since the last wait blocks the other end, since
          // the score stays the same until a click. A range [goodScore - 1, goodScore] queues
          // both.
          if (step.high >= StoryText::goodScore && step.judged != 2) read(String(u"goodend"), 1);
          if (step.low < StoryText::goodScore && step.judged != 1) read(String(u"badend"), 2);
          return;
        case Kind::end:
        // The play stops here, so there is no question and no reaction.
        case Kind::badend:
          return;
      }
    }
    // No page left: the question, and the reaction to every answer it can get.
    // Each reaction once, by the first answer that gets it.
    std::map<String, std::pair<int, String>> reactions;
    for (const String& given : answers_) {
      const StoryText::Answer answer = StoryText::answer(records_, idText, given);
      // try_emplace keeps the first answer in answers_ order for each reaction, so the time-out
      // counts only for reactions that no button gives.
      reactions.try_emplace(answer.reaction, answer.change, given);
    }
    for (const auto& [suffix, scored] : reactions) {
      const int change = scored.first;
      Step following = step;
      following.answers.push_back(scored.second);
      following.reaction = true;
      following.event = idText;
      following.suffix = suffix;
      following.next = next;
      // The score range moves by the answer's change and is clamped to the score limits.
      following.low = std::clamp(step.low + change, StoryText::lowestScore, StoryText::highestScore);
      following.high = std::clamp(step.high + change, StoryText::lowestScore, StoryText::highestScore);
      queue_.push_back(std::move(following));
    }
  }

  void pageBreaks(const String& page, std::size_t at, const std::string& owner, bool parted, Finding about) {
    auto on = [&about](Finding::Topic topic) {
      Finding found = about;
      found.topic = topic;
      return found;
    };
    if (const auto crlf = page.find(u"\r\n\r\n"); crlf != String::npos)
      warning(at + crlf,
              "\"" + owner +
                  "\" has a page break made of CR LF CR LF, which the game does not take for one: the pages "
                  "around it are read as one",
              on(Finding::Topic::crlfPageBreak));
    if (parted && page.empty())
      warning(at - 2, "\"" + owner + "\" has four line feeds in a row, which the game reads as an empty page",
              on(Finding::Topic::emptyPage));
    // A line of blanks between two line feeds (CR LF aside, which has its
    // own warning).
    for (std::size_t feed = page.find(u'\n'); feed != String::npos; feed = page.find(u'\n', feed + 1)) {
      std::size_t end = feed + 1;
      while (end < page.size() && isBlank(page[end]) && page[end] != u'\n' && page[end] != u'\r') ++end;
      if (end > feed + 1 && end < page.size() && page[end] == u'\n') {
        warning(at + feed + 1,
                "\"" + owner +
                    "\" has a line holding only blanks, which the game does not take for a blank line: "
                    "the pages around it are read as one",
                on(Finding::Topic::blankLine));
        break;
      }
    }
  }

  String text_;
  const std::string& file_;
  const GameNames& names_;
  StoryText::Records records_;
  // The last record of each key, used for the offsets of its key and value.
  std::map<String, StoryText::Record> places_;
  std::vector<String> order_;
  std::vector<String> answers_;
  std::deque<Step> queue_;
  // For each step key, the widest score range played so far.
  std::map<std::string, std::pair<int, int>> seen_;
  std::vector<Finding> findings_;
};

int lineOfKey(const String& text, const std::string& key) {
  // Finds the first quoted key anywhere in the text; when it is absent the line is 1.
  const auto at = text.find(platform::fromUtf8("\"" + key + "\""));
  if (at == String::npos) return 1;
  return lineAt(text, at);
}

}  // namespace

std::string Finding::text() const {
  return file + ":" + std::to_string(line) + (kind == Kind::error ? ": error: " : ": warning: ") + message;
}

std::vector<Finding> checkStory(const std::string& text, const std::string& file, const GameNames& names) {
  return StoryChecker(text, file, names).run();
}

std::vector<Finding> checkInformation(const std::string& bytes, const std::string& file) {
  std::vector<Finding> findings;
  const String text = gameText(bytes);
  platform::Value information;
  try {
    information = InformationFile::parse(text);
  } catch (const platform::Error& failure) {
    std::size_t lead = 0;
    while (lead < text.size() && isBlank(text[lead])) ++lead;
    // The parser's position counts from after the leading blanks, so they are added back. With no
    // position the finding points at the first non-blank character.
    const std::size_t at = lead + jsonPosition(failure.text()).value_or(0);
    findings.push_back({Finding::Kind::error, file, lineAt(text, at),
                        "the information file is no JSON text the game reads (\"" + toUtf8(failure.text()) +
                            "\"), which ends the game at its start"});
    return findings;
  }
  if (!information.is_object()) {
    findings.push_back({Finding::Kind::error, file, 1, "the information file must be one JSON object {...}"});
    return findings;
  }
  for (const String& key : InformationFile::requiredKeys()) {
    if (!information.contains(toUtf8(key)))
      findings.push_back({Finding::Kind::error, file, 1,
                          "the information file has no key \"" + toUtf8(key) +
                              "\"; without it the game starts an empty window and goes no further"});
  }
  // Stops here, since the checks below read "width" and "height".
  if (!findings.empty()) return findings;
  try {
    InformationFile::checkStageSize(platform::toInteger(information["width"]),
                                    platform::toInteger(information["height"]));
  } catch (const platform::Error& failure) {
    // A bad height is also reported on the line of "width".
    findings.push_back({Finding::Kind::error, file, lineOfKey(text, "width"), toUtf8(failure.text())});
  }
  for (const char* key : {"text_x", "text_y", "qst_max"}) {
    if (!information.contains(key)) continue;
    try {
      // Each key is checked alone in a one-key object, so every faulty key gets its own finding
      // and line.
      InformationFile::checkIntegerKeys(platform::Value::object({{key, information[key]}}));
    } catch (const platform::Error& failure) {
      findings.push_back({Finding::Kind::error, file, lineOfKey(text, key), toUtf8(failure.text())});
    }
  }
  if (information.contains("image_anime_type")) {
    const auto& type = information["image_anime_type"];
    try {
      ANIMATION_REPEAT_TYPE_byName(platform::textForm(type));
    } catch (const platform::Error&) {
      findings.push_back({Finding::Kind::error, file, lineOfKey(text, "image_anime_type"),
                          "\"image_anime_type\" is " + type.dump() +
                              ", which names no effect type (NONE, RE_LOOP, LOOP, RE_FIN or FIN); the game would end "
                              "with an error once loaded"});
    }
  }
  return findings;
}

std::vector<Finding> checkBoard(const std::string& bytes, const std::string& file, const GameNames& names) {
  std::vector<Finding> findings;
  const String text = gameText(bytes);
  platform::Value layout;
  try {
    layout = BoardLayout::parse(text);
  } catch (const platform::Error& failure) {
    // Unlike the information file, the position is used as it stands, with no leading blanks
    // added.
    const std::size_t at = jsonPosition(failure.text()).value_or(0);
    findings.push_back({Finding::Kind::error, file, lineAt(text, at),
                        "the board's layout is no JSON text the game reads (\"" + toUtf8(failure.text()) +
                            "\"), which ends the game at its start"});
    return findings;
  }
  for (const BoardLayout::Spot& spot : BoardLayout::spots(layout)) {
    const BoardLayout::Choice choice = BoardLayout::choice(spot.name());
    // Only choices whose key is "e" are checked, and they pass when the value lies in [0,
    // pictureSets).
    if (choice.key != u"e" || (choice.value >= 0 && choice.value < names.pictureSets)) continue;
    // The line of the option, after its setting's key.
    const auto keyAt = text.find(u"\"" + spot.key + u"\"");
    // The option is searched after its setting's key, so an option with the same name in an
    // earlier setting is not taken. Without the key the search starts at the text's start.
    const auto optionAt = text.find(u"\"" + spot.option + u"\"", keyAt == String::npos ? 0 : keyAt + 1);
    findings.push_back({Finding::Kind::error, file, optionAt == String::npos ? 1 : lineAt(text, optionAt),
                        "the option \"" + toUtf8(spot.option) + "\" of \"" + toUtf8(spot.key) +
                            "\" chooses the picture set " + std::to_string(choice.value) + ", which does not exist (" +
                            std::to_string(names.pictureSets) + " sets): the game ends with an error on that click"});
  }
  return findings;
}

const std::vector<std::string>& fixedPictureFiles() {
  static const std::vector<std::string> files{"title.jpg",        "title_str.pdat", "start.pdat",
                                              "back.pdat",        "rain.pdat",      "goodend.pdat",
                                              "goodend_str.pdat", "badend.pdat",    "badend_str.pdat"};
  return files;
}

std::vector<Finding> checkFixedNames(const GameNames& names, const std::string& picturesFile,
                                     const std::string& soundsFile) {
  std::vector<Finding> findings;
  for (const std::string& file : fixedPictureFiles()) {
    if (!names.pictures.contains(file)) {
      // ".pdat" is stripped for the message, while "title.jpg" keeps its extension.
      const std::string name = file.ends_with(".pdat") ? file.substr(0, file.size() - 5) : file;
      findings.push_back({Finding::Kind::error, picturesFile, 1,
                          "no picture \"" + name + "\", which the game shows in every picture set"});
    }
  }
  for (const char* board :
       {"settingBord.png", "settingChoice.png", "settingBord_image.png", "settingChoice_image.png"}) {
    if (!names.boards.contains(board))
      findings.push_back({Finding::Kind::error, picturesFile, 1,
                          std::string("no board picture \"") + board + "\", which the settings boards show"});
  }
  for (const char* sound : {"goodse", "badse"}) {
    // Missing answer sounds are only warnings, not errors.
    if (!names.sounds.contains(sound))
      findings.push_back({Finding::Kind::warning, soundsFile, 1,
                          std::string("no sound \"") + sound + "\", which the game plays after each answer"});
  }
  return findings;
}

std::optional<int> answerButtons(const std::string& information) {
  try {
    const platform::Value value = InformationFile::parse(gameText(information));
    if (!value.is_object()) return std::nullopt;
    // An absent or null "qst_max" gives 3 and a negative value gives 0. A text that does not
    // parse, or is not an object, gives nothing, and the story check then counts one button more
    // than labels.
    if (!value.contains("qst_max") || value["qst_max"].is_null()) return 3;
    return std::max(0, platform::toInteger(value["qst_max"]));
  } catch (const platform::Error&) {
    return std::nullopt;
  }
}

bool hasErrors(const std::vector<Finding>& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& finding) { return finding.kind == Finding::Kind::error; });
}

}  // namespace content
