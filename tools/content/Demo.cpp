/*
 * Builds the demo's working folder from a source folder. It reads pictures.json and sounds.json
 * and checks the game texts before touching the output. It then copies the texts and queues one
 * task per picture per picture set, and one per board, per library picture and per sound track.
 * Tasks run on a thread pool; each either copies an author's file or takes bytes from a hash-keyed
 * BuildCache, rendering or synthesising only when the cache misses. Results go into the
 * WorkingFolder under one shared mutex. After all tasks finish, the library bundles are made from
 * the library pictures, entries are sorted by id and the manifest is written.
 */
#include "tools/content/Demo.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include <unistd.h>

#include "tools/content/GameBundles.hpp"
#include "tools/content/GameCheck.hpp"
#include "tools/content/Ogg.hpp"
#include "tools/content/Scene.hpp"
#include "tools/content/Synth.hpp"
#include "tools/content/WorkingFolder.hpp"

namespace content {

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& file) {
  const Bytes bytes = readBytes(file);
  return std::string(bytes.begin(), bytes.end());
}

Json readJson(const fs::path& file) {
  try {
    return Json::parse(readText(file));
  } catch (const Json::parse_error& error) {
    // A parse error is thrown again as runtime_error, prefixed with the file's path.
    throw std::runtime_error(file.string() + ": " + error.what());
  }
}

Palette paletteOf(const Json& object) {
  Palette palette;
  // A value that is not a string makes get throw; a palette that is not an object gives an empty
  // palette.
  if (object.is_object())
    for (auto it = object.begin(); it != object.end(); ++it) palette[it.key()] = it.value().get<std::string>();
  return palette;
}

void runAll(std::vector<std::function<void()>>& tasks, unsigned threads) {
  // Zero means one thread per hardware thread, with at least 1 because hardware_concurrency may
  // report 0.
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::size_t> next{0};
  std::mutex failureLock;
  std::string failure;
  auto worker = [&] {
    // The shared atomic counter hands out each task index exactly once; a thread keeps taking
    // indices until none are left.
    for (std::size_t i; (i = next++) < tasks.size();) {
      try {
        const auto begin = std::chrono::steady_clock::now();
        tasks[i]();
        if (std::getenv("ZARVO_CONTENT_TIMING"))
          std::fprintf(stderr, "task %zu: %.2f s\n", i,
                       std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
      } catch (const std::exception& error) {
        std::lock_guard lock(failureLock);
        // Only the first failure message is kept. The remaining tasks still run, and the message
        // is thrown once every thread has joined.
        if (failure.empty()) failure = error.what();
      }
    }
  };
  std::vector<std::thread> pool;
  // The calling thread is itself a worker, so only threads - 1 extra threads are started.
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& thread : pool) thread.join();
  if (!failure.empty()) throw std::runtime_error(failure);
}

// A generated picture or sound is kept under a hash of everything it is made
// from, so that a rebuild of an unchanged demo only copies files.
class BuildCache {
 public:
  explicit BuildCache(fs::path folder) : folder_(std::move(folder)) { fs::create_directories(folder_); }

  template <typename Make>
  Bytes get(const std::string& recipe, Make make) const {
    // The file name is 16 hex digits of the recipe's hash, so a changed recipe names a different
    // file.
    const fs::path file = folder_ / hashText(recipe);
    {
      std::lock_guard guard(usedLock_);
      // The name is recorded for prune; the lock is needed because tasks call get at the same
      // time.
      used_.insert(file.filename().string());
    }
    // An entry that cannot be read is made again: there is none yet, or a
    // build sharing the folder is replacing it, and Windows opens no file in
    // the middle of that.
    try {
      return readBytes(file);
    } catch (const std::runtime_error&) {
    }
    // make runs only when reading the file fails.
    Bytes bytes = make();
    // A name of its own per writer: builds may share the folder.
    static std::atomic<unsigned> counter{0};
    // The process id and the counter give each writer its own partial file. The rename then puts
    // only a complete file under the final name.
    const fs::path partial =
        file.string() + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".part";
    writeFile(partial, bytes);
    std::error_code failed;
    fs::rename(partial, file, failed);
    if (failed) {
      // Another build wrote the same file first and may be reading it now:
      // Windows replaces no file that is open. Its bytes are ours.
      std::error_code ignored;
      fs::remove(partial, ignored);
      // This throws only when neither this build nor another left the file in place.
      if (!fs::exists(file)) throw fs::filesystem_error("cannot keep a built file", partial, file, failed);
    }
    return bytes;
  }

