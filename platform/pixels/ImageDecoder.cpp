#include "platform/pixels/ImageDecoder.hpp"

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs: the message codes.
#include <jerror.h>
#include <png.h>

#include "platform/pixels/Painting.hpp"

namespace platform {

namespace {

bool acceptableSize(long long width, long long height, int maxSide, long long maxPixels) {
  return width > 0 && height > 0 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
}

bool isPng(const Bytes& bytes) {
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), signature, 8) == 0;
}

bool isJpeg(const Bytes& bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// --- PNG ---------------------------------------------------------------------

// The reader's state lives outside the frame that calls setjmp, so nothing a
// long jump skips needs destroying and nothing it reads back is stale.
struct PngRead {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t at = 0;
  std::vector<png_bytep> rows;

  ~PngRead() { png_destroy_read_struct(&png, &info, nullptr); }
};

void pngReadBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
  if (length > read->size - read->at) png_error(png, "the file ends inside the picture");
  std::memcpy(out, read->data + read->at, length);
  read->at += length;
}

void pngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// libpng warns about chunks it has to skip or distrust; none of them stops
// the picture.
void pngIgnoreWarning(png_structp, png_const_charp) {}

constexpr bool littleEndian = std::endian::native == std::endian::little;

// The last step of libpng's row transforms: B, G, R, A bytes become one
// premultiplied ARGB32 word, in place. On a little-endian machine those
// bytes are the word already, so opaque pixels stay as they are.
// Interlaced pictures pass here pass by pass, each pixel once.
void pngPremultiplyRow(png_structp, png_row_infop row, png_bytep data) {
  for (png_uint_32 x = 0; x < row->width; ++x, data += 4) {
    const uint32_t alpha = data[3];
    if (littleEndian && alpha == 255) continue;
    const uint32_t argb = alpha << 24 | uint32_t(data[2]) << 16 | uint32_t(data[1]) << 8 | data[0];
    const uint32_t pixel = premultiply(argb);
    std::memcpy(data, &pixel, 4);
  }
}

bool decodePng(const Bytes& bytes, int maxSide, long long maxPixels, const PixelTargetMaker& makeTarget) {
  const auto read = std::make_unique<PngRead>();
  read->data = bytes.data();
  read->size = bytes.size();
  read->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngIgnoreWarning);
  if (!read->png) return false;
  read->info = png_create_info_struct(read->png);
  if (!read->info) return false;
  if (setjmp(png_jmpbuf(read->png))) return false;
  png_structp png = read->png;
  png_infop info = read->info;
  png_set_read_fn(png, read.get(), pngReadBytes);
  // Only the pixels count: colour management (gAMA, cHRM, iCCP, sRGB), text
  // and every other ancillary chunk are skipped unread.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (!acceptableSize(width, height, maxSide, maxPixels)) return false;
  const int colorType = png_get_color_type(png, info);
  png_set_expand(png);  // palettes, grey below 8 bits and tRNS to 8-bit channels with alpha
  png_set_scale_16(png);
  if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_bgr(png);
  png_set_read_user_transform_fn(png, pngPremultiplyRow);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_channels(png, info) != 4 || png_get_bit_depth(png, info) != 8 ||
      png_get_rowbytes(png, info) != size_t(width) * 4) {
    return false;
  }

  const PixelTarget target = makeTarget(int(width), int(height));
  read->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    read->rows[y] = reinterpret_cast<png_bytep>(target.pixels + size_t(y) * target.strideInPixels);
  }
  png_read_image(png, read->rows.data());
  // The picture is whole; what follows its data (IEND) is not read.
  return true;
}

std::optional<ImageSize> pngSize(const Bytes& bytes) {
  const auto read = std::make_unique<PngRead>();
  read->data = bytes.data();
  read->size = bytes.size();
  read->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngIgnoreWarning);
  if (!read->png) return std::nullopt;
  read->info = png_create_info_struct(read->png);
  if (!read->info) return std::nullopt;
  if (setjmp(png_jmpbuf(read->png))) return std::nullopt;
  png_set_read_fn(read->png, read.get(), pngReadBytes);
  png_set_keep_unknown_chunks(read->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(read->png, read->info);
  return ImageSize{png_get_image_width(read->png, read->info), png_get_image_height(read->png, read->info)};
}

// --- JPEG --------------------------------------------------------------------

// libjpeg hands its error manager to the handlers: the rest of the error
// state follows it.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  bool damaged;
};

struct JpegRead {
  jpeg_decompress_struct info;
  JpegErrors errors;
  bool created = false;
  std::vector<JSAMPROW> rows;

