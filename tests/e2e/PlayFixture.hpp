#pragma once
// Runs the test driver on a working folder in a temporary directory and
// gives its exit code, its standard output (the traces) and its standard
// error.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TestSystem.hpp"
#include "tools/content/WorkingFolder.hpp"

namespace e2e {

struct PlayResult {
  int exitCode = 0;  // the process's exit status (255 for the game's -1)
  std::string out;
  std::string err;

  // The trace lines' messages ("file:line: " cut off), in order.
  std::vector<std::string> messages() const {
    std::vector<std::string> result;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();  // Windows' line ends
      const auto first = line.find(": ");
      result.push_back(first == std::string::npos ? line : line.substr(first + 2));
    }
    return result;
  }
  bool traced(const std::string& message) const {
    for (const auto& m : messages()) {
      if (m == message) return true;
    }
    return false;
  }
  int count(const std::string& message) const {
    int n = 0;
    for (const auto& m : messages()) n += m == message;
    return n;
  }
  // Index of the first message equal to the text after index `from`; -1 if none.
  int find(const std::string& message, int from = -1) const {
    const auto all = messages();
    for (int i = from + 1; i < static_cast<int>(all.size()); ++i) {
      if (all[i] == message) return i;
    }
    return -1;
  }
};

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The text with each CR LF read as LF: what a Windows program writes to its
// standard error in text mode, read as the Linux one writes it.
inline std::string withLineFeeds(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) result += text[i];
  return result;
}

inline std::string quoted(const std::string& text) {
  std::string result = "'";
  for (char c : text) {
    if (c == '\'') {
      result += "'\\''";
    } else {
      result += c;
    }
  }
  return result + "'";
}

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsystem::makeTemporaryFolder("zarvo-e2e-");
    game_ = dir_ / "game";
    std::filesystem::create_directories(game_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  const std::filesystem::path& dir() const { return dir_; }
  const std::filesystem::path& game() const { return game_; }

  // Writes the script into the temporary folder and returns its path.
  std::string script(const std::string& text, const std::string& name = "script.txt") {
    const auto path = dir_ / name;
    std::ofstream(path) << text;
    return path.string();
  }

  PlayResult play(const std::vector<std::string>& arguments, const std::filesystem::path& workingFolder = {}) {
    const auto folder = workingFolder.empty() ? game_ : workingFolder;
    PlayResult result;
    result.exitCode = testsystem::runProgram(ZARVO_PLAY, arguments, folder, dir_ / "out.txt", dir_ / "err.txt");
    result.out = readFile(dir_ / "out.txt");
    result.err = withLineFeeds(readFile(dir_ / "err.txt"));
    return result;
  }

 private:
  std::filesystem::path dir_;
  std::filesystem::path game_;
};

}  // namespace e2e
