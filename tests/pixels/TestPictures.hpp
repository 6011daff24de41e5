#pragma once
// Pictures the pixel tests make for themselves, and how a stored colour
// reads back.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

// jpeglib.h needs FILE from <cstdio> before it.
#include <jpeglib.h>

#include "platform/pixels/BitmapData.hpp"

namespace testpictures {

using platform::BitmapData;
using platform::Bytes;

// The colour a picture shows for a stored unpremultiplied colour: kept
// premultiplied, it reads back with the rounding every picture has.
inline uint32_t shown(uint32_t argb) {
  BitmapData one(1, 1, true, 0);
  one.setPixel32(0, 0, argb);
  return one.getPixel32(0, 0);
}

struct JpegPicture {
  int width = 16;
  int height = 8;
  int components = 1;
  J_COLOR_SPACE input = JCS_GRAYSCALE;
  J_COLOR_SPACE stored = JCS_GRAYSCALE;
  bool adobeMarker = false;
  std::function<std::vector<int>(int x, int y)> samples;
};

inline Bytes writeJpeg(const JpegPicture& picture) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = picture.width;
  info.image_height = picture.height;
  info.input_components = picture.components;
  info.in_color_space = picture.input;
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, picture.stored);
  info.write_Adobe_marker = picture.adobeMarker;
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(size_t(picture.width) * picture.components);
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < picture.width; ++x) {
      const auto samples = picture.samples(x, int(info.next_scanline));
      for (int c = 0; c < picture.components; ++c) row[size_t(x) * picture.components + c] = uint8_t(samples[c]);
    }
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  Bytes bytes(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  free(buffer);
  return bytes;
}

}  // namespace testpictures
