#pragma once
// Writes a working folder of the game (data/, lib/, manifest/) piece by
// piece, keeping the asset manifest's entries as files are added. Tests of the
// platform and the game use it for small fixtures in a temporary folder:
//
//   content::WorkingFolder folder(tempDir);
//   folder.text("data/all.dat", "e1=Hello&qst=Yes,No");
//   folder.picture("data/img/0/back.pdat", content::solidPng(8, 8, 0xFF00FF00));
//   folder.sound("data/audio/goodse.ogg", content::toneOgg(0.2));
//   folder.penFont();
//   folder.bundles(content::gameBundles(content::plainBundlePictures()));
//   folder.writeManifest();
//
// or writeMinimalGame(folder) for a whole small game that starts and plays.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/content/AssetList.hpp"
#include "tools/content/ClipLibrary.hpp"

namespace content {

class WorkingFolder {
 public:
  explicit WorkingFolder(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path file(const std::string& relative) const { return root_ / relative; }

  // Each writes the file under the root (folders made as needed). A type
  // lists the file in the manifest under its path as id; no type: not listed.
  void text(const std::string& path, const std::string& content, std::optional<std::string> type = "TEXT");
  void bytes(const std::string& path, const Bytes& content, std::optional<std::string> type = {});
  // Pictures are read by path, so they are not listed; give a type ("IMAGE")
  // for the ones read through the asset system (the "rain" pictures).
  void picture(const std::string& path, const Bytes& content, std::optional<std::string> type = {});
  void sound(const std::string& path, const Bytes& content, std::string type = "SOUND");
  // Copies the pen font to data/ravokePen.ttf and lists it as "FONT" with the
  // font class's name.
  void penFont(const std::string& path = "data/ravokePen.ttf");
  // lib/<name>.zip.
  void bundle(const Bundle& bundle, ZipEntryForm form = ZipEntryForm::deflated(),
              AssetListForm listForm = AssetListForm::jsonArray);
  void bundleBytes(const std::string& name, const Bytes& zip);
  void bundles(const std::vector<Bundle>& all, ZipEntryForm form = ZipEntryForm::deflated());

  // An entry of the manifest as given (for entries without a file, odd ids...).
  void entry(AssetEntry entry);
  std::vector<AssetEntry>& entries() { return entries_; }

  // manifest/default.json, with the root path "../" so that the entries' paths
  // are relative to the working folder.
  void writeManifest(AssetListForm form = AssetListForm::jsonArray, std::string rootPath = "../");

 private:
  std::filesystem::path root_;
  std::vector<AssetEntry> entries_;
};

inline const char* penFontClassName() { return "__ASSET__data_ravokepen_ttf"; }

struct MinimalGame {
  // The story file; the default has two events, the judgement and both
  // endings, with pictures "scene" and "none", a ">bgm" and a ">move".
  std::string story;
  // The information file; the default lays out an 800 x 600 stage.
  std::string information;
  int pictureSize = 16;  // the scene pictures are squares of this side
  AssetListForm manifestForm = AssetListForm::jsonArray;
  ZipEntryForm bundleForm = ZipEntryForm::deflated();
};

// A whole game: information, story, both boards with their pictures, picture
// sets 0 and 1 with every fixed picture name and "scene", "scene2", short
// sounds "bgm", "goodse", "badse", the pen font, the five bundles and the
// manifest.
void writeMinimalGame(WorkingFolder& folder, const MinimalGame& game = {});

std::string defaultMinimalStory();
std::string defaultInformation();

}  // namespace content
