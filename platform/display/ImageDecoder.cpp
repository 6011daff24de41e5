/*
 * Decodes PNG or JPEG bytes into premultiplied ARGB32 pixels, and encodes such pixels back to PNG.
 * decodeImage picks the decoder from the leading bytes. Each decoder reads the header and rejects
 * sides or pixel counts beyond the caller's limits before it allocates pixel memory. Damage
 * reported by either library yields no picture rather than a partial one. encodePngImage streams
 * unpremultiplied rows into a growing byte buffer through libpng's write callback.
 */
#include "platform/display/ImageDecoder.hpp"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <png.h>

#include "platform/display/Painting.hpp"

namespace platform {

namespace {

// The product is taken in long long so that large sides such as 65535 × 65535 cannot overflow;
// sides of zero are rejected.
bool acceptableSize(long long width, long long height, int maxSide, long long maxPixels) {
  return width > 0 && height > 0 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
}

bool isPng(const Bytes& bytes) {
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), signature, 8) == 0;
}

// A JPEG starts with the FF D8 start-of-image marker, followed by the FF of the next marker.
bool isJpeg(const Bytes& bytes) { return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF; }

std::optional<DecodedImage> decodePng(const Bytes& bytes, int maxSide, long long maxPixels) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // Only the header is read here, so the sizes are known before any pixel buffer is made.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  if (!acceptableSize(image.width, image.height, maxSide, maxPixels)) {
    png_image_free(&image);
    return std::nullopt;
  }
  DecodedImage decoded;
  decoded.width = int(image.width);
  decoded.height = int(image.height);
  decoded.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // BGRA in memory is 0xAARRGGBB in a little-endian word.
  image.format = PNG_FORMAT_BGRA;
  // The buffer holds exactly width × height words; a row stride of 0 lets libpng derive the stride
  // from the width.
  decoded.pixels.resize(size_t(decoded.width) * decoded.height);
  if (!png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  // A warning means the data was damaged (libpng read on past it).
  if (image.warning_or_error != 0) return std::nullopt;
  // The rest of the code expects premultiplied pixels, while PNG stores straight alpha.
  for (uint32_t& pixel : decoded.pixels) pixel = premultiply(pixel);
  return decoded;
}

// manager comes first so that the jpeg_error_mgr pointer libjpeg hands to the callbacks can be
// cast back to the whole struct.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  bool warned = false;
};

// libjpeg's error_exit must not return, so control jumps back to the setjmp in decodeJpeg.
void jpegFail(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  std::longjmp(errors->jump, 1);
}

void jpegMessage(j_common_ptr info, int level) {
  // Level -1 is a warning about damaged data (a truncated file among them):
  // we take no partial pictures.
  if (level < 0) reinterpret_cast<JpegErrors*>(info->err)->warned = true;
}

std::optional<DecodedImage> decodeJpeg(const Bytes& bytes, int maxSide, long long maxPixels) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jpegFail;
  errors.manager.emit_message = jpegMessage;
  // Everything that must survive the long jump lives outside this frame's
  // changed locals: the result is built in place.
  auto decoded = std::make_unique<DecodedImage>();
  // A fatal libjpeg error lands here; the decoder is destroyed, and the unique_ptr frees the
  // partly built image on return.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
      !acceptableSize(info.image_width, info.image_height, maxSide, maxPixels)) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  // JCS_EXT_BGRA writes four bytes per pixel in the same layout as the PNG path; JPEG carries no
  // alpha, so hasAlpha stays false.
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  decoded->width = int(info.output_width);
  decoded->height = int(info.output_height);
  decoded->pixels.resize(size_t(decoded->width) * decoded->height);
  // Reading stops at the first warning. Each row is written at output_scanline × width within the
  // buffer.
  while (info.output_scanline < info.output_height && !errors.warned) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(decoded->pixels.data() + size_t(info.output_scanline) * decoded->width);
    jpeg_read_scanlines(&info, &row, 1);
  }
  // jpeg_finish_decompress is skipped after a warning because the data is incomplete; destroy
  // frees the decoder in either case.
  if (!errors.warned) jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  if (errors.warned) return std::nullopt;
  return std::move(*decoded);
}

// libpng's write callback: the io pointer is the output Bytes registered by png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

}  // namespace

std::optional<DecodedImage> decodeImage(const Bytes& bytes, int maxSide, long long maxPixels) {
  if (isPng(bytes)) return decodePng(bytes, maxSide, maxPixels);
  if (isJpeg(bytes)) return decodeJpeg(bytes, maxSide, maxPixels);
  return std::nullopt;
}

Bytes encodePngImage(const uint32_t* pixels, int width, int height, int strideInPixels) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return out;
  png_infop info = png_create_info_struct(png);
  // The row buffer holds at least one pixel, even for a width of 0.
  std::vector<uint32_t> rowPixels(size_t(width > 0 ? width : 1));
  // libpng errors long-jump here, and whatever was written so far is dropped by returning empty
  // bytes.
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
    // strideInPixels lets rows come from a wider buffer. Each pixel is unpremultiplied because PNG
    // stores straight alpha.
    for (int x = 0; x < width; ++x) rowPixels[x] = unpremultiply(pixels[size_t(y) * strideInPixels + x]);
    png_write_row(png, reinterpret_cast<png_const_bytep>(rowPixels.data()));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace platform
