#include "tools/content/GameCheck.hpp"

#include <algorithm>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

namespace content {

namespace {

// A piece of the story text and where it starts in the file.
struct Piece {
  std::string text;
  std::size_t offset = 0;
};

bool isBlank(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// The game's trim: characters 9 to 13 and 32 at both ends.
Piece trimmed(const Piece& piece) {
  std::size_t begin = 0, end = piece.text.size();
  while (begin < end && isBlank(piece.text[begin])) ++begin;
  while (end > begin && isBlank(piece.text[end - 1])) --end;
  return {piece.text.substr(begin, end - begin), piece.offset + begin};
}

// The game's split: trim, then cut at every separator.
std::vector<Piece> split(const Piece& whole, const std::string& separator) {
  const Piece text = trimmed(whole);
  std::vector<Piece> pieces;
  std::size_t start = 0;
  for (std::size_t at; (at = text.text.find(separator, start)) != std::string::npos; start = at + separator.size())
    pieces.push_back({text.text.substr(start, at - start), text.offset + start});
  pieces.push_back({text.text.substr(start), text.offset + start});
  return pieces;
}

bool startsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// Text after the first ":", or the whole text without one (">bgm", ">move").
std::string afterFirstColon(const std::string& text) {
  const auto colon = text.find(':');
  return colon == std::string::npos ? text : text.substr(colon + 1);
}

// A name or page as a message shows it: up to its first line end, which is
// written out ("harbor\r\n..."), since a page that runs on to the next
// line is mostly a page break the game did not take.
std::string shown(const std::string& text) {
  const auto end = text.find_first_of("\r\n");
  if (end == std::string::npos) return text;
  return text.substr(0, end) + (text[end] == '\r' ? "\\r\\n..." : "\\n...");
}

bool inStoryOrder(const std::string& key) {
  if (key == "qst") return false;
  for (const char* suffix : {"_qst", "_img", "_bad", "_good", "_ok"}) {
    const auto at = key.find(suffix);
    if (at != std::string::npos && at >= 1) return false;
  }
  return true;
}

struct Record {
  std::string key;
  std::optional<Piece> value;
  std::size_t offset = 0;  // where the record starts
};

class StoryChecker {
 public:
  StoryChecker(const std::string& text, const std::string& file, const GameNames& names)
      : text_(text), file_(file), names_(names) {}

  std::vector<Finding> run() {
    lineEndings();
    readRecords();
    std::set<std::string> seen;
    for (const std::string& event : order_) {
      if (!seen.insert(event).second) continue;
      eventPicture(event);
      for (const char* reaction : {"", "_good", "_good2", "_good3", "_bad"}) {
        if (!read(event, reaction)) continue;
        const auto found = records_.find(event + reaction);
        if (found != records_.end() && found->second.value) pages(event + reaction, *found->second.value);
      }
    }
    return std::move(findings_);
  }

 private:
  int lineAt(std::size_t offset) const {
    return 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + std::min(offset, text_.size()), '\n'));
  }
  void error(std::size_t offset, std::string message) {
    findings_.push_back({Finding::Kind::error, file_, lineAt(offset), std::move(message)});
  }
  void warning(std::size_t offset, std::string message) {
    findings_.push_back({Finding::Kind::warning, file_, lineAt(offset), std::move(message)});
  }

  // Whether the game can come to read the event's text or that reaction:
  // the second tier only with an "_ok2" record, the third only without one.
  bool read(const std::string& event, const std::string& reaction) const {
    const bool second = records_.contains(event + "_ok2");
    if (reaction == "_good2") return second;
    if (reaction == "_good3") return !second && records_.contains(event + "_ok3");
    return true;
  }

  void lineEndings() {
    const auto crlf = text_.find("\r\n");
    if (crlf == std::string::npos) return;
    warning(crlf,
            "the story has Windows line endings (CR LF); the game parts pages only at two line feeds, so save it "
            "with line feeds alone");
  }

  void readRecords() {
    for (const Piece& cut : split({text_, 0}, "&")) {
      if (cut.text.empty()) continue;
      const auto pieces = split(cut, "=");
      Record record{pieces[0].text, std::nullopt, trimmed(cut).offset};
      if (pieces.size() > 1) record.value = pieces[1];
      if (record.key.empty() && record.value && record.value->text.empty()) continue;
      if (pieces.size() > 2)
        warning(pieces[2].offset - 1, "the record \"" + record.key +
                                          "\" has a second \"=\"; the game drops the text from there to the next \"&\"");
      if (record.value && !record.key.empty() && isBlank(record.key.back()))
        warning(record.offset, "the key \"" + record.key + "\" ends with a blank, which is part of the key");
      if (records_.contains(record.key))
        warning(record.offset, "the key \"" + record.key + "\" is given again; the game keeps only this text" +
                                   (inStoryOrder(record.key) ? " and plays the event twice" : ""));
      if (inStoryOrder(record.key)) order_.push_back(record.key);
      records_[record.key] = record;
    }
  }

  void picture(std::size_t offset, const std::string& name, const std::string& what) {
    if (!names_.pictures.contains(name + ".pdat"))
      error(offset, what + " the picture \"" + shown(name) + "\", which no picture set defines");
  }

  void eventPicture(const std::string& event) {
    const auto found = records_.find(event + "_img");
    if (found == records_.end()) return;
    const Record& record = found->second;
    const std::string name = record.value ? record.value->text : "null";
    if (name != "none") picture(record.value ? record.value->offset : record.offset, name,
                                "the event \"" + event + "\" shows");
  }

