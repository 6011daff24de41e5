#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/Bytes.hpp"
#include "platform/text/Font.hpp"
#include "platform/text/FontFace.hpp"
#include "TestFonts.hpp"

using platform::Font;

namespace {

// A font class as the game writes them: the constructor gives path and name.
using testfonts::PenFont;

// The other way of writing one: path and name set in the constructor body.
class LatePenFont : public Font {
 public:
  LatePenFont() { load(testfonts::kleeOnePath(), u"LatePen"); }
};

class FontRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(testfonts::kleeOnePath().empty()) << "fonts-klee is not installed";
    Font::clearRegistry();
  }
  void TearDown() override { Font::clearRegistry(); }
};

TEST_F(FontRegistry, FindsTheFontUnderTheClassNameNotTheFileFamily) {
  std::shared_ptr<Font> registered = Font::registerFont<PenFont>();
  ASSERT_TRUE(registered->hasFace());
  EXPECT_EQ(registered->familyName(), u"Klee One");
  EXPECT_EQ(Font::byName(u"RavokePenFont"), registered);
  EXPECT_EQ(Font::byName(u"Klee One"), nullptr);
  EXPECT_EQ(Font::byName(u"ravokepenfont"), nullptr);  // names are exact
  EXPECT_EQ(registered->fontPath(), testfonts::kleeOnePath());
}

TEST_F(FontRegistry, KeepsOneFontPerNameInRegistrationOrder) {
  std::shared_ptr<Font> first = Font::registerFont<PenFont>();
  std::shared_ptr<Font> late = Font::registerFont<LatePenFont>();
  ASSERT_TRUE(late->hasFace());
  std::shared_ptr<Font> again = Font::registerFont<PenFont>();
  EXPECT_NE(again, first);
  EXPECT_EQ(Font::byName(u"RavokePenFont"), again);
  auto all = Font::enumerateFonts();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], late);
  EXPECT_EQ(all[1], again);
}

TEST_F(FontRegistry, AFileThatIsNoFontGivesAFontWithoutAFace) {
  const auto folder = std::filesystem::temp_directory_path() / ("zarvo-font-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto bogus = folder / "bogus.ttf";
  std::ofstream(bogus) << "this is not a font";
  for (const std::string& path : {bogus.string(), (folder / "missing.ttf").string()}) {
    std::shared_ptr<Font> font = Font::fromFile(path, u"Broken");
    EXPECT_FALSE(font->hasFace()) << path;
    EXPECT_EQ(font->fontName(), u"Broken");
    EXPECT_EQ(font->familyName(), u"");
  }
  std::filesystem::remove_all(folder);
}

// Font paths are UTF-8: a font under a folder named with spaces and Japanese
// opens (FreeType reads it through the system's file, as wide paths on
// Windows).
TEST_F(FontRegistry, OpensAFontFileUnderAFolderNamedInAnyLanguage) {
  const auto folder = std::filesystem::temp_directory_path() / std::filesystem::path(u8"zarvo フォント test") /
                      std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  const auto copy = folder / std::filesystem::path(u8"ペン.ttf");
  std::filesystem::copy_file(testfonts::kleeOnePath(), copy, std::filesystem::copy_options::overwrite_existing);
  const std::u8string utf8 = copy.u8string();
  std::shared_ptr<Font> font = Font::fromFile(std::string(utf8.begin(), utf8.end()), u"Pen");
  EXPECT_TRUE(font->hasFace());
  EXPECT_EQ(font->familyName(), u"Klee One");
  font.reset();
  std::error_code ignored;  // cairo may hold the face a while longer
  std::filesystem::remove_all(folder.parent_path(), ignored);
}

// The pen font is named twice at start-up, by the game's font class and by
// its asset entry: a file whose face is in use is parsed once, however its
// path is written. Another file, or the same file changed, is read anew.
TEST_F(FontRegistry, AFontFileInUseIsParsedOnce) {
  const auto folder = std::filesystem::temp_directory_path() / ("zarvo-font-once-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto copy = folder / "pen.ttf";
  std::filesystem::copy_file(testfonts::kleeOnePath(), copy, std::filesystem::copy_options::overwrite_existing);

  std::shared_ptr<Font> first = Font::fromFile(copy.string(), u"Pen");
  std::shared_ptr<Font> second = Font::fromFile((folder / "." / "pen.ttf").string(), u"PenAgain");
  ASSERT_TRUE(first->hasFace());
  EXPECT_EQ(first->face(), second->face());
  EXPECT_EQ(second->fontName(), u"PenAgain");
  EXPECT_NE(Font::fromFile(testfonts::kleeOnePath())->face(), first->face());

  std::ofstream(copy, std::ios::binary | std::ios::app).put('\0');
  std::shared_ptr<Font> changed = Font::fromFile(copy.string(), u"Pen");
  ASSERT_TRUE(changed->hasFace());
  EXPECT_NE(changed->face(), first->face());

  // Once nothing uses a face, it goes.
  std::weak_ptr<platform::FontFace> gone = changed->face();
  changed.reset();
  EXPECT_TRUE(gone.expired());
  first.reset();
  second.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

TEST_F(FontRegistry, ReadsFontsFromBytes) {
  std::optional<platform::Bytes> bytes = platform::readFileBytes(testfonts::kleeOnePath());
  ASSERT_TRUE(bytes);
  platform::Bytes cut(bytes->begin(), bytes->begin() + 200);  // a torn file
  EXPECT_FALSE(Font::fromBytes(cut, u"Torn")->hasFace());
  std::shared_ptr<Font> font = Font::fromBytes(std::move(*bytes), u"FromBytes");
  ASSERT_TRUE(font->hasFace());
  EXPECT_TRUE(font->hasGlyphs(u"Hello へろー 無"));
  EXPECT_FALSE(font->hasGlyphs(u"\u05D0"));
  // A font read without a name is known by its family name, as a FONT asset
  // without a class is.
  EXPECT_EQ(Font::fromFile(testfonts::kleeOnePath())->fontName(), u"Klee One");
}

}  // namespace
