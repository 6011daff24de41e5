#pragma once
// Checks an author's game before it is built, for what would end or stall
// the game at run time and for what the game would read otherwise than the
// author probably meant. Each finding names the file and line:
//
//   demo/all.dat:14: error: the event "pier" shows the picture "harbour", which no picture set defines
//   demo/all.dat:1: warning: the story has Windows line endings (CR LF) ...
//
// Errors are what the game fails on: a picture or a sound that is not there
// (the game ends with the "Error" box when it reads a missing picture and
// plays nothing for a missing track), an information file that the game
// cannot start from. Warnings are for text the game reads without failing
// but in a way the author hardly wanted (pages that do not part, a command
// that does nothing, an event the game never plays). Every file is read by
// the game's own readers (StoryText, InformationFile, BoardLayout), so a
// change of what the game reads is made there once.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/String.hpp"

namespace content {

struct Finding {
  enum class Kind { error, warning };
  // What a story finding is about, so that a play of the game can meet it
  // (the builder-against-game fuzz target plays each one so): the fields
  // below say where.
  enum class Topic {
    none,                // not a story finding
    eventPicture,        // `event` shows the picture `name`
    movePicture,         // the ">move" `page` of `event` fades from or to `name`
    track,               // the ">bgm" `page` of `event` plays `name`, which is not there
    loop,                // reading `event` reads it again before any page shows
    crlfPageBreak,       // `page` of `event` holds CR LF CR LF
    emptyPage,           // `page` (empty) of `event`
    blankLine,           // `page` of `event` holds a line of blanks
    unknownCommand,      // `page` of `event` is no command
    windowsLineEndings,  // the text of the key `name` keeps a CR LF
    droppedText,         // the record of the key `name` is written `page` (its value with a second "=")
    blankInKey,          // the key `name` ends with a blank
    keyAgain,            // the key `name` is given more than once
    markedId,            // the key `name` is no event, for a mark it holds
  };
  Kind kind = Kind::error;
  std::string file;
  int line = 1;
  std::string message;
  Topic topic = Topic::none;
  // For a finding on a play: the answers that lead there from the first
  // event, in turn (a button's label, or "無" for the time-out), as the game
  // gives them; the event being read there (its id as the game joins it,
  // "null" past the story order's end).
  std::vector<platform::String> answers{};
  platform::String event{};
  platform::String page{};  // trimmed, as the game reads it
  platform::String name{};

  // "file:line: error: message" (or "warning:").
  std::string text() const;
  bool operator==(const Finding&) const = default;
};

// What the working folder will hold, by the names the story uses.
struct GameNames {
  // File names inside data/img/<set>/: "harbor.pdat" (the story's picture
  // "harbor"), "title.jpg".
  std::set<std::string> pictures;
  std::set<std::string> sounds;  // "harbor" for data/audio/harbor.ogg
  std::set<std::string> boards;  // the settings boards' pictures in data/: "settingBord.png"
  int pictureSets = 0;           // data/img/0/ to data/img/<pictureSets - 1>/
  // The answer buttons a question shows (the information file's "qst_max",
  // see answerButtons): the labels past them are never given, and a button
  // past the labels gives ":". Absent: every label and ":".
  std::optional<int> answerButtons;
};

// The answer buttons the game shows for the information file: its "qst_max"
// cut to an integer (3 when absent or null; none below 0). Absent when the
// game cannot start from the file.
std::optional<int> answerButtons(const std::string& information);

// A text file's bytes as the game reads them: UTF-8 (a byte-order mark at
// its start skipped).
platform::String gameText(const std::string& bytes);

// The story file data/all.dat, played as the game can come to read it from
// its first event on (every answer, both judgements): the event pictures
// ("_img" records and ">move" pages), the ">bgm" tracks and stories that
// loop; its line endings, page breaks and records.
std::vector<Finding> checkStory(const std::string& text, const std::string& file, const GameNames& names);

// The information file data/zarvo.dat: a JSON object with the ten layout
// keys the game requires and, when given, a picture effect type it knows.
std::vector<Finding> checkInformation(const std::string& text, const std::string& file);

// A settings board's layout (data/settingBord.dat, settingBord_image.dat):
// JSON the game reads, and only picture sets that exist offered.
std::vector<Finding> checkBoard(const std::string& text, const std::string& file, const GameNames& names);

// The pictures and sounds that the game itself asks for by name, whatever
// the story says (the opening, title, background, decoration and endings;
// the boards' pictures; the answer sounds).
std::vector<Finding> checkFixedNames(const GameNames& names, const std::string& picturesFile,
                                     const std::string& soundsFile);

// The picture files the game reads by fixed name, in every picture set.
const std::vector<std::string>& fixedPictureFiles();

bool hasErrors(const std::vector<Finding>& findings);

}  // namespace content
