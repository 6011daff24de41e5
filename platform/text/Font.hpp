#pragma once
// Fonts that text fields find by name. A font is a file and the name it is
// registered under; the name is the one the program gives, whatever family
// name the file itself carries. The game's font classes set both in their
// constructor:
//
//   class PenFont : public platform::Font {
//    public:
//     PenFont() : Font("./data/ravokePen.ttf", u"RavokePenFont") {}
//   };
//   platform::Font::registerFont<PenFont>();
//
// A text format whose font is a registered name draws with that font; any
// other name is looked up among the machine's fonts, and characters a font
// lacks come from a system font that has them.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Bytes.hpp"
#include "platform/core/String.hpp"

namespace platform {

class FontFace;

enum class FontStyle { REGULAR, BOLD, ITALIC, BOLD_ITALIC };
enum class FontType { DEVICE, EMBEDDED };

class Font {
 public:
  // No file: a font that draws nothing of its own (every character comes
  // from the system fallback).
  Font() = default;
  // Reads the file at once; a file that cannot be read or is no font leaves
  // the font without a face, and its text is drawn in the system sans font.
  Font(const std::string& path, const String& name);
  virtual ~Font();

  // A font read from a file or from bytes already in memory, as the asset
  // system decodes its FONT entries (see AssetDecoders). Without a name the
  // font is named after the family name the file carries.
  static std::shared_ptr<Font> fromFile(const std::string& path, const String& name = String());
  static std::shared_ptr<Font> fromBytes(Bytes bytes, const String& name = String());

  const String& fontName() const { return fontName_; }
  const std::string& fontPath() const { return fontPath_; }
  FontStyle fontStyle() const { return FontStyle::REGULAR; }
  FontType fontType() const { return FontType::EMBEDDED; }
  // The family name inside the file, empty when there is no face.
  String familyName() const;
  // Whether the file was read as a font.
  bool hasFace() const { return face_ != nullptr; }
  // Whether the font itself (not the fallback) has a glyph for every
  // character of the text.
  bool hasGlyphs(const String& text) const;

  // Registers a new instance of the font class under the name its
  // constructor gives; registering a name again replaces the older font.
  template <class FontClass>
  static std::shared_ptr<Font> registerFont() {
    auto font = std::make_shared<FontClass>();
    registerFont(font);
    return font;
  }
  static void registerFont(std::shared_ptr<Font> font);
  // The font registered under the name, or null.
  static std::shared_ptr<Font> byName(const String& name);
  // Every registered font, in the order of registration.
  static std::vector<std::shared_ptr<Font>> enumerateFonts();
  // Forgets every registration; for tests that start afresh.
  static void clearRegistry();

  // For the text engine.
  const std::shared_ptr<FontFace>& face() const { return face_; }

 protected:
  // For font classes that set the path and name in their constructor body:
  // reads the file at once.
  void load(const std::string& path, const String& name);

 private:
  std::string fontPath_;
  String fontName_;
  std::shared_ptr<FontFace> face_;
};

}  // namespace platform
