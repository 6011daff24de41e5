#pragma once
// A picture drawn with cairo (ARGB32, premultiplied) and its encodings: PNG
// with its alpha channel, JPEG for the title picture.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <cairo.h>

#include "tools/content/Zip.hpp"

namespace content {

class Picture {
 public:
  Picture(int width, int height);  // fully transparent
  ~Picture();
  Picture(Picture&& other) noexcept;
  Picture& operator=(Picture&& other) noexcept;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }

  void fill(std::uint32_t argb);
  // Unpremultiplied 0xAARRGGBB of one pixel.
  std::uint32_t pixel(int x, int y) const;
  // Sets one pixel to the opaque colour 0xRRGGBB.
  void setOpaquePixel(int x, int y, std::uint32_t rgb);

  Bytes png(int compression = 3) const;
  // How a JPEG is written: libjpeg's defaults (colour, baseline, Huffman
  // coding, the colours sampled 4:2:0) unless the form says otherwise.
  struct JpegForm {
    int quality = 90;
    bool grey = false;  // one channel, the colours' luma
    bool progressive = false;
    bool arithmetic = false;  // arithmetic coding in place of Huffman's
    int restartRows = 0;      // a restart marker every so many rows of blocks; 0 none
    int lumaSampling = 2;     // of a colour JPEG: 2 samples the colours 4:2:0, 1 4:4:4
  };
  // Alpha dropped (drawn over black).
  Bytes jpeg(int quality = 90) const;
  Bytes jpeg(const JpegForm& form) const;

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// A picture of one colour, as PNG bytes: the quickest fixture picture.
Bytes solidPng(int width, int height, std::uint32_t argb);
Bytes solidJpeg(int width, int height, std::uint32_t rgb);

// The pen font for drawn lettering and for every game built: the game's pen
// font data/ravokePen.ttf beside the builder (the Windows zip ships the
// builder in the demo game's folder), or else Klee One SemiBold from this
// system's fonts (Debian's fonts-klee). Read once, before a build empties its
// output folder, which may be the builder's own. Throw when neither is there.
const std::string& penFontFile();  // the UTF-8 path it was read from
const Bytes& penFont();
cairo_font_face_t* penFontFace();
// Where the builder looks for the pen font, in that order.
std::vector<std::string> penFontPlaces();

void setSourceArgb(cairo_t* cr, std::uint32_t argb);

}  // namespace content
