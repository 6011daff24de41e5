/*
 * Answers family and fallback requests from fontconfig, keeping every answer in one process-wide
 * cache behind a single mutex. Both public calls build a scalable pattern through familyPattern,
 * ask fontconfig for a sorted list of fonts and walk it until openFace yields a face. fallbackFor
 * also requires both the font's charset and the opened face to have the character. openFace shares
 * one FontFace per file and face index across both lookups, and a null answer is cached like any
 * other, so a failed lookup is not repeated.
 */
#include "platform/text/SystemFonts.hpp"

#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

#include <fontconfig/fontconfig.h>

namespace platform::SystemFonts {

namespace {

// Null entries are kept too: whatever FontFace::fromFile returned for a file, and a family or
// character that found no face.
struct Cache {
  std::mutex lock;
  // One open face per file and face index.
  std::map<std::pair<std::string, int>, std::shared_ptr<FontFace>> files;
  // Keyed by the name as asked, so "" and "_sans" are separate entries that resolve the same way.
  std::unordered_map<std::string, std::shared_ptr<FontFace>> families;
  std::unordered_map<char32_t, std::shared_ptr<FontFace>> fallbacks;
};

Cache& cache() {
  static Cache instance;
  return instance;
}

FcConfig* config() {
  // Loaded once, on the first call; a null result is kept as well, and both lookups then store a
  // null face.
  static FcConfig* loaded = FcInitLoadConfigAndFonts();
  return loaded;
}

std::string genericName(const std::string& name) {
  // An empty name counts as the sans family; any other name reaches fontconfig unchanged, so
  // "_serif" becomes "serif" while "Arial" stays "Arial".
  if (name == "_sans" || name.empty()) return "sans-serif";
  if (name == "_serif") return "serif";
  if (name == "_typewriter") return "monospace";
  return name;
}

// Opens the file a fontconfig answer names; the caller holds the cache lock.
std::shared_ptr<FontFace> openFace(Cache& store, FcPattern* font) {
  FcChar8* file = nullptr;
  int index = 0;
  // A font without a file name gives null, which makes the callers move on to the next font in the
  // list.
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return nullptr;
  // A font without an index keeps index 0.
  FcPatternGetInteger(font, FC_INDEX, 0, &index);
  auto key = std::make_pair(std::string(reinterpret_cast<const char*>(file)), index);
  auto found = store.files.find(key);
  if (found != store.files.end()) return found->second;
  // The result is stored whether or not it is null, so the same file is not tried again.
  std::shared_ptr<FontFace> face = FontFace::fromFile(key.first, index);
  store.files.emplace(key, face);
  return face;
}

// A pattern for the family, with the machine's substitutions applied.
FcPattern* familyPattern(const std::string& name) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(genericName(name).c_str()));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // The configuration's substitutions come before the default ones, the order fontconfig expects
  // before a sort.
  FcConfigSubstitute(config(), pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

}  // namespace

std::shared_ptr<FontFace> family(const std::string& name) {
  Cache& store = cache();
  std::lock_guard<std::mutex> hold(store.lock);
  auto found = store.families.find(name);
  if (found != store.families.end()) return found->second;
  std::shared_ptr<FontFace> face;
  if (FcConfig* machine = config()) {
    FcPattern* pattern = familyPattern(name);
    FcResult result = FcResultNoMatch;
    // The sorted list lets a font that FreeType cannot open give way to the
    // next best one.
    if (FcFontSet* fonts = FcFontSort(machine, pattern, FcFalse, nullptr, &result)) {
      for (int i = 0; i < fonts->nfont && !face; ++i) face = openFace(store, fonts->fonts[i]);
      FcFontSetDestroy(fonts);
    }
    FcPatternDestroy(pattern);
  }
  store.families.emplace(name, face);
  return face;
}

std::shared_ptr<FontFace> fallbackFor(char32_t character) {
  Cache& store = cache();
  std::lock_guard<std::mutex> hold(store.lock);
  auto found = store.fallbacks.find(character);
  if (found != store.fallbacks.end()) return found->second;
  std::shared_ptr<FontFace> face;
  if (FcConfig* machine = config()) {
    // Starting from the sans family means that, among fonts with the character, the sort still
    // ranks sans faces first.
    FcPattern* pattern = familyPattern("sans-serif");
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, character);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcResult result = FcResultNoMatch;
    if (FcFontSet* fonts = FcFontSort(machine, pattern, FcFalse, nullptr, &result)) {
      for (int i = 0; i < fonts->nfont && !face; ++i) {
        FcCharSet* has = nullptr;
        // With trimming off, the sorted list also holds fonts without the character, so each
        // font's charset is checked before its file is opened.
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch || !has ||
            !FcCharSetHasChar(has, character))
          continue;
        std::shared_ptr<FontFace> candidate = openFace(store, fonts->fonts[i]);
        // Glyph index 0 is the missing glyph, so a font whose charset claims the character but
        // whose face has no glyph for it is passed over.
        if (candidate && candidate->glyphIndex(character) != 0) face = candidate;
      }
      FcFontSetDestroy(fonts);
    }
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
  }
  // A character that no font has is stored as null and answered from the cache afterwards.
  store.fallbacks.emplace(character, face);
  return face;
}

}  // namespace platform::SystemFonts
