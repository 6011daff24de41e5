#include "FindingPlays.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>

#include "platform/core/Error.hpp"
#include "platform/core/String.hpp"
#include "platform/core/Trace.hpp"
#include "platform/core/Value.hpp"

#include "FuzzGame.hpp"
#include "InformationFile.hpp"
#include "Main.hpp"
#include "MyEvent.hpp"
#include "MyQuestion.hpp"
#include "STAGE_F.hpp"
#include "StoryText.hpp"

namespace differential {

using content::Finding;
using platform::String;
using platform::toUtf8;
using Topic = Finding::Topic;

namespace {

// A trace as the game wrote it: the message as a trace line holds it (up to
// its first NUL).
struct Trace {
  std::string file;
  std::string message;
};

std::string asTraced(const String& text) {
  const std::string utf8 = toUtf8(text);
  return utf8.substr(0, utf8.find('\0'));
}

// A page the game read (MyEvent's "[ReadLine]" trace), in the event it was
// reading then (its "[ReadEvent]" or "[QuestionClick]" trace before).
struct Reading {
  std::string event;
  std::string page;
  std::size_t trace = 0;  // its index in the play's traces
};

// One play of the game along given answers.
struct Play {
  std::vector<String> answers;
  std::vector<Trace> traces;
  std::string failure;  // the Error that ended it, empty for none
  // Why the play stopped short of the answers' end, empty when it did not
  // (an answer no button gives, a time-out that never came, too many steps).
  std::string shortOf;
  bool started = false;
  // What the game keeps of the story.
  StoryText::Records records;
  std::vector<String> order;
  std::vector<Reading> readings;
  // The events read, by the index of their "[ReadEvent]" trace.
  std::vector<std::pair<std::size_t, std::string>> events;
};

// A trace's file as the build names it ("Source/MyEvent.cpp", or with the
// build folder's way to the root before it).
bool isEventFile(const std::string& file) { return file.ends_with("Source/MyEvent.cpp"); }

// The events and pages of a play, from MyEvent's traces. An event's trace
// names its id and its picture; the ids it can name are those of the story
// order, "null" and both endings.
void readTraces(Play& play) {
  std::map<std::string, std::string> eventTraces;
  std::vector<String> ids = play.order;
  for (const char16_t* id : {u"null", u"goodend", u"badend"}) ids.emplace_back(id);
  for (const String& id : ids)
    eventTraces.try_emplace(
        asTraced(u"MyEvent[ReadEvent]id=" + id + u",imgFile=" + StoryText::picture(play.records, id)), asTraced(id));
  const std::string readLine = "MyEvent[ReadLine]", click = "MyEvent[QuestionClick]nowEventID = ";
  std::string event;
  for (std::size_t i = 0; i < play.traces.size(); ++i) {
    const Trace& trace = play.traces[i];
    if (!isEventFile(trace.file)) continue;
    const std::string& message = trace.message;
    if (const auto found = eventTraces.find(message); found != eventTraces.end()) {
      event = found->second;
      play.events.emplace_back(i, event);
    } else if (message.starts_with(click)) {
      event = message.substr(click.size());
    } else if (message.starts_with(readLine)) {
      std::size_t at = readLine.size();
      const std::size_t digits = at;
      while (at < message.size() && message[at] >= '0' && message[at] <= '9') ++at;
      if (at == digits || at >= message.size() || message[at] != ',') continue;
      play.readings.push_back({event, message.substr(at + 1), i});
    }
  }
}

// Pages a story has (an event given twice plays twice), for the steps a play
// may take.
std::size_t pageCount(const StoryText::Records& records, const std::vector<String>& order) {
  std::size_t count = 0;
  for (const auto& [key, value] : records) count += StoryText::pages(value).size();
  for (const String& id : order) count += StoryText::pages(records.at(id)).size();
  return count;
}

// Plays from the start as a player does (StageButton clicks, FuzzGame::play),
// giving the answers in turn, until the game fails, ends, or asks a question
// past the answers.
Play playAlong(fuzzgame::Game& game, const std::vector<String>& answers) {
  Play play;
  play.answers = answers;
  platform::TraceSink previous = platform::setTraceSink([&play](std::string_view line) {
    const std::size_t colon = line.find(':');
    const std::size_t message = line.find(": ", colon == std::string_view::npos ? 0 : colon + 1);
    if (colon == std::string_view::npos || message == std::string_view::npos) return;
    std::string_view text = line.substr(message + 2);
    if (text.ends_with('\n')) text.remove_suffix(1);
    play.traces.push_back({std::string(line.substr(0, colon)), std::string(text)});
  });
  try {
    Main& main = game.start(true);
    play.started = main.StageButton != nullptr && main.myEvent != nullptr;
    if (play.started) {
      play.records = main.myEvent->allEventStr;
      play.order = main.myEvent->allEventID;
      const std::size_t steps = 2000 + 4 * pageCount(play.records, play.order) * (answers.size() + 1);
      std::size_t next = 0, step = 0;
      for (; step < steps && main.stageF != STAGE_F::END; ++step) {
        if (fuzzgame::Game::press(main.StageButton.get())) {
          game.passes(1);
          continue;
        }
        MyQuestion* question = main.myEvent->myQuest.get();
        if (question && question->visible()) {
          if (next == answers.size()) break;
          const String& answer = answers[next++];
          if (answer == u"無") {
            // The answer time runs out (the bar's 100 ticks of 100 ms).
            for (int pass = 0; pass < 5000 && question->visible(); ++pass) game.passes(1);
            if (question->visible()) play.shortOf = "the answer time never ran out";
          } else {
            const auto labels = question->QstLabel;
            const auto button =
                std::find_if(labels.begin(), labels.end(), [&](const auto& label) { return label->text() == answer; });
            if (button == labels.end() || !fuzzgame::Game::press(question->QstButton[button - labels.begin()].get()))
              play.shortOf = "no answer button says \"" + toUtf8(answer) + "\"";
            else
              game.passes(1);
          }
          if (!play.shortOf.empty()) break;
          continue;
        }
        game.passes(10);
      }
      if (step == steps)
        play.shortOf = "the play took more than " + std::to_string(steps) + " steps";
      else if (next < answers.size() && play.shortOf.empty())
        play.shortOf = "the play ended before its answer " + std::to_string(next + 1);
    }
  } catch (const platform::Error& error) {
    play.failure = toUtf8(error.text());
  }
  game.stop();
  platform::setTraceSink(std::move(previous));
  readTraces(play);
  return play;
}

// A page read in the event, if any.
const Reading* readingOf(const Play& play, const Finding& finding) {
  const std::string event = asTraced(finding.event), page = asTraced(finding.page);
  for (const Reading& reading : play.readings)
    if (reading.event == event && reading.page == page) return &reading;
  return nullptr;
}

bool holdsBlankLine(const String& page) {
  for (std::size_t feed = page.find(u'\n'); feed != String::npos; feed = page.find(u'\n', feed + 1)) {
    std::size_t end = feed + 1;
    while (end < page.size() && (page[end] == u' ' || page[end] == u'\t' || page[end] == u'\v' || page[end] == u'\f'))
      ++end;
    if (end > feed + 1 && end < page.size() && page[end] == u'\n') return true;
  }
  return false;
}

// What a command page sets going, by the first trace of each: reading on,
// music, the decoration, a cross-fade, an ending. The traces of timers and
// of sounds that end come whenever they come.
bool isCommandEffect(const Trace& trace) {
  const std::string& message = trace.message;
  return (isEventFile(trace.file) && message != "> in") || message.starts_with("|sound|BGM:") ||
         message.starts_with("MyKazari[start]") || message.starts_with("MyKazari[stop]") ||
         message.starts_with("[MyImage][fadeout_start]") || message == "[SecneEnding]";
}

// Whether the game, after reading the page, did nothing for it but wait for
// the next click on the stage button.
bool onlyWaits(const Play& play, const Reading& reading) {
  for (std::size_t i = reading.trace + 1; i < play.traces.size(); ++i) {
    const Trace& trace = play.traces[i];
    if (isEventFile(trace.file) && trace.message.starts_with("MyEvent[click]")) return true;
    if (isCommandEffect(trace)) return false;
  }
  return play.failure.empty();
}

// Where the play failed: after its last event or page, which of them.
std::optional<std::size_t> lastReadingTrace(const Play& play) {
  std::optional<std::size_t> last;
  if (!play.readings.empty()) last = play.readings.back().trace;
  if (!play.events.empty() && (!last || play.events.back().first > *last)) last = play.events.back().first;
  return last;
}

// Whether the play meets a finding about a play (the place and what the
// game does there).
bool meetsOnPlay(const Play& play, const Finding& finding) {
  switch (finding.topic) {
    case Topic::eventPicture: {
      // It fails on the event's picture, before any of its pages.
      const auto last = lastReadingTrace(play);
      return !play.failure.empty() && !play.events.empty() && last == play.events.back().first &&
             play.events.back().second == asTraced(finding.event);
    }
    case Topic::movePicture: {
      const auto last = lastReadingTrace(play);
      return !play.failure.empty() && !play.readings.empty() && last == play.readings.back().trace &&
             play.readings.back().event == asTraced(finding.event) &&
             play.readings.back().page == asTraced(finding.page);
    }
    case Topic::loop:
      return play.failure.starts_with("The story loops");
    case Topic::track: {
      // A missing track plays nothing: the game reads the page and goes on
      // without a track to play.
      const Reading* reading = readingOf(play, finding);
      if (!reading) return false;
      if (!play.failure.empty() && lastReadingTrace(play) == reading->trace) return false;
      return !platform::Assets::exists(Main::sound_dir + finding.name + Main::sound_exp);
    }
    case Topic::crlfPageBreak: {
      const Reading* reading = readingOf(play, finding);
      return reading && finding.page.find(u"\r\n\r\n") != String::npos;
    }
    case Topic::emptyPage:
      return readingOf(play, finding) && finding.page.empty();
    case Topic::blankLine:
      return readingOf(play, finding) && holdsBlankLine(finding.page);
    case Topic::unknownCommand: {
      const Reading* reading = readingOf(play, finding);
      return reading && onlyWaits(play, *reading);
    }
    default:
      return false;
  }
}

bool isPlayTopic(Topic topic) {
  switch (topic) {
    case Topic::eventPicture:
    case Topic::movePicture:
    case Topic::track:
    case Topic::loop:
    case Topic::crlfPageBreak:
    case Topic::emptyPage:
    case Topic::blankLine:
    case Topic::unknownCommand:
      return true;
    default:
      return false;
  }
}

bool holdsCrLf(const std::optional<String>& text) { return text && text->find(u"\r\n") != String::npos; }

// A finding about the story's records, on what the game keeps of them (the
// first play's MyEvent) and on every play made.
std::string recordMismatch(const std::vector<Play>& plays, const Finding& finding, const std::string& story) {
  const Play& play = plays.front();
  const auto kept = play.records.find(finding.name);
  const bool keeps = kept != play.records.end();
  const long inOrder = std::count(play.order.begin(), play.order.end(), finding.name);
  const std::string key = "\"" + toUtf8(finding.name) + "\"";
  switch (finding.topic) {
    case Topic::windowsLineEndings:
      if (keeps && (finding.name.find(u"\r\n") != String::npos || holdsCrLf(kept->second))) return "";
      return "the game keeps no CR LF in the text of " + key;
    case Topic::droppedText:
      if (keeps && kept->second != std::optional<String>(finding.page)) return "";
      return "the game keeps " + key + " as written";
    case Topic::blankInKey:
      if (keeps) return "";
      return "the game keeps no key " + key;
    case Topic::keyAgain: {
      std::optional<String> last;
      long given = 0;
      for (const StoryText::Record& record : StoryText::records(content::gameText(story))) {
        if (record.key != finding.name) continue;
        last = record.value;
        ++given;
      }
      if (given < 2) return "the story gives " + key + " " + std::to_string(given) + " times";
      if (!keeps || kept->second != last) return "the game does not keep the last text of " + key;
      if (StoryText::inStoryOrder(finding.name) && inOrder != given)
        return "the game plays " + key + " " + std::to_string(inOrder) + " times, given " + std::to_string(given);
      return "";
    }
    case Topic::markedId: {
      if (inOrder > 0 || finding.name == u"goodend" || finding.name == u"badend")
        return "the game plays the event " + key;
      for (const Play& each : plays)
        for (const auto& [trace, event] : each.events)
          if (event == asTraced(finding.name)) return "the game read the event " + key;
      return "";
    }
    default:
      return "no play can show it";
  }
}

std::string answersText(const std::vector<String>& answers) {
  std::string text;
  for (const String& answer : answers) text += (text.empty() ? "" : ", ") + ("\"" + toUtf8(answer) + "\"");
  return "[" + text + "]";
}

std::string playText(const Play& play) {
  std::string text = "answers " + answersText(play.answers);
  if (!play.started) text += ", the game did not start";
  if (!play.shortOf.empty()) text += ", stopped short: " + play.shortOf;
  text += play.failure.empty() ? ", no error" : ", failed: " + play.failure;
  if (!play.readings.empty())
    text += ", last page read \"" + play.readings.back().page + "\" in \"" + play.readings.back().event + "\"";
  return text;
}

// The story findings the plays do not bear out, in the builder's words and
// the game's; empty when every one is.
std::string unborne(fuzzgame::Game& game, const std::string& story, const std::vector<Finding>& findings) {
  std::map<std::vector<String>, std::size_t> byAnswers;
  std::vector<Play> plays;
  auto playFor = [&](const std::vector<String>& answers) -> const Play& {
    const auto [at, added] = byAnswers.try_emplace(answers, plays.size());
    if (added) plays.push_back(playAlong(game, answers));
    return plays[at->second];
  };
  playFor({});
  for (const Finding& finding : findings)
    if (isPlayTopic(finding.topic)) playFor(finding.answers);

  auto anErrorMet = [&](const Play& play) {
    return std::any_of(findings.begin(), findings.end(), [&](const Finding& error) {
      return error.kind == Finding::Kind::error && isPlayTopic(error.topic) && meetsOnPlay(play, error);
    });
  };
  std::string unmet;
  for (const Finding& finding : findings) {
    if (finding.topic == Topic::none) continue;
    if (!isPlayTopic(finding.topic)) {
      if (!plays.front().started) continue;  // the game stopped before it read the story
      const std::string why = recordMismatch(plays, finding, story);
      if (!why.empty()) unmet += finding.text() + "\n  game: " + why + "\n";
      continue;
    }
    const Play& play = playFor(finding.answers);
    if (meetsOnPlay(play, finding)) continue;
    // Stopped on the way by a failure the builder names as well.
    if (!play.failure.empty() && anErrorMet(play)) continue;
    // A play too long to come to the event at all is no word of the game's.
    const bool cameToEvent = std::any_of(play.events.begin(), play.events.end(),
                                         [&](const auto& event) { return event.second == asTraced(finding.event); });
    if (play.failure.empty() && !cameToEvent && play.shortOf.starts_with("the play took more than")) continue;
    unmet += finding.text() + "\n  game: " + playText(play) + "\n";
  }
  return unmet;
}

// A stage this large is drawn slowly, not differently: the stage size check
// is the information target's own.
bool smallStage(const std::string& information) {
  try {
    const platform::Value value = InformationFile::parse(content::gameText(information));
    if (!value.is_object()) return true;
    const long long width = value.contains("width") ? platform::toInteger(value["width"]) : 0;
    const long long height = value.contains("height") ? platform::toInteger(value["height"]) : 0;
    return width * height <= 640 * 480;
  } catch (const platform::Error&) {
    return true;
  }
}

std::string fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

content::GameNames fixtureNames(const std::string& information) {
  static const content::GameNames folder = [] {
    content::GameNames found;
    for (const auto& item : std::filesystem::directory_iterator("data/img/0"))
      found.pictures.insert(item.path().filename().string());
    for (const auto& item : std::filesystem::directory_iterator("data/audio"))
      if (item.path().extension() == ".ogg") found.sounds.insert(item.path().stem().string());
    found.pictureSets = 2;
    return found;
  }();
  content::GameNames names = folder;
  names.answerButtons = content::answerButtons(information);
  return names;
}

const std::string& fixtureInformation() {
  fuzzgame::Game::get();
  static const std::string text = fileText("data/zarvo.dat");
  return text;
}

std::string unborneFindings(const std::string& information, const std::string& story,
                            const std::vector<Finding>& findings) {
  auto& game = fuzzgame::Game::get();
  const std::string fixture = fixtureInformation();
  game.write("data/zarvo.dat", information);
  game.write("data/all.dat", story);
  const std::string unmet = unborne(game, story, findings);
  game.write("data/zarvo.dat", fixture);
  return unmet;
}

Outcome confront(const std::string& information, const std::string& story) {
  auto& game = fuzzgame::Game::get();
  const std::string fixture = fixtureInformation();
  Outcome outcome;
  if (!smallStage(information)) return outcome;

  outcome.findings = content::checkInformation(information, "zarvo.dat");
  const bool informationAccepted = !content::hasErrors(outcome.findings);
  const auto storyFindings = content::checkStory(story, "all.dat", fixtureNames(information));
  outcome.findings.insert(outcome.findings.end(), storyFindings.begin(), storyFindings.end());
  // A missing track plays nothing: the game plays on past it as if accepted.
  const bool playsOn =
      informationAccepted && std::none_of(storyFindings.begin(), storyFindings.end(), [](const Finding& f) {
        return f.kind == Finding::Kind::error && f.topic != Topic::track;
      });

  game.write("data/zarvo.dat", information);
  game.write("data/all.dat", story);
  std::string failure;
  bool started = false;
  platform::TraceSink previous = platform::setTraceSink([](std::string_view) {});
  try {
    Main& main = game.start(true);
    started = main.StageButton != nullptr;
    if (started) game.play(main, 150);
  } catch (const platform::Error& error) {
    failure = toUtf8(error.text());
  }
  game.stop();
  platform::setTraceSink(std::move(previous));

  if (playsOn && !failure.empty()) {
    outcome.mismatch = "accepted, and the game failed";
    outcome.game = failure;
  } else if (playsOn && !started) {
    outcome.mismatch = "accepted, and the game did not start";
    outcome.game = "stopped at the information file";
  } else if (!informationAccepted && started && failure.empty()) {
    outcome.mismatch = "the information file rejected, and the game played";
    outcome.game = "played";
  } else if (informationAccepted) {
    const std::string unmet = unborne(game, story, storyFindings);
    if (!unmet.empty()) {
      outcome.mismatch = "a story finding the game does not bear out";
      outcome.game = unmet;
    }
  }
  game.write("data/zarvo.dat", fixture);
  return outcome;
}

}  // namespace differential
