/*
 * Draws pictures in memory on a cairo ARGB32 surface and encodes them as PNG or JPEG bytes. It
 * also finds, reads and caches the pen font for text drawing. Cairo keeps pixels premultiplied, so
 * pixel, rgbaRows and the encoders undo the premultiplication before reading colour. Code that
 * touches the surface's raw memory flushes the surface first, and code that writes it marks the
 * surface dirty afterwards, so cairo's own drawing stays in step. The font path, its bytes and the
 * cairo face are each made once on first use and kept for the rest of the program.
 */
#include "tools/content/Picture.hpp"

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include <cairo-ft.h>
#include <jpeglib.h>
#include <png.h>

#include "platform/core/ProgramFolder.hpp"
#include "platform/core/SystemFiles.hpp"

namespace content {

// The picture owns the surface and its context, and releases both in the destructor unless a move
// has emptied them.
Picture::Picture(int width, int height) : width_(width), height_(height) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cr_ = cairo_create(surface_);
}

Picture::~Picture() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

Picture::Picture(Picture&& other) noexcept
    : width_(other.width_), height_(other.height_), surface_(other.surface_), cr_(other.cr_) {
  other.surface_ = nullptr;
  other.cr_ = nullptr;
}

// The picture's own surface and context are released first, then the other picture's are taken
// over and cleared in it, so only one picture destroys them.
Picture& Picture::operator=(Picture&& other) noexcept {
  if (this != &other) {
    this->~Picture();
    width_ = other.width_;
    height_ = other.height_;
    surface_ = other.surface_;
    cr_ = other.cr_;
    other.surface_ = nullptr;
    other.cr_ = nullptr;
  }
  return *this;
}

// The word is read as 0xAARRGGBB, and each byte becomes a 0..1 channel.
void setSourceArgb(cairo_t* cr, std::uint32_t argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 255) / 255.0, ((argb >> 8) & 255) / 255.0, (argb & 255) / 255.0,
                        (argb >> 24) / 255.0);
}

void Picture::fill(std::uint32_t argb) {
  cairo_save(cr_);
  // The SOURCE operator replaces every pixel, alpha included, instead of blending over it. Save
  // and restore keep the context's operator and source for later drawing.
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  setSourceArgb(cr_, argb);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

std::uint32_t Picture::pixel(int x, int y) const {
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  std::uint32_t p;
  std::memcpy(&p, data + y * stride + x * 4, 4);
  const std::uint32_t a = p >> 24;
  // A fully transparent pixel comes back as 0, whatever colour was asked for.
  if (a == 0) return 0;
  // This undoes the premultiplication with rounding, capped at 255. With a = 128 and a stored
  // channel of 64: (64 * 255 + 64) / 128 = 128.
  auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
  return (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
}

namespace {

// Unpremultiplied RGBA rows of the surface.
std::vector<unsigned char> rgbaRows(cairo_surface_t* surface, int width, int height) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Rows are packed at width * 4 bytes, without the surface's stride padding, as png_write_row and
  // the JPEG conversion expect.
  std::vector<unsigned char> out(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    unsigned char* o = out.data() + static_cast<std::size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t a = p >> 24;
      std::uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      // At alpha 255 the stored channels are already straight colour. At alpha 0 they stay as
      // stored, which in premultiplied form is 0.
      if (a != 0 && a != 255) {
        r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
      }
      o[x * 4] = static_cast<unsigned char>(r);
      o[x * 4 + 1] = static_cast<unsigned char>(g);
      o[x * 4 + 2] = static_cast<unsigned char>(b);
      o[x * 4 + 3] = static_cast<unsigned char>(a);
    }
  }
  return out;
}

// libpng calls this with each chunk of encoded bytes, and it appends them to the Bytes passed
// through the io pointer. Flushing has nothing to do for memory.
void pngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void pngFlush(png_structp) {}

}  // namespace

Bytes Picture::png(int compression) const {
  const std::vector<unsigned char> rows = rgbaRows(surface_, width_, height_);
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps back here when it fails while encoding, and the write structures are then freed
  // before the exception is thrown.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("PNG encoding failed");
  }
  png_set_write_fn(png, &out, pngWrite, pngFlush);
  png_set_compression_level(png, compression);
  // Eight bits per channel of straight RGBA, without interlacing.
  png_set_IHDR(png, info, width_, height_, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height_; ++y)
    png_write_row(png, const_cast<png_bytep>(rows.data() + static_cast<std::size_t>(y) * width_ * 4));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

