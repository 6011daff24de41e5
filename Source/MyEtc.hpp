#pragma once
// The game's toolbox for text and simple widgets: splitting trimmed text at a
// separator, text fields in the pen font, and buttons drawn from plain
// bitmaps. createSprite, createSimpleButton4Image, getImage and DrawString
// are part of the toolbox though the game itself never calls them.
//
// Colours are 0xAARRGGBB; text sizes are in points, other sizes in pixels.
// Nothing made here is named (but the text field of createSprite), kept or
// given a listener: the caller places what it gets.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/String.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "platform/display/SimpleButton.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/geom/Matrix.hpp"
#include "platform/text/TextField.hpp"
#include "platform/text/TextFormat.hpp"

class MyEtc {
 public:
  // The asset id (and path below the working folder) of the pen font.
  static inline platform::String stageFont = u"data/ravokePen.ttf";

  MyEtc() {}

  // A format with only the font set: the name of the font the asset system
  // gives for stageFont ("RavokePenFont"). Nothing is set when the asset
  // gives no font.
  static platform::TextFormat getStageFont();

  // A dynamic, unselectable, unwrapped field in the pen font. Its first text
  // takes the format, and so does text assigned later; a field made with the
  // empty text shows later text in the platform's default format.
  static std::shared_ptr<platform::TextField> createTextField(
      const std::optional<platform::String>& text = std::nullopt, int size = 24, uint32_t color = 0xFF000000,
      std::optional<double> width = std::nullopt, std::optional<double> height = std::nullopt);

  // A sprite holding a filled bitmap (with a colour) and a 800 x 30 field
  // named "text" (with a text).
  static std::shared_ptr<platform::Sprite> createSprite(int width, int height,
                                                        std::optional<uint32_t> color = std::nullopt,
                                                        const std::optional<platform::String>& text = std::nullopt,
                                                        int size = 12);

  // A button of four bitmaps of width x height. Without a label the up, over
  // and down states are fully transparent and the hit state is the whole
  // rectangle. A label is drawn at 24 points whatever `size` says, in the
  // label colour (up), 0xFFCC5555 one pixel right and four up (over) and
  // 0xFFCC55CC one right and one up (down); with `stretch` a label narrower
  // or lower than the button is stretched to fill it.
  static std::shared_ptr<platform::SimpleButton> createSimpleButton(
      int width, int height, const std::optional<platform::String>& label = std::nullopt,
      std::optional<int> size = std::nullopt, std::optional<double> labelWidth = std::nullopt,
      std::optional<double> labelHeight = std::nullopt, uint32_t labelColor = 0xFF000000, bool stretch = false);

  // A button drawn from picturePath + ".png", with picturePath + "_up.png"
  // and picturePath + "_click.png" as the over and down pictures when they
  // exist (else the default picture tinted).
  static std::shared_ptr<platform::SimpleButton> createSimpleButton4Image(
      const platform::String& picturePath, const std::optional<platform::String>& label = std::nullopt,
      std::optional<int> size = std::nullopt, std::optional<double> width = std::nullopt,
      std::optional<double> height = std::nullopt, uint32_t labelColor = 0xFFFFFFFF, bool stretch = false);

  // The picture of an existing path through the asset system; for a path
  // that does not exist, "star.png" once, and then no picture (null).
  static std::shared_ptr<platform::BitmapData> getImage(const platform::String& path);

  // Draws the text in the pen font, centred on its field, into the target.
  static void DrawString(platform::BitmapData& target, const platform::String& text,
                         const std::optional<platform::Matrix>& matrix = std::nullopt, int size = 20,
                         uint32_t color = 0xFF000000);

  // Trims the characters 9 to 13 and 32 off both ends of the whole text, then
  // cuts it at every occurrence of the separator. Empty pieces stay; the
  // result is never empty (an absent or empty text gives one empty piece).
  static std::vector<platform::String> TextSplit(const std::optional<platform::String>& text,
                                                 const platform::String& separator);

  // TextSplit's pieces with the place in the given text where each begins
  // (in UTF-16 units), so that a checker of the author's files can name the
  // line of a piece.
  struct TextPiece {
    platform::String text;
    std::size_t at = 0;
  };
  static std::vector<TextPiece> TextSplitAt(const std::optional<platform::String>& text,
                                            const platform::String& separator);

 private:
  static std::shared_ptr<platform::BitmapData> getImage(const platform::String& path, bool fallbackTried);
};