 private:
  static std::string hashText(const std::string& text) {
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return name;
  }

  fs::path folder_;
  mutable std::mutex usedLock_;
  mutable std::set<std::string> used_;

 public:
  // Removes every file in the folder that no get asked for in this build, leftover .part files
  // included; it must run after all tasks finish.
  void prune() const {
    for (const auto& item : fs::directory_iterator(folder_))
      if (!used_.contains(item.path().filename().string())) fs::remove(item.path());
  }
};

// Changes whenever the drawing or the synthesis changes, so that old cached
// files are not taken for new ones.
constexpr const char* builderVersion = "zarvo-content 1";

std::string paletteText(const Palette& palette) {
  std::string text;
  // Each entry becomes "key=value;" in the recipe, so changing any palette colour changes the
  // hash.
  for (const auto& [key, value] : palette) text += key + "=" + value + ";";
  return text;
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// An author's own picture or sound, copied as it is: {"file": "arrival.png"}
// for every picture set, or {"file": ["set0.png", "set1.jpg"]}, one a set;
// paths are relative to the source folder.
Bytes authorFile(const fs::path& source, const Json& file, std::size_t set) {
  // In the array form, file[set] is that set's file; a set index past the end throws.
  if (file.is_array()) {
    if (set >= file.size())
      throw std::runtime_error("pictures.json: " + file.dump() + " has no file for picture set " + std::to_string(set));
    return readBytes(source / file[set].get<std::string>());
  }
  return readBytes(source / file.get<std::string>());
}

// The names the built working folder will hold, from the source folder's
// descriptions.
GameNames namesOf(const Json& pictures, const Json& sounds) {
  GameNames names;
  for (auto it = pictures.at("pictures").begin(); it != pictures.at("pictures").end(); ++it)
    names.pictures.insert(it.key().find('.') == std::string::npos ? it.key() + ".pdat" : it.key());
  for (auto it = sounds.at("tracks").begin(); it != sounds.at("tracks").end(); ++it) names.sounds.insert(it.key());
  if (pictures.contains("boards"))
    for (auto it = pictures["boards"].begin(); it != pictures["boards"].end(); ++it) names.boards.insert(it.key());
  names.pictureSets = static_cast<int>(pictures.at("sets").size());
  return names;
}

// Stops before anything is built when the game would fail on the source;
// gives the warnings otherwise.
std::vector<std::string> checkSource(const fs::path& source, const Json& pictures, const Json& sounds) {
  GameNames names = namesOf(pictures, sounds);
  const std::string information = readText(source / "zarvo.dat");
  names.answerButtons = answerButtons(information);
  std::vector<Finding> findings = checkInformation(information, (source / "zarvo.dat").string());
  for (Finding& finding : checkStory(readText(source / "all.dat"), (source / "all.dat").string(), names))
    findings.push_back(std::move(finding));
  for (const char* board : {"settingBord.dat", "settingBord_image.dat"})
    for (Finding& finding : checkBoard(readText(source / board), (source / board).string(), names))
      findings.push_back(std::move(finding));
  for (Finding& finding :
       checkFixedNames(names, (source / "pictures.json").string(), (source / "sounds.json").string()))
    findings.push_back(std::move(finding));
  std::string errors;
  std::vector<std::string> warnings;
  for (const Finding& finding : findings) {
    if (finding.kind == Finding::Kind::error) {
      errors += finding.text() + "\n";
    } else {
      warnings.push_back(finding.text());
    }
  }
  // On any error, every error text comes first, then every warning, with the last newline removed,
  // all thrown as GameCheckFailed.
  if (!errors.empty()) {
    for (const std::string& warning : warnings) errors += warning + "\n";
    errors.pop_back();
    throw GameCheckFailed(errors);
  }
  return warnings;
}

}  // namespace