  ~JpegRead() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

JpegErrors& jpegErrorsOf(j_common_ptr info) { return *reinterpret_cast<JpegErrors*>(info->err); }

void jpegFail(j_common_ptr info) { std::longjmp(jpegErrorsOf(info).jump, 1); }

void jpegMessage(j_common_ptr info, int level) {
  if (level >= 0) return;  // trace messages
  // Warnings about the coded picture data mean rows were made up from
  // nothing. Stray bytes between markers, a missing end marker, an odd
  // colour profile or header only warn, and the picture is whole.
  switch (info->err->msg_code) {
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
      jpegErrorsOf(info).damaged = true;
      break;
    default:
      break;
  }
}

// Four-channel rows (C, M, Y, K bytes) to ARGB32 words, in place. Adobe's
// files store the channels inverted (255 = no ink); other files store ink.
void cmykRowToArgb(JSAMPROW row, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, row += 4) {
    const auto light = [inverted](uint32_t stored) { return inverted ? stored : 255 - stored; };
    const uint32_t k = light(row[3]);
    const auto channel = [k](uint32_t c) { return (c * k + 127) / 255; };
    const uint32_t pixel =
        0xFF000000u | channel(light(row[0])) << 16 | channel(light(row[1])) << 8 | channel(light(row[2]));
    std::memcpy(row, &pixel, 4);
  }
}

bool decodeJpeg(const Bytes& bytes, int maxSide, long long maxPixels, const PixelTargetMaker& makeTarget) {
  const auto read = std::make_unique<JpegRead>();
  jpeg_decompress_struct& info = read->info;
  info.err = jpeg_std_error(&read->errors.manager);
  read->errors.manager.error_exit = jpegFail;
  read->errors.manager.emit_message = jpegMessage;
  read->errors.damaged = false;
  if (setjmp(read->errors.jump)) return false;
  jpeg_create_decompress(&info);
  read->created = true;
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
      !acceptableSize(info.image_width, info.image_height, maxSide, maxPixels)) {
    return false;
  }
  const bool fourChannels = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  if (fourChannels) {
    info.out_color_space = JCS_CMYK;
  } else {
    // B, G, R, A bytes are an ARGB32 word on a little-endian machine.
    info.out_color_space = littleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
  }
  jpeg_start_decompress(&info);
  if (info.output_components != 4) return false;
  const JDIMENSION width = info.output_width;
  const JDIMENSION height = info.output_height;

  const PixelTarget target = makeTarget(int(width), int(height));
  read->rows.resize(height);
  for (JDIMENSION y = 0; y < height; ++y) {
    read->rows[y] = reinterpret_cast<JSAMPROW>(target.pixels + size_t(y) * target.strideInPixels);
  }
  while (info.output_scanline < height) {
    const JDIMENSION first = info.output_scanline;
    const JDIMENSION count = jpeg_read_scanlines(&info, read->rows.data() + first, height - first);
    if (read->errors.damaged || count == 0) return false;
    if (fourChannels) {
      for (JDIMENSION y = first; y < first + count; ++y) cmykRowToArgb(read->rows[y], width, info.saw_Adobe_marker);
    }
  }
  // The picture is whole; what follows its data is not read.
  return true;
}

std::optional<ImageSize> jpegSize(const Bytes& bytes) {
  const auto read = std::make_unique<JpegRead>();
  jpeg_decompress_struct& info = read->info;
  info.err = jpeg_std_error(&read->errors.manager);
  read->errors.manager.error_exit = jpegFail;
  read->errors.manager.emit_message = jpegMessage;
  read->errors.damaged = false;
  if (setjmp(read->errors.jump)) return std::nullopt;
  jpeg_create_decompress(&info);
  read->created = true;
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return std::nullopt;
  return ImageSize{info.image_width, info.image_height};
}

// --- PNG writing -------------------------------------------------------------

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

}  // namespace

bool decodeImage(const Bytes& bytes, int maxSide, long long maxPixels, const PixelTargetMaker& makeTarget) {
  if (isPng(bytes)) return decodePng(bytes, maxSide, maxPixels, makeTarget);
  if (isJpeg(bytes)) return decodeJpeg(bytes, maxSide, maxPixels, makeTarget);
  return false;
}

std::optional<ImageSize> readImageSize(const Bytes& bytes) {
  if (isPng(bytes)) return pngSize(bytes);
  if (isJpeg(bytes)) return jpegSize(bytes);
  return std::nullopt;
}

Bytes encodePngImage(const uint32_t* pixels, int width, int height, int strideInPixels) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return out;
  png_infop info = png_create_info_struct(png);
  std::vector<uint32_t> rowPixels(size_t(width > 0 ? width : 1));
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, appendBytes, nullptr);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);  // rows hold B, G, R, A bytes
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) rowPixels[x] = unpremultiply(pixels[size_t(y) * strideInPixels + x]);
    png_write_row(png, reinterpret_cast<png_const_bytep>(rowPixels.data()));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace platform
