#include "platform/text/SystemFonts.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <windows.h>

#include "platform/core/SystemText_windows.hpp"

namespace platform::SystemFonts {

namespace {

// The fonts Windows ships, best first, for each generic family; any other
// font in the fonts folder comes after them.
const std::vector<std::string> sansFiles = {"segoeui.ttf", "arial.ttf", "tahoma.ttf", "verdana.ttf"};
const std::vector<std::string> serifFiles = {"times.ttf", "georgia.ttf", "cambria.ttc"};
const std::vector<std::string> typewriterFiles = {"consola.ttf", "cour.ttf", "lucon.ttf"};
// Where characters that the sans faces lack are looked for first (Japanese,
// Chinese, Korean, symbols), before the rest of the folder.
const std::vector<std::string> fallbackFiles = {"YuGothM.ttc", "meiryo.ttc", "msgothic.ttc", "msyh.ttc",
                                                "simsun.ttc",  "malgun.ttf", "seguisym.ttf"};

struct Cache {
  std::mutex lock;
  std::map<std::string, std::shared_ptr<FontFace>> files;  // by lower-case file name; null: unreadable
  std::unordered_map<std::string, std::shared_ptr<FontFace>> families;
  std::unordered_map<char32_t, std::shared_ptr<FontFace>> fallbacks;
  std::vector<std::string> folderFiles;  // every font file of the folder, sorted
  bool listed = false;
};

Cache& cache() {
  static Cache instance;
  return instance;
}

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// The system's fonts folder, as a UTF-8 path ending in a separator.
const std::string& fontsFolder() {
  static const std::string folder = [] {
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::string();
    return utf8FromWide(std::wstring(windows, length) + L"\\Fonts\\");
  }();
  return folder;
}

const std::vector<std::string>& folderFiles(Cache& store) {
  if (store.listed) return store.folderFiles;
  store.listed = true;
  const auto pattern = wideFromUtf8(fontsFolder() + "*");
  if (fontsFolder().empty() || !pattern) return store.folderFiles;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(pattern->c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return store.folderFiles;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::string name = utf8FromWide(found.cFileName);
    const std::string lower = lowerCase(name);
    for (const char* suffix : {".ttf", ".ttc", ".otf"}) {
      if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, suffix) == 0) store.folderFiles.push_back(name);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(store.folderFiles.begin(), store.folderFiles.end());
  return store.folderFiles;
}

// The first face of a file in the fonts folder; the caller holds the lock.
std::shared_ptr<FontFace> openFile(Cache& store, const std::string& name) {
  const std::string key = lowerCase(name);
  auto known = store.files.find(key);
  if (known != store.files.end()) return known->second;
  std::shared_ptr<FontFace> face = fontsFolder().empty() ? nullptr : FontFace::fromFile(fontsFolder() + name);
  store.files.emplace(key, face);
  return face;
}

// The named files first, then (unless told not to) every file of the folder.
template <typename Accept>
std::shared_ptr<FontFace> firstFace(Cache& store, const std::vector<std::string>& preferred, Accept accept,
                                    bool wholeFolder = true) {
  for (const auto& name : preferred) {
    if (auto face = openFile(store, name); face && accept(*face)) return face;
  }
  if (!wholeFolder) return nullptr;
  for (const auto& name : folderFiles(store)) {
    if (auto face = openFile(store, name); face && accept(*face)) return face;
  }
  return nullptr;
}

const std::vector<std::string>& genericFiles(const std::string& name) {
  if (name == "_serif") return serifFiles;
  if (name == "_typewriter") return typewriterFiles;
  return sansFiles;
}

bool contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// Whether a family name says it is of the generic kind.
bool isOfKind(FontFace& face, const std::string& kind) {
  const std::string family = lowerCase(face.familyName());
  if (kind == "_serif") return contains(family, "serif") && !contains(family, "sans");
  if (kind == "_typewriter")
    return contains(family, "mono") || contains(family, "courier") || contains(family, "consol");
  return !contains(family, "mono") && (contains(family, "sans") || !contains(family, "serif"));
}

}  // namespace

std::shared_ptr<FontFace> family(const std::string& name) {
  Cache& store = cache();
  std::lock_guard<std::mutex> hold(store.lock);
  auto found = store.families.find(name);
  if (found != store.families.end()) return found->second;
  std::shared_ptr<FontFace> face;
  const bool generic = name.empty() || name == "_sans" || name == "_serif" || name == "_typewriter";
  if (!generic) {
    const std::string wanted = lowerCase(name);
    face = firstFace(store, {}, [&](FontFace& candidate) { return lowerCase(candidate.familyName()) == wanted; });
  }
  // A family the machine lacks gets the generic one, as fontconfig does:
  // Windows' own font of that kind, else a face whose family name says the
  // kind ("DejaVu Serif"), else any face.
  const std::string kind = generic ? name : "_sans";
  auto any = [](FontFace&) { return true; };
  if (!face) face = firstFace(store, genericFiles(kind), any, false);
  if (!face) face = firstFace(store, {}, [&](FontFace& candidate) { return isOfKind(candidate, kind); });
  if (!face) face = firstFace(store, {}, any);
  store.families.emplace(name, face);
  return face;
}

std::shared_ptr<FontFace> fallbackFor(char32_t character) {
  Cache& store = cache();
  std::lock_guard<std::mutex> hold(store.lock);
  auto found = store.fallbacks.find(character);
  if (found != store.fallbacks.end()) return found->second;
  std::vector<std::string> preferred = sansFiles;
  preferred.insert(preferred.end(), fallbackFiles.begin(), fallbackFiles.end());
  std::shared_ptr<FontFace> face =
      firstFace(store, preferred, [&](FontFace& candidate) { return candidate.glyphIndex(character) != 0; });
  store.fallbacks.emplace(character, face);
  return face;
}

}  // namespace platform::SystemFonts