void Picture::setOpaquePixel(int x, int y, std::uint32_t rgb) {
  cairo_surface_flush(surface_);
  // Alpha is forced to 255, so the stored word needs no premultiplication.
  const std::uint32_t p = 0xFF000000u | (rgb & 0xFFFFFFu);
  std::memcpy(cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_) + x * 4, &p, 4);
  // Marking the surface dirty tells cairo that its memory was changed outside cairo.
  cairo_surface_mark_dirty(surface_);
}

Bytes Picture::jpeg(int quality) const {
  JpegForm form;
  form.quality = quality;
  return jpeg(form);
}

Bytes Picture::jpeg(const JpegForm& form) const {
  const std::vector<unsigned char> rows = rgbaRows(surface_, width_, height_);
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width_) * height_ * 3);
  for (std::size_t i = 0, n = static_cast<std::size_t>(width_) * height_; i < n; ++i) {
    const unsigned a = rows[i * 4 + 3];
    // JPEG has no alpha, so each channel is multiplied by its alpha, as if laid over black. Red
    // 200 at alpha 128 becomes 200 * 128 / 255 = 100.
    for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = static_cast<unsigned char>(rows[i * 4 + c] * a / 255);
  }
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer and grows it as needed. Its bytes are copied out and the
  // buffer is freed after the compressor is destroyed.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width_;
  info.image_height = height_;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  if (form.grey) jpeg_set_colorspace(&info, JCS_GRAYSCALE);
  jpeg_set_quality(&info, form.quality, TRUE);
  if (form.progressive) jpeg_simple_progression(&info);
  info.arith_code = form.arithmetic;
  info.restart_in_rows = form.restartRows;
  // The luma factors apply only in colour. A horizontal factor of 1 gives 1x1 sampling, and any
  // other factor is paired with a vertical 2, so 2 gives 2x2.
  if (!form.grey) {
    info.comp_info[0].h_samp_factor = form.lumaSampling;
    info.comp_info[0].v_samp_factor = form.lumaSampling == 1 ? 1 : 2;
  }
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = rgb.data() + static_cast<std::size_t>(info.next_scanline) * width_ * 3;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

Bytes solidPng(int width, int height, std::uint32_t argb) {
  Picture picture(width, height);
  picture.fill(argb);
  return picture.png();
}

Bytes solidJpeg(int width, int height, std::uint32_t rgb) {
  Picture picture(width, height);
  // Full alpha leaves the colour unchanged by the multiply in jpeg.
  picture.fill(0xFF000000u | rgb);
  return picture.jpeg();
}

std::vector<std::string> penFontPlaces() {
  std::vector<std::string> places;
  // The font beside the program is tried first, then the system font.
  if (const auto folder = platform::programFolder()) places.push_back(*folder + "/data/ravokePen.ttf");
  places.push_back("/usr/share/fonts/truetype/klee/KleeOne-SemiBold.ttf");
  return places;
}

const std::string& penFontFile() {
  // The first place that opens is kept for the rest of the run. If none opens, the exception
  // leaves the static unset, so a later call searches again.
  static const std::string file = [] {
    const std::vector<std::string> places = penFontPlaces();
    for (const std::string& place : places) {
      if (platform::SystemFile::openForReading(place)) return place;
    }
    std::string looked;
    for (const std::string& place : places) looked += (looked.empty() ? "" : " nor ") + place;
    throw std::runtime_error("no pen font: neither " + looked + " is there (install fonts-klee)");
  }();
  return file;
}

const Bytes& penFont() {
  // The bytes stay alive for the program's life because FreeType reads the memory face from this
  // buffer without copying it.
  static const Bytes bytes = [] {
    auto read = platform::readWholeFile(penFontFile());
    if (!read) throw std::runtime_error("cannot read the pen font " + penFontFile());
    return std::move(*read);
  }();
  return bytes;
}

cairo_font_face_t* penFontFace() {
  // One face for every drawing thread, made once and never destroyed: cairo
  // locks the FreeType face whenever it reads it, and a face that threads
  // release while others still draw with it can be freed twice.
  static cairo_font_face_t* const face = [] {
    FT_Library library = nullptr;
    FT_Face ftFace = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType does not start");
    const Bytes& font = penFont();
    if (FT_New_Memory_Face(library, font.data(), static_cast<FT_Long>(font.size()), 0, &ftFace) != 0) {
      FT_Done_FreeType(library);
      throw std::runtime_error("cannot open the pen font " + penFontFile());
    }
    // The FreeType library and face are never released, since the cairo face made from them lives
    // for the whole run.
    return cairo_ft_font_face_create_for_ft_face(ftFace, 0);
  }();
  return face;
}

}  // namespace content