ZipEntryForm demoBundleForm(const std::string& name) {
  if (name == "GameStage") return ZipEntryForm::deflatedWithDescriptor(true);
  if (name == "QuestButton") return ZipEntryForm::deflatedWithDescriptor(false);
  if (name == "Bar") return ZipEntryForm::storedWithDescriptor(true);
  if (name == "Bar_back") return ZipEntryForm::storedWithDescriptor(false);
  return ZipEntryForm::deflated();  // "loading" (and its pictures stored, below)
}

DemoSummary buildDemo(const fs::path& source, const fs::path& output, const DemoOptions& options) {
  DemoSummary summary;
  const Json pictures = readJson(source / "pictures.json");
  const Json sounds = readJson(source / "sounds.json");
  // The check runs before the output folders are removed, so a failing source leaves the old
  // output as it was.
  summary.warnings = checkSource(source, pictures, sounds);

  penFont();  // read first: the output may be the folder it comes from
  // Only data, lib and manifest are cleared; the default .content-cache folder under output
  // survives between builds.
  for (const char* folder : {"data", "lib", "manifest"}) fs::remove_all(output / folder);
  WorkingFolder folder(output);
  std::mutex lock;
  const BuildCache cache(options.cacheFolder.empty() ? output / ".content-cache" : options.cacheFolder);

  for (const char* name : {"zarvo.dat", "all.dat", "settingBord.dat", "settingBord_image.dat"}) {
    folder.text(std::string("data/") + name, readText(source / name));
    ++summary.texts;
  }
  const Json& templates = pictures.contains("templates") ? pictures["templates"] : Json::object();
  const Palette basePalette = paletteOf(pictures.value("palette", Json::object()));
  std::vector<Palette> setPalettes;
  for (const Json& set : pictures.at("sets")) {
    Palette palette = basePalette;
    // A set's own palette keys override the base palette's keys of the same name.
    for (const auto& [key, value] : paletteOf(set.value("palette", Json::object()))) palette[key] = value;
    setPalettes.push_back(std::move(palette));
  }

  std::vector<std::function<void()>> tasks;
  for (std::size_t set = 0; set < setPalettes.size(); ++set) {
    for (auto it = pictures.at("pictures").begin(); it != pictures.at("pictures").end(); ++it) {
      const std::string name = it.key();
      const Json* description = &it.value();
      // The lambda captures setPalettes, templates, cache, folder and summary by reference; all of
      // them live until runAll returns. description points into the const pictures object.
      tasks.push_back([&, set, name, description] {
        const bool jpeg = endsWith(name, ".jpg");
        const std::string recipe = std::string(builderVersion) + "|picture|" + name + "|" + std::to_string(set) + "|" +
                                   paletteText(setPalettes[set]) + "|" + templates.dump() + "|" + description->dump();
        const Bytes bytes =
            description->contains("file") ? authorFile(source, (*description)["file"], set) : cache.get(recipe, [&] {
              Picture picture =
                  renderPicture(*description, SceneContext{&setPalettes[set], &templates, static_cast<int>(set)});
              return jpeg ? picture.jpeg(90) : picture.png();
            });
        // "rain" in set 1 goes to "data/img/1/rain.pdat"; "bg.jpg" in set 0 keeps its name,
        // "data/img/0/bg.jpg".
        const std::string path = "data/img/" + std::to_string(set) + "/" + name +
                                 (jpeg || name.find('.') != std::string::npos ? "" : ".pdat");
        // folder and summary are shared by all tasks, so every write holds the lock.
        std::lock_guard guard(lock);
        // The falling decoration is also read through the asset system.
        folder.picture(path, bytes, name == "rain" ? std::optional<std::string>("IMAGE") : std::nullopt);
        ++summary.pictures;
      });
    }
  }
  // Boards and library pictures use set 0's palette, or the base palette when there are no sets.
  const Palette* boardPalette = setPalettes.empty() ? &basePalette : &setPalettes[0];
  const Json boards = pictures.value("boards", Json::object());
  for (auto it = boards.begin(); it != boards.end(); ++it) {
    const std::string name = it.key();
    const Json description = it.value();
    tasks.push_back([&, name, description] {
      const std::string recipe = std::string(builderVersion) + "|board|" + name + "|" + paletteText(*boardPalette) +
                                 "|" + templates.dump() + "|" + description.dump();
      const Bytes bytes =
          description.contains("file") ? authorFile(source, description["file"], 0) : cache.get(recipe, [&] {
            return renderPicture(description, SceneContext{boardPalette, &templates, 0}).png();
          });
      std::lock_guard guard(lock);
      folder.picture("data/" + name, bytes);
      ++summary.pictures;
    });
  }
  BundlePictures libraryPictures;
  const Json library = pictures.at("library");
  for (const PictureRole& role : pictureRoles()) {
    // Every role must be present and have exactly its role's width and height; this is checked
    // before any task runs.
    if (!library.contains(role.role)) throw std::runtime_error("pictures.json: no library picture " + role.role);
    const Json& description = library[role.role];
    if (description.value("width", 0) != role.width || description.value("height", 0) != role.height)
      throw std::runtime_error("pictures.json: the library picture " + role.role + " must be " +
                               std::to_string(role.width) + " x " + std::to_string(role.height));
    libraryPictures[role.role];  // made here, filled by the task
  }
  for (const PictureRole& role : pictureRoles()) {
    const std::string name = role.role;
    tasks.push_back([&, name] {
      const std::string recipe = std::string(builderVersion) + "|library|" + name + "|" + paletteText(*boardPalette) +
                                 "|" + templates.dump() + "|" + library[name].dump();
      Bytes bytes = cache.get(recipe, [&] {
        return renderPicture(library[name], SceneContext{boardPalette, &templates, 0}).png();
      });
      std::lock_guard guard(lock);
      libraryPictures[name] = std::move(bytes);
    });
  }

  const int sampleRate = sounds.value("sampleRate", 44100);
  for (auto it = sounds.at("tracks").begin(); it != sounds.at("tracks").end(); ++it) {
    const std::string name = it.key();
    const Json description = it.value();
    Track track;
    if (description.contains("file")) {
      // For an author's sound only "loop" is read; the file itself is copied as it is.
      track.loop = description.value("loop", false);
    } else {
      track = Track::fromJson(description);
    }
    const float quality = static_cast<float>(description.value("quality", 0.3));
    // The recipe includes the sample rate, because the same description synthesised at another
    // rate gives other bytes.
    const std::string recipe =
        std::string(builderVersion) + "|sound|" + std::to_string(sampleRate) + "|" + description.dump();
    tasks.push_back([&, name, description, track, quality, recipe] {
      const Bytes bytes =
          description.contains("file") ? authorFile(source, description["file"], 0) : cache.get(recipe, [&] {
            return encodeOggVorbis(renderTrack(track, sampleRate), 2, sampleRate, quality);
          });
      std::lock_guard guard(lock);
      // A looping track is filed as "MUSIC", any other as "SOUND".
      folder.sound("data/audio/" + name + ".ogg", bytes, track.loop ? "MUSIC" : "SOUND");
      ++summary.sounds;
    });
  }
  // Longest work first keeps the threads busy to the end.
  std::reverse(tasks.begin(), tasks.end());
  // Rethrows the first task failure, but only after every task has run.
  runAll(tasks, options.threads);

  folder.penFont();
  for (const Bundle& bundle : gameBundles(libraryPictures)) {
    // zipMixed cycles the three forms over the entries in order: library.json, the description,
    // then the pictures.
    if (bundle.name == "loading") {
      // Pictures stored, texts deflated: one archive with both methods.
      folder.bundleBytes(bundle.name,
                         bundle.zipMixed({ZipEntryForm::deflated(), ZipEntryForm::deflated(), ZipEntryForm::stored()}));
    } else {
      folder.bundle(bundle, demoBundleForm(bundle.name));
    }
    ++summary.bundles;
  }
  // Sorting by id makes the manifest order independent of the order in which tasks finished.
  std::sort(folder.entries().begin(), folder.entries().end(),
            [](const AssetEntry& a, const AssetEntry& b) { return a.id < b.id; });
  folder.writeManifest(options.manifestForm);
  // Pruning comes last, after every cache get of this build has recorded its name.
  if (options.pruneCache) cache.prune();
  return summary;
}

}  // namespace content
