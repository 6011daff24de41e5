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

#include <set>
#include <string>
#include <vector>

#include "platform/core/String.hpp"

namespace content {

struct Finding {
  enum class Kind { error, warning };
  Kind kind = Kind::error;
  std::string file;
  int line = 1;
  std::string message;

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
};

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
