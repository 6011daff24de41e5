#pragma once
// Which file may include which: the layers of the tree, from the bottom.
//
//   platform/<area>   an area includes itself and the areas its library is
//                     built on (the DEPENDS of zarvo_platform_library in
//                     platform/<area>/CMakeLists.txt, and what those are
//                     built on in turn); never Source/, app/, tools/, tests/
//   Source/           the game's classes: itself and platform/
//   app/              itself, Source/ and platform/
//   tools/            itself and everything below
//   tests/, bench/    anything
//
// Every `#include "..."` of a C++ file in those folders is found the way the
// build finds it: beside the including file, from the root of the tree, or
// by its name alone in an include folder (the game's own "Main.hpp" is
// Source/Main.hpp). An include that names no file of the tree is a fault
// too: it would hide whatever it means.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace includelayers {

namespace fs = std::filesystem;

// The top folders, bottom layer first; tests/ and bench/ share the top.
inline int rankOf(const std::string& top) {
  if (top == "platform") return 0;
  if (top == "Source") return 1;
  if (top == "app") return 2;
  if (top == "tools") return 3;
  if (top == "tests" || top == "bench") return 4;
  return -1;
}

inline std::string readText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// For each platform area, the areas it may include besides itself: its
// DEPENDS, and theirs, all the way down.
inline std::map<std::string, std::set<std::string>> platformAreas(const fs::path& root) {
  std::map<std::string, std::set<std::string>> direct;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(root / "platform", ignored)) {
    if (!entry.is_directory() || !fs::exists(entry.path() / "CMakeLists.txt")) continue;
    const std::string text = readText(entry.path() / "CMakeLists.txt");
    static const std::regex call(R"(zarvo_platform_library\s*\(\s*(\w+)([^)]*)\))");
    std::smatch found;
    std::set<std::string>& below = direct[entry.path().filename().string()];
    if (!std::regex_search(text, found, call)) continue;
    // The words after DEPENDS up to the next keyword.
    std::istringstream words(found[2].str());
    bool depends = false;
    for (std::string word; words >> word;) {
      if (word == "DEPENDS" || word == "PACKAGES") {
        depends = word == "DEPENDS";
      } else if (depends && word.rfind("platform_", 0) == 0) {
        below.insert(word.substr(std::string("platform_").size()));
      }
    }
  }
  std::map<std::string, std::set<std::string>> closure;
  for (const auto& [area, _] : direct) {
    std::set<std::string>& all = closure[area];
    std::vector<std::string> open(direct[area].begin(), direct[area].end());
    while (!open.empty()) {
      const std::string next = open.back();
      open.pop_back();
      if (next == area || !all.insert(next).second) continue;
      for (const std::string& further : direct[next]) open.push_back(further);
    }
  }
  return closure;
}

struct Include {
  std::string file;  // relative to the root, with '/'
  int line;
  std::string name;  // as written between the quotes
};

// Every quoted include of the file (angle-bracket ones are the system's).
inline std::vector<Include> includesOf(const fs::path& root, const std::string& file) {
  std::vector<Include> found;
  std::istringstream text(readText(root / file));
  static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  int number = 0;
  for (std::string line; std::getline(text, line);) {
    ++number;
    std::smatch match;
    if (std::regex_search(line, match, include)) found.push_back({file, number, match[1].str()});
  }
  return found;
}

inline bool isSourceFile(const fs::path& path) {
  static const std::set<std::string> extensions = {".cpp", ".hpp", ".h", ".c", ".cc", ".inl"};
  return extensions.count(path.extension().string()) != 0;
}

// The C++ files of the layered folders, relative to the root, sorted.
inline std::vector<std::string> sourceFiles(const fs::path& root) {
  std::vector<std::string> files;
  for (const char* top : {"platform", "Source", "app", "tools", "tests", "bench"}) {
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(root / top, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
      if (it->is_regular_file() && isSourceFile(it->path()))
        files.push_back(it->path().lexically_relative(root).generic_string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// What an include names: the tree's files it may be (more than one only for
// a bare name found in several folders), relative to the root.
inline std::vector<std::string> resolve(const fs::path& root, const std::vector<std::string>& files,
                                        const Include& include) {
  const fs::path beside = (fs::path(include.file).parent_path() / include.name).lexically_normal();
  for (const fs::path& candidate : {beside, fs::path(include.name).lexically_normal()}) {
    const std::string name = candidate.generic_string();
    if (name.rfind("../", 0) != 0 && fs::is_regular_file(root / candidate)) return {name};
  }
  std::vector<std::string> byName;
  for (const std::string& file : files) {
    if (file.size() > include.name.size() && file.ends_with("/" + include.name)) byName.push_back(file);
  }
  return byName;
}

// "platform/core" for a platform file, else the top folder.
inline std::string layerOf(const std::string& file) {
  const auto slash = file.find('/');
  const std::string top = file.substr(0, slash);
  if (top != "platform" || slash == std::string::npos) return top;
  const auto next = file.find('/', slash + 1);
  return next == std::string::npos ? top : file.substr(0, next);
}

// Empty when `from` may include `to`; else why not.
inline std::string ruleBroken(const std::map<std::string, std::set<std::string>>& areas, const std::string& from,
                              const std::string& to) {
  const std::string fromLayer = layerOf(from), toLayer = layerOf(to);
  const int fromRank = rankOf(fromLayer.substr(0, fromLayer.find('/')));
  const int toRank = rankOf(toLayer.substr(0, toLayer.find('/')));
  if (fromRank < 0 || toRank < 0) return "it is outside the layered folders";
  if (toRank > fromRank) return fromLayer + " lies below " + toLayer;
  if (fromRank != 0 || fromLayer == toLayer) return "";
  const std::string fromArea = fromLayer.substr(fromLayer.find('/') + 1);
  const std::string toArea = toLayer.substr(toLayer.find('/') + 1);
  const auto below = areas.find(fromArea);
  if (below == areas.end()) return fromLayer + " is no platform area of the build";
  if (below->second.count(toArea) == 0) return fromLayer + " is not built on " + toLayer;
  return "";
}

// Every include of the tree that runs against the layers, as
// "FILE:LINE: includes \"NAME\" (RESOLVED): WHY".
inline std::vector<std::string> faults(const fs::path& root) {
  const auto areas = platformAreas(root);
  const auto files = sourceFiles(root);
  std::vector<std::string> found;
  for (const std::string& file : files) {
    for (const Include& include : includesOf(root, file)) {
      const std::string where = file + ":" + std::to_string(include.line) + ": includes \"" + include.name + "\"";
      const auto targets = resolve(root, files, include);
      if (targets.empty()) found.push_back(where + ": no file of the tree has that name");
      for (const std::string& target : targets) {
        const std::string why = ruleBroken(areas, file, target);
        if (!why.empty()) found.push_back(where + " (" + target + "): " + why);
      }
    }
  }
  return found;
}

}  // namespace includelayers
