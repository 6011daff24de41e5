// An author's own PNG, JPEG and Ogg files named in pictures.json and
// sounds.json go into the working folder byte for byte, in place of a
// drawing or a score.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tools/content/Demo.hpp"
#include "tools/content/Ogg.hpp"
#include "tools/content/Picture.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Each test works on a copy of demo/ in a temporary folder named by process id. The author's PNG,
// JPEG (under art/) and Ogg are added to the copy, and TearDown deletes the whole tree.
class AuthorFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("zarvo-author-files-" + std::to_string(::getpid()));
    // Clears anything an earlier run with the same process id left behind, so the recursive copy
    // below does not meet existing files.
    fs::remove_all(root_);
    fs::create_directories(root_);
    fs::copy(fs::path(ZARVO_SOURCE_ROOT) / "demo", source(), fs::copy_options::recursive);
    content::writeFile(source() / "own.png", png_);
    content::writeFile(source() / "art/own.jpg", jpeg_);
    content::writeFile(source() / "own.ogg", ogg_);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path source() const { return root_ / "game"; }
  fs::path out() const { return root_ / "out"; }
  // Rewrites one JSON file in the source copy: parse it, let change edit it, then write it back
  // with a one-space indent. ordered_json keeps the original key order.
  void edit(const std::string& file, const std::function<void(Json&)>& change) const {
    std::ifstream in(source() / file, std::ios::binary);
    Json json = Json::parse(in);
    change(json);
    std::ofstream(source() / file, std::ios::binary) << json.dump(1);
  }
  // Writes the manifest as a JSON array, the form the first test reads through manifest["assets"].
  content::DemoSummary build() const {
    content::DemoOptions options;
    options.manifestForm = content::AssetListForm::jsonArray;
    return content::buildDemo(source(), out(), options);
  }

  fs::path root_;
  // The expected bytes. Each copied file must equal one of these exactly, not merely decode to the
  // same picture or sound.
  const content::Bytes png_ = content::solidPng(800, 600, 0xFF12A456);
  const content::Bytes jpeg_ = content::solidJpeg(800, 600, 0x204060);
  const content::Bytes ogg_ = content::toneOgg(0.3);
};

TEST_F(AuthorFileTest, PicturesAndSoundsNamedByFileAreCopiedAsTheyAre) {
  // A single "file" string serves every picture set. A list gives entry i to set i, so harbor
  // takes the PNG in set 0 and the JPEG in set 1.
  edit("pictures.json", [](Json& pictures) {
    pictures["pictures"]["arrival"] = {{"file", "own.png"}};
    pictures["pictures"]["harbor"] = {{"file", {"own.png", "art/own.jpg"}}};
  });
  edit("sounds.json", [](Json& sounds) { sounds["tracks"]["harbor"] = {{"file", "own.ogg"}, {"loop", true}}; });
  std::string story;
  {
    std::ifstream in(source() / "all.dat", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    story = text.str();
  }
  // Puts an arrival record and an arrival_img record naming the picture arrival ahead of the
  // existing story, so the story asks for that picture.
  std::ofstream(source() / "all.dat", std::ios::binary) << "arrival=Hello.\n&arrival_img=arrival\n&" << story;

  EXPECT_TRUE(build().warnings.empty());
  EXPECT_EQ(content::readBytes(out() / "data/img/0/arrival.pdat"), png_);
  EXPECT_EQ(content::readBytes(out() / "data/img/1/arrival.pdat"), png_);
  EXPECT_EQ(content::readBytes(out() / "data/img/0/harbor.pdat"), png_);
  EXPECT_EQ(content::readBytes(out() / "data/img/1/harbor.pdat"), jpeg_);
  EXPECT_EQ(content::readBytes(out() / "data/audio/harbor.ogg"), ogg_);

  std::ifstream in(out() / "manifest/default.json");
  const Json manifest = Json::parse(in);
  int listed = 0;
  // The Ogg must be listed exactly once, typed MUSIC, with its size equal to the copied file's
  // byte count.
  for (const Json& entry : manifest["assets"]) {
    if (entry.value("id", "") == "data/audio/harbor.ogg") {
      EXPECT_EQ(entry.value("type", ""), "MUSIC");
      EXPECT_EQ(entry.value("size", 0), static_cast<int>(ogg_.size()));
      ++listed;
    }
  }
  EXPECT_EQ(listed, 1);
}

TEST_F(AuthorFileTest, ABoardPictureNamedByFileIsCopiedAsItIs) {
  content::writeFile(source() / "board.png", content::solidPng(300, 200, 0xFF336699));
  edit("pictures.json", [](Json& pictures) { pictures["boards"]["settingBord.png"] = {{"file", "board.png"}}; });
  EXPECT_TRUE(build().warnings.empty());
  EXPECT_EQ(content::readBytes(out() / "data/settingBord.png"), content::solidPng(300, 200, 0xFF336699));
}

// Only one file is given for harbor while the demo has sets 0 and 1. The build throws a
// runtime_error that names the set left without a file.
TEST_F(AuthorFileTest, AListOfFilesNeedsOneForEverySet) {
  edit("pictures.json", [](Json& pictures) { pictures["pictures"]["harbor"] = {{"file", {"own.png"}}}; });
  try {
    build();
    FAIL() << "built with a set without its file";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "pictures.json: [\"own.png\"] has no file for picture set 1");
  }
}

}  // namespace
