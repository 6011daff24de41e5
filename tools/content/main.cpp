// zarvo-content <demo source folder> <output working folder>
// Builds the demo game's working folder (data/, lib/, manifest/).

#include <chrono>
#include <cstdio>
#include <exception>
#include <sstream>
#include <string>

#include "tools/content/Demo.hpp"

int main(int argc, char** argv) {
  content::DemoOptions options;
  std::vector<std::string> paths;
  // Flags may come anywhere among the arguments. Anything that is not one of the two manifest
  // flags counts as a path, so a misspelt flag fails the count check below.
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--manifest=json") {
      options.manifestForm = content::AssetListForm::jsonArray;
    } else if (argument == "--manifest=serialized") {
      options.manifestForm = content::AssetListForm::serialized;
    } else {
      paths.push_back(argument);
    }
  }
  if (paths.size() != 2) {
    std::fprintf(stderr, "usage: zarvo-content [--manifest=json|serialized] <demo source folder> <output folder>\n");
    // Exit code 2 marks a usage error, apart from the 1 of a failed build.
    return 2;
  }
  try {
    const auto start = std::chrono::steady_clock::now();
    const content::DemoSummary summary = content::buildDemo(paths[0], paths[1], options);
    for (const std::string& warning : summary.warnings) std::fprintf(stderr, "zarvo-content: %s\n", warning.c_str());
    // The steady clock is used, so a change of wall-clock time during the build does not skew the
    // timing.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("zarvo-content: %s: %d texts, %d pictures, %d sounds, %d bundles in %.1f s\n", paths[1].c_str(),
                summary.texts, summary.pictures, summary.sounds, summary.bundles, seconds);
    return 0;
  } catch (const content::GameCheckFailed& failure) {
    // The failure text may hold several lines. Each is printed with the tool's prefix, followed by
    // "nothing built".
    std::istringstream lines(failure.what());
    for (std::string line; std::getline(lines, line);) std::fprintf(stderr, "zarvo-content: %s\n", line.c_str());
    std::fprintf(stderr, "zarvo-content: nothing built\n");
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zarvo-content: %s\n", error.what());
    return 1;
  }
}