  void pages(const std::string& key, const Piece& text) {
    if (text.text.find("\r\n\r\n") != std::string::npos)
      warning(text.offset + text.text.find("\r\n\r\n"),
              "\"" + key + "\" has a page break made of CR LF CR LF, which the game does not take for one: "
              "the pages around it are read as one");
    if (text.text.find("\n\n\n\n") != std::string::npos)
      warning(text.offset + text.text.find("\n\n\n\n"),
              "\"" + key + "\" has four line feeds in a row, which the game reads as an empty page");
    for (const Piece& raw : split(text, "\n\n")) {
      const Piece page = trimmed(raw);
      if (!startsWith(page.text, ">")) continue;
      command(page);
    }
  }

  void command(const Piece& page) {
    const std::string& text = page.text;
    if (startsWith(text, ">bgm")) {
      const std::string track = afterFirstColon(text);
      if (!names_.sounds.contains(track))
        error(page.offset, "\"" + shown(text) + "\" plays the track \"" + shown(track) + "\", which no sound defines");
    } else if (text == ">event" || text == ">jdg" || text == ">kazari:stop" || text == ">kazari:start" ||
               text == ">end" || text == ">badend") {
      // Known commands without names.
    } else if (startsWith(text, ">move")) {
      const auto names = split({afterFirstColon(text), 0}, ":");
      picture(page.offset, names[0].text, "\"" + shown(text) + "\" fades out");
      if (names.size() < 2) {
        error(page.offset, "\"" + shown(text) + "\" names no picture to fade to (write >move:from:to)");
      } else {
        picture(page.offset, names[1].text, "\"" + shown(text) + "\" fades to");
      }
    } else {
      warning(page.offset, "\"" + shown(text) +
                               "\" is no command the game knows, so it only waits for a click (the commands: "
                               ">bgm:track, >event, >jdg, >kazari:stop, >kazari:start, >move:from:to, >end, >badend)");
    }
  }

  const std::string& text_;
  const std::string& file_;
  const GameNames& names_;
  std::map<std::string, Record> records_;
  std::vector<std::string> order_;
  std::vector<Finding> findings_;
};

int lineOfKey(const std::string& text, const std::string& key) {
  const auto at = text.find("\"" + key + "\"");
  if (at == std::string::npos) return 1;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

}  // namespace

std::string Finding::text() const {
  return file + ":" + std::to_string(line) + (kind == Kind::error ? ": error: " : ": warning: ") + message;
}

std::vector<Finding> checkStory(const std::string& text, const std::string& file, const GameNames& names) {
  return StoryChecker(text, file, names).run();
}

std::vector<Finding> checkInformation(const std::string& text, const std::string& file) {
  std::vector<Finding> findings;
  nlohmann::json information;
  try {
    information = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& failure) {
    const std::size_t at = std::min<std::size_t>(failure.byte == 0 ? 0 : failure.byte - 1, text.size());
    findings.push_back({Finding::Kind::error, file, 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n')),
                        "the information file is no JSON text, which ends the game at its start"});
    return findings;
  }
  if (!information.is_object()) {
    findings.push_back({Finding::Kind::error, file, 1, "the information file must be one JSON object {...}"});
    return findings;
  }
  for (const char* key : {"text_width", "text_height", "text_x", "text_y", "image_width", "image_height", "image_x",
                          "image_y", "width", "height"}) {
    if (!information.contains(key))
      findings.push_back({Finding::Kind::error, file, 1,
                          std::string("the information file has no key \"") + key +
                              "\"; without it the game starts an empty window and goes no further"});
  }
  if (information.contains("image_anime_type")) {
    const auto& type = information["image_anime_type"];
    static const std::set<std::string> known{"NONE", "RE_LOOP", "LOOP", "RE_FIN", "FIN"};
    if (!type.is_string() || !known.contains(type.get<std::string>()))
      findings.push_back({Finding::Kind::error, file, lineOfKey(text, "image_anime_type"),
                          "\"image_anime_type\" is " + type.dump() +
                              ", which names no effect type (NONE, RE_LOOP, LOOP, RE_FIN or FIN); the game would end "
                              "with an error once loaded"});
  }
  return findings;
}

const std::vector<std::string>& fixedPictureFiles() {
  static const std::vector<std::string> files{"title.jpg",       "title_str.pdat", "start.pdat",
                                              "back.pdat",       "rain.pdat",      "goodend.pdat",
                                              "goodend_str.pdat", "badend.pdat",   "badend_str.pdat"};
  return files;
}

std::vector<Finding> checkFixedNames(const GameNames& names, const std::string& picturesFile,
                                     const std::string& soundsFile) {
  std::vector<Finding> findings;
  for (const std::string& file : fixedPictureFiles()) {
    if (!names.pictures.contains(file)) {
      const std::string name = file.ends_with(".pdat") ? file.substr(0, file.size() - 5) : file;
      findings.push_back({Finding::Kind::error, picturesFile, 1,
                          "no picture \"" + name + "\", which the game shows in every picture set"});
    }
  }
  for (const char* board : {"settingBord.png", "settingChoice.png", "settingBord_image.png", "settingChoice_image.png"}) {
    if (!names.boards.contains(board))
      findings.push_back({Finding::Kind::error, picturesFile, 1,
                          std::string("no board picture \"") + board + "\", which the settings boards show"});
  }
  for (const char* sound : {"goodse", "badse"}) {
    if (!names.sounds.contains(sound))
      findings.push_back({Finding::Kind::warning, soundsFile, 1,
                          std::string("no sound \"") + sound + "\", which the game plays after each answer"});
  }
  return findings;
}

bool hasErrors(const std::vector<Finding>& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& finding) { return finding.kind == Finding::Kind::error; });
}

}  // namespace content
