// The content builder's checks against the game: any information file and
// story (the input is the information file, a zero byte, then the story; an
// input without a zero byte is a story beside the fixture's information
// file), checked as the builder checks a source folder and played through
// the game. What the builder accepts starts and plays without an Error, as
// far as the player's clicks and answers take it (to an ending, or a
// question it waits at); an information file it rejects stops the game at
// its start. A mismatch aborts with both sides' words on standard error.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/Error.hpp"
#include "tools/content/GameCheck.hpp"

#include "FuzzGame.hpp"
#include "InformationFile.hpp"
#include "StoryText.hpp"

namespace {

// The pictures of the fixture game's working folder, by the story's names.
// Its sounds are any track the story names: a missing track plays nothing,
// which the game does not fail on.
content::GameNames fixtureNames(const std::string& story) {
  static const content::GameNames folder = [] {
    content::GameNames found;
    for (const auto& item : std::filesystem::directory_iterator("data/img/0"))
      found.pictures.insert(item.path().filename().string());
    found.pictureSets = 2;
    return found;
  }();
  content::GameNames names = folder;
  for (const StoryText::Record& record : StoryText::records(content::gameText(story))) {
    for (const StoryText::Page& page : StoryText::pages(record.value)) {
      const StoryText::Command command = StoryText::command(platform::trim(page.text));
      if (command.kind == StoryText::Command::Kind::bgm) names.sounds.insert(platform::toUtf8(command.track));
    }
  }
  return names;
}

std::string findingsText(const std::vector<content::Finding>& findings) {
  std::string text;
  for (const content::Finding& finding : findings) text += finding.text() + "\n";
  return text;
}

[[noreturn]] void mismatch(const char* what, const std::string& findings, const std::string& game) {
  std::fprintf(stderr, "differential: %s\nbuilder:\n%sgame: %s\n", what, findings.c_str(), game.c_str());
  std::abort();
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& game = fuzzgame::Game::get();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t zero = input.find('\0');
  static const std::string fixtureInformation = [] {
    std::ifstream file("data/zarvo.dat", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }();
  const std::string information =
      zero == std::string_view::npos ? fixtureInformation : std::string(input.substr(0, zero));
  const std::string story(zero == std::string_view::npos ? input : input.substr(zero + 1));
  if (!smallStage(information)) return 0;

  const auto informationFindings = content::checkInformation(information, "zarvo.dat");
  const auto storyFindings = content::checkStory(story, "all.dat", fixtureNames(story));
  const bool informationAccepted = !content::hasErrors(informationFindings);
  const bool accepted = informationAccepted && !content::hasErrors(storyFindings);

  game.write("data/zarvo.dat", information);
  game.write("data/all.dat", story);
  std::string failure;
  bool started = false;
  try {
    Main& main = game.start(true);
    started = main.StageButton != nullptr;
    if (started) game.play(main, 150);
  } catch (const platform::Error& error) {
    failure = platform::toUtf8(error.text());
  }
  game.stop();
  game.write("data/zarvo.dat", fixtureInformation);

  const std::string findings = findingsText(informationFindings) + findingsText(storyFindings);
  if (accepted && !failure.empty()) mismatch("accepted, and the game failed", findings, failure);
  if (accepted && !started)
    mismatch("accepted, and the game did not start", findings, "stopped at the information file");
  if (!informationAccepted && started && failure.empty())
    mismatch("the information file rejected, and the game played", findings, "played");
  return 0;
}
