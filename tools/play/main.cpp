// zarvo-play: the game on a headless window and the virtual clock, for tests.
//   zarvo-play [--passes N] [--seed N] [--script FILE] [--shot PASS=FILE.png]... [--wav FILE]
//              [--window-ATTR=VALUE]...
// Runs N passes (300 by default) from the working folder, prints the game's
// traces, writes the frame after pass PASS to FILE.png and the whole mix to
// FILE.wav, and exits with the game's exit code (-1 after a fatal error,
// whose text goes to standard error). The game's random sources start from
// the seed (1 by default), so two runs with the same arguments draw the same
// frames.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/FatalError.hpp"
#include "platform/core/RandomSeed.hpp"
#include "platform/media/RecordingAudioOutput.hpp"
#include "platform/media/SilentAudioOutput.hpp"

#include "ApplicationMain.hpp"
#include "HeadlessHost.hpp"
#include "PlayScript.hpp"

namespace {

constexpr int usageExitCode = 2;
constexpr long long defaultSeed = 1;

int usage(const std::string& why) {
  std::cerr << "zarvo-play: " << why << "\n"
            << "usage: zarvo-play [--passes N] [--seed N] [--script FILE] [--shot PASS=FILE.png]... [--wav FILE] "
               "[--window-ATTR=VALUE]...\n";
  return usageExitCode;
}

bool readWhole(const std::string& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream contents;
  contents << file.rdbuf();
  text = contents.str();
  return true;
}

bool parseCount(const std::string& text, long long& value) {
  try {
    std::size_t used = 0;
    value = std::stoll(text, &used);
    return used == text.size() && value >= 0;
  } catch (...) {
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  long long passes = 300;
  long long seed = defaultSeed;
  std::string scriptPath, wavPath;
  std::map<long long, std::string> shots;
  std::vector<std::string> windowArguments;

  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&](std::string& value) {
      if (i + 1 >= argc) return false;
      value = argv[++i];
      return true;
    };
    std::string value;
    if (arg == "--passes") {
      if (!next(value) || !parseCount(value, passes)) return usage("--passes needs a number");
    } else if (arg == "--seed") {
      if (!next(value) || !parseCount(value, seed) || seed > 0xFFFFFFFFLL) {
        return usage("--seed needs a number from 0 to 4294967295");
      }
    } else if (arg == "--script") {
      if (!next(scriptPath)) return usage("--script needs a file");
    } else if (arg == "--shot") {
      long long pass = 0;
      const auto equals = next(value) ? value.find('=') : std::string::npos;
      if (equals == std::string::npos || !parseCount(value.substr(0, equals), pass) || equals + 1 == value.size()) {
        return usage("--shot needs PASS=FILE.png");
      }
      shots[pass] = value.substr(equals + 1);
    } else if (arg == "--wav") {
      if (!next(wavPath)) return usage("--wav needs a file");
    } else if (arg.rfind("--window-", 0) == 0) {
      windowArguments.push_back(arg);
    } else {
      return usage("unknown argument " + arg);
    }
  }

  PlayScript script;
  if (!scriptPath.empty()) {
    std::string text;
    if (!readWhole(scriptPath, text)) return usage("cannot read " + scriptPath);
    try {
      script = PlayScript::parse(text);
    } catch (const std::exception& error) {
      return usage(error.what());
    }
  }

  platform::fixRandomSeed(static_cast<std::uint32_t>(seed));
  return platform::runGuarded([&] {
    std::unique_ptr<platform::AudioOutput> audio;
    if (wavPath.empty()) {
      audio = std::make_unique<platform::SilentAudioOutput>();
    } else {
      audio = std::make_unique<platform::RecordingAudioOutput>(wavPath);
    }
    HeadlessHost host(passes, std::move(script), std::move(shots), std::move(audio));
    ApplicationMain::arguments = windowArguments;
    ApplicationMain::host = &host;
    return ApplicationMain::main();
  });
}
