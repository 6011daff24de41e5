/*
 * Builds a game folder on disk. WorkingFolder writes each file under its root and, for files given
 * a type, records a manifest entry with the path as id and the byte size. writeManifest writes a
 * copy of the entries recorded so far, so it must follow every listed file. writeMinimalGame
 * drives these calls in that order to produce a small complete game, falling back to built-in
 * story and layout text.
 */
#include "tools/content/WorkingFolder.hpp"

#include "tools/content/GameBundles.hpp"
#include "tools/content/Ogg.hpp"
#include "tools/content/Picture.hpp"

namespace content {

// Creates the root and any missing parents. std::filesystem::create_directories throws
// filesystem_error on failure.
WorkingFolder::WorkingFolder(std::filesystem::path root) : root_(std::move(root)) {
  std::filesystem::create_directories(root_);
}

void WorkingFolder::text(const std::string& path, const std::string& content, std::optional<std::string> type) {
  // The text is stored as its bytes. The default type "TEXT" lists it in the manifest.
  bytes(path, toBytes(content), std::move(type));
}

void WorkingFolder::bytes(const std::string& path, const Bytes& content, std::optional<std::string> type) {
  writeFile(file(path), content);
  // The listed size is the byte count actually written.
  if (type) entries_.push_back(AssetEntry::file(path, *type, static_cast<long long>(content.size())));
}

void WorkingFolder::picture(const std::string& path, const Bytes& content, std::optional<std::string> type) {
  bytes(path, content, std::move(type));
}

void WorkingFolder::sound(const std::string& path, const Bytes& content, std::string type) {
  bytes(path, content, std::move(type));
}

// Writes the font without a type, then lists it by hand, because the entry must also carry the
// font class name.
void WorkingFolder::penFont(const std::string& path) {
  bytes(path, content::penFont());
  AssetEntry entry = AssetEntry::file(path, "FONT", static_cast<long long>(content::penFont().size()));
  entry.className = penFontClassName();
  entries_.push_back(entry);
}

void WorkingFolder::bundle(const Bundle& bundle, ZipEntryForm form, AssetListForm listForm) {
  // Only writes lib/<name>.zip. Bundles get no manifest entry here.
  bundleBytes(bundle.name, bundle.zip(form, listForm));
}

void WorkingFolder::bundleBytes(const std::string& name, const Bytes& zip) {
  writeFile(file("lib/" + name + ".zip"), zip);
}

void WorkingFolder::bundles(const std::vector<Bundle>& all, ZipEntryForm form) {
  // Each bundle uses the default jsonArray list form.
  for (const Bundle& one : all) bundle(one, form);
}

void WorkingFolder::entry(AssetEntry entry) { entries_.push_back(std::move(entry)); }

void WorkingFolder::writeManifest(AssetListForm form, std::string rootPath) {
  AssetManifest manifest;
  manifest.name = "default";
  manifest.rootPath = std::move(rootPath);
  // A copy, so later additions do not change a manifest already written.
  manifest.assets = entries_;
  writeFile(file("manifest/default.json"), manifest.text(form));
}

std::string defaultMinimalStory() {
  // Adjacent literals join into one string.
  return "first=>bgm:bgm\n\nHello.\n\n>move:scene:scene2"
         "&first_img=scene"
         "&first_ok=Yes&first_good=Good.&first_bad=Bad."
         "&second=Dark.\n\n>kazari:stop\n\n>kazari:start"
         "&second_img=none"
         "&second_ok=Yes&second_ok2=No&second_good=Good.\n\n>jdg&second_good2=Fine.\n\n>jdg&second_bad=Bad.\n\n>jdg"
         "&goodend=The good end.\n\n>end&goodend_img=scene"
         "&badend=The bad end.\n\n>badend&badend_img=scene2"
         "&qst=Yes,No,Maybe";
}

std::string defaultInformation() {
  return R"({
  "width": 800, "height": 600,
  "image_x": 0, "image_y": 0, "image_width": 800, "image_height": 600,
  "text_x": 40, "text_y": 431, "text_width": 720, "text_height": 140,
  "text_size": 22, "qst_x": 250, "qst_y": 150, "qst_max": 3,
  "bar_x": 140, "bar_y": 392
})";
}

void writeMinimalGame(WorkingFolder& folder, const MinimalGame& game) {
  // An empty story or information string selects the built-in default.
  folder.text("data/zarvo.dat", game.information.empty() ? defaultInformation() : game.information);
  folder.text("data/all.dat", game.story.empty() ? defaultMinimalStory() : game.story);
  folder.text("data/settingBord.dat", R"({"sound":{"0":{"x":10,"y":10},"4":{"x":40,"y":10},"5":{"x":70,"y":10}},)"
                                      R"("textSpeed":{"1":{"x":10,"y":40},"3":{"x":40,"y":40}}})");
  folder.text("data/settingBord_image.dat", R"({"e":{"0":{"x":10,"y":10},"1":{"x":40,"y":10}}})");
  folder.picture("data/settingBord.png", solidPng(120, 60, 0xFFEEEEDD));
  folder.picture("data/settingChoice.png", solidPng(18, 10, 0xFFCC3333));
  folder.picture("data/settingBord_image.png", solidPng(120, 30, 0xFFDDEEEE));
  folder.picture("data/settingChoice_image.png", solidPng(18, 10, 0xFF3333CC));
  const int s = game.pictureSize;
  const char* names[] = {"title_str",  "start", "goodend", "goodend_str", "badend",
                         "badend_str", "back",  "scene",   "scene2"};
  for (int set = 0; set < 2; ++set) {
    const std::string dir = "data/img/" + std::to_string(set) + "/";
    std::uint32_t color = set == 0 ? 0xFF884422u : 0xFF224488u;
    // The title colour is masked to its low 24 bits before going to solidJpeg.
    folder.picture(dir + "title.jpg", solidJpeg(s, s, color & 0xFFFFFF));
    for (const char* name : names) {
      // Each name gets a new colour made from the previous one by a multiply-and-add. The top byte
      // is forced to 0xFF and the low 24 bits are kept, so the pictures differ from each other yet
      // repeat on every run.
      color = 0xFF000000u | ((color * 2654435761u + 0x123457u) & 0x00FFFFFFu);
      folder.picture(dir + name + ".pdat", solidPng(s, s, color));
    }
    // The only picture listed in the manifest, as "IMAGE".
    folder.picture(dir + "rain.pdat", solidPng(4, 4, 0x80FFFFFFu), "IMAGE");
  }
  // Only the music is typed "MUSIC"; the other two sounds take the default "SOUND".
  folder.sound("data/audio/bgm.ogg", toneOgg(0.5, 330), "MUSIC");
  folder.sound("data/audio/goodse.ogg", toneOgg(0.2, 880));
  folder.sound("data/audio/badse.ogg", toneOgg(0.2, 220));
  folder.penFont();
  for (const Bundle& bundle : gameBundles(plainBundlePictures())) folder.bundle(bundle, game.bundleForm);
  // Written last, so it includes every entry added above.
  folder.writeManifest(game.manifestForm);
}

}  // namespace content
