// The picture loader and the save facility, in a temporary working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "SaveAndLoad.hpp"
#include "platform/core/Error.hpp"
#include "tests/game/TestFolder.hpp"
#include "tests/support/TraceLines.hpp"

namespace fs = std::filesystem;
using platform::BitmapData;

namespace {

// Each test runs in its own fresh temporary folder, named from the process id and test name, made
// the working folder; relative paths resolve inside it, and TearDown restores the old working
// folder before removing this one.
class SaveAndLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    folder_ = fs::temp_directory_path() / ("zarvo-saveandload-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left in a folder of the same name before it is made again.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::current_path(folder_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    testfolder::remove(folder_);
  }

  // Writes the bytes as binary, replacing any file already at the path.
  static void write(const std::string& path, const platform::Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  static std::string read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
  }
  // A 3 by 2 opaque picture with one half-transparent pixel at (2, 1), so a round trip shows alpha
  // survives the encoding.
  static platform::Bytes picturePng() {
    BitmapData picture(3, 2, true, 0xFF102030);
    picture.setPixel32(2, 1, 0x80FFFFFF);
    return picture.encodePng();
  }

 private:
  fs::path previous_, folder_;
};

}  // namespace

// Both files hold the same PNG bytes under different extensions, and both decode alike.
TEST_F(SaveAndLoadTest, TheNameNeverDecidesTheFormat) {
  write("a.pdat", picturePng());
  write("title.jpg", picturePng());
  const auto first = SaveAndLoad::getImage(u"a.pdat");
  const auto second = SaveAndLoad::getImage(u"title.jpg");
  ASSERT_EQ(first->width(), 3);
  ASSERT_EQ(second->width(), 3);
  EXPECT_EQ(second->getPixel32(2, 1), first->getPixel32(2, 1));
  EXPECT_EQ(first->getPixel32(2, 1), 0x80FFFFFFu);
}

// Two reads of one file give distinct objects. After the file is rewritten the next read shows
// width 5, while the picture read earlier keeps width 3.
TEST_F(SaveAndLoadTest, EveryCallReadsTheFileAgain) {
  write("p.pdat", picturePng());
  const auto first = SaveAndLoad::getImage(u"p.pdat");
  const auto again = SaveAndLoad::getImage(u"p.pdat");
  EXPECT_NE(first, again);
  write("p.pdat", BitmapData(5, 5).encodePng());
  EXPECT_EQ(SaveAndLoad::getImage(u"p.pdat")->width(), 5);
  EXPECT_EQ(first->width(), 3);
}

// The error text must carry both "file_contents" and the requested path.
TEST_F(SaveAndLoadTest, AMissingFileRaisesAnErrorNamingFileContentsAndThePath) {
  try {
    SaveAndLoad::getImage(u"data/img/0/none.pdat");
    FAIL() << "no error";
  } catch (const platform::Error& error) {
    const std::string text = platform::toUtf8(error.text());
    EXPECT_NE(text.find("file_contents"), std::string::npos) << text;
    EXPECT_NE(text.find("data/img/0/none.pdat"), std::string::npos) << text;
  }
  // A folder cannot be read as a picture either.
  fs::create_directories("folder.pdat");
  EXPECT_THROW(SaveAndLoad::getImage(u"folder.pdat"), platform::Error);
}

// Bytes that do not decode, and an empty file, give a 0 by 0 picture rather than an error.
TEST_F(SaveAndLoadTest, UndecodableBytesGiveAnEmptyPicture) {
  write("story.pdat", platform::Bytes{'t', 'e', 'x', 't'});
  write("empty.pdat", {});
  for (const char16_t* path : {u"story.pdat", u"empty.pdat"}) {
    const auto picture = SaveAndLoad::getImage(path);
    EXPECT_EQ(picture->width(), 0);
    EXPECT_EQ(picture->height(), 0);
  }
}

