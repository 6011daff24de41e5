#pragma once
// Builds the demo game's working folder from its hand-written source folder
// (demo/): the texts are copied, the pictures drawn from pictures.json, the
// music and effects synthesized from sounds.json, the bundles made around the
// library pictures, the pen font copied and the manifest written.
//
// Source folder:
//   zarvo.dat, all.dat, settingBord.dat, settingBord_image.dat  copied to data/
//   pictures.json  {"templates": {name: [ops]}, "palette": {...} (boards and
//                  library), "sets": [{"name", "palette"}, ...],
//                  "pictures": {name: picture} (drawn once per set into
//                  data/img/<set>/<name>.pdat, or as JPEG when the name ends
//                  in ".jpg"; {"file": ...} an author's own), "boards":
//                  {file: picture} (data/<file>, drawn or an author's own),
//                  "library": {role: picture} (the bundles' pictures)}
//   sounds.json    {"sampleRate", "tracks": {name: track}} to data/audio/<name>.ogg;
//                  looping tracks are listed as "MUSIC", the others "SOUND"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/content/AssetList.hpp"
#include "tools/content/Zip.hpp"

namespace content {

struct DemoOptions {
  unsigned threads = 0;  // 0: one per processor
  AssetListForm manifestForm = AssetListForm::serialized;
  // Where generated pictures and sounds are kept between builds; empty:
  // "<output>/.content-cache".
  std::filesystem::path cacheFolder;
  // Drops cached files this build did not use (off where builds share a cache).
  bool pruneCache = true;
};

struct DemoSummary {
  int pictures = 0;
  int sounds = 0;
  int bundles = 0;
  int texts = 0;
  // "file:line: warning: ..." for what the game reads, but hardly as meant.
  std::vector<std::string> warnings;
};

// The source folder has what the game would fail on; what() holds one
// "file:line: error: ..." line per fault (warnings follow them).
class GameCheckFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Replaces data/, lib/ and manifest/ under the output folder. First checks
// the source folder (GameCheck.hpp) and throws GameCheckFailed, building
// nothing, when the game would fail on it.
DemoSummary buildDemo(const std::filesystem::path& source, const std::filesystem::path& output,
                      const DemoOptions& options = {});

// The archive form each demo bundle is written in: between them the five
// bundles use every form the reader accepts.
ZipEntryForm demoBundleForm(const std::string& name);

}  // namespace content