// Only parts followed by "/" become folders: "Save/a/b" makes Save and Save/a but not b, and a
// trailing slash makes c. The empty path makes nothing, so the working folder still holds only
// "Save".
TEST_F(SaveAndLoadTest, FolderMakingFollowsThePathsParts) {
  SaveAndLoad::CheckDir2Make4path(u"Save/a/b");
  EXPECT_TRUE(fs::is_directory("Save"));
  EXPECT_TRUE(fs::is_directory("Save/a"));
  EXPECT_FALSE(fs::exists("Save/a/b"));
  SaveAndLoad::CheckDir2Make4path(u"Save/a/c/");
  EXPECT_TRUE(fs::is_directory("Save/a/c"));
  SaveAndLoad::CheckDir2Make4path(u"");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// A regular file named Save is renamed to "Save_" so the folder can take its name.
TEST_F(SaveAndLoadTest, AFileInTheWayIsMovedAside) {
  write("Save", {'x'});
  SaveAndLoad::CheckDir2Make4path(u"Save/a/b");
  EXPECT_TRUE(fs::is_regular_file("Save_"));
  EXPECT_TRUE(fs::is_directory("Save/a"));
}

// Loading a save that does not exist gives empty text. Each SaveAdd appends its text plus a
// newline to Save/x.dat. Saving "deep/y" creates the Save/deep folder and round-trips non-ASCII
// text.
TEST_F(SaveAndLoadTest, SavesAddUpAndAreFound) {
  EXPECT_EQ(SaveAndLoad::Load(u"x"), u"");
  EXPECT_FALSE(SaveAndLoad::CheckSave(u"x"));
  SaveAndLoad::SaveAdd(u"x", u"abc");
  SaveAndLoad::SaveAdd(u"x", u"abc");
  EXPECT_EQ(read("Save/x.dat"), "abc\nabc\n");
  EXPECT_TRUE(SaveAndLoad::CheckSave(u"x"));
  SaveAndLoad::Save(u"deep/y", u"\u3042");
  EXPECT_EQ(SaveAndLoad::Load(u"deep/y"), u"\u3042");
  EXPECT_TRUE(SaveAndLoad::CheckFile(u"Save/deep"));
}

// A folder where Save/x.dat should go makes the write fail. The failure is traced as four lines: a
// row of 29 "!", the message, a line starting "e:", and the row again, each prefixed with the
// source path.
TEST_F(SaveAndLoadTest, AFailedWriteIsReportedInFourTraceLines) {
  fs::create_directories("Save/x.dat");  // a folder where the file should go
  const std::string out = tracelines::textOf([] { SaveAndLoad::Save(u"x", u"abc"); });
  const std::vector<std::string> lines = tracelines::splitLines(out);
  ASSERT_EQ(lines.size(), 4u) << out;
  const std::string bang(29, '!');
  // Drops the location prefix up to the first ": " so only the traced message is compared.
  const auto message = [](const std::string& line) { return line.substr(line.find(": ") + 2); };
  EXPECT_EQ(lines[0].rfind("Source/SaveAndLoad.cpp:", 0), 0u) << lines[0];
  EXPECT_EQ(message(lines[0]), bang);
  EXPECT_EQ(message(lines[1]), "!! save ERORR !");
  EXPECT_EQ(message(lines[2]).rfind("e:", 0), 0u);
  EXPECT_EQ(message(lines[3]), bang);
}

TEST_F(SaveAndLoadTest, SaveBitmapWritesAPngFile) {
  BitmapData picture(4, 3, true, 0xFFAA5500);
  SaveAndLoad saver;
  // The no-op deleter lets a shared_ptr wrap the stack picture without deleting it when the
  // pointer is released.
  saver.SaveBitmap(u"shot", std::shared_ptr<BitmapData>(&picture, [](BitmapData*) {}));
  const std::string bytes = read("shot.png");
  const auto back = BitmapData::fromBytes(platform::Bytes(bytes.begin(), bytes.end()));
  EXPECT_EQ(back->width(), 4);
  EXPECT_EQ(back->getPixel32(3, 2), 0xFFAA5500u);
  // SaveBitmap appends ".png" to the name, and a target inside a missing folder throws.
  EXPECT_THROW(saver.SaveBitmap(u"no/such/folder/shot", back), platform::Error);
}
