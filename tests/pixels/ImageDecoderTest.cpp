// Decoding PNG and JPEG files: every stored colour comes out as stored
// (16-bit channels scaled to 8 bits, no colour management), what the
// libraries only warn about still gives the whole picture, four-channel
// JPEGs become RGB, and only bytes that cannot be read give 0 x 0.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
// jpeglib.h needs FILE from <cstdio> before it.
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "platform/pixels/BitmapData.hpp"
#include "tests/pixels/TestPictures.hpp"

using platform::BitmapData;
using platform::Bytes;
using testpictures::JpegPicture;
using testpictures::shown;
using testpictures::writeJpeg;

namespace {

// Packs 8-bit channels into one ARGB word with alpha in the top byte, so argbOf(255, 12, 0, 200)
// is 0xFF0C00C8, the colour the one-pixel 16-bit case expects.
uint32_t argbOf(int a, int r, int g, int b) {
  return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// A different 8-bit value for every pixel and channel.
int value(int x, int y, int channel) { return (x * 37 + y * 91 + channel * 59 + 11) % 256; }

// --- PNG fixtures, written with libpng ---------------------------------------

struct PngPicture {
  int width = 9;  // odd, so that every interlace pass has its part
  int height = 9;
  // The number of samples a pixel needs follows from the colour type: three for RGB, four for
  // RGBA, two for grey with alpha, and one for grey or palette. samples must return exactly that
  // many.
  int colorType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  bool interlaced = false;
  // The stored samples of a pixel, channel by channel, at the bit depth.
  std::function<std::vector<int>(int x, int y)> samples;
  // Sets more chunks (palette, transparency, gamma) before the pixels.
  std::function<void(png_structp, png_infop)> chunks;
};

// Installed as libpng's error function, so a failure while writing throws out of writePng rather
// than going through libpng's own error return.
void throwPngError(png_structp, png_const_charp message) { throw std::runtime_error(message); }

// The write callback. The io pointer is the Bytes passed to png_set_write_fn, and each block
// libpng emits is appended to it, so the file builds up in memory in order.
void appendTo(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// picture.samples must be set. picture.chunks, when set, runs before png_write_info, so its chunks
// are written between the header and the image data.
Bytes writePng(const PngPicture& picture) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, throwPngError, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, appendTo, nullptr);
  png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colorType,
               picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (picture.chunks) picture.chunks(png, info);
  png_write_info(png, info);
  if (picture.bitDepth < 8) png_set_packing(png);  // one sample a byte in the rows given
  // Each row holds one byte per sample, or two at 16-bit depth. A 9-pixel 8-bit RGB row is
  // therefore 27 bytes, and a 16-bit one is 54.
  std::vector<Bytes> rows(picture.height);
  std::vector<png_bytep> rowPointers;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      for (int sample : picture.samples(x, y)) {
        // 16-bit samples go high byte first, the order PNG stores them in, so 0xC8C8 becomes C8
        // C8.
        if (picture.bitDepth == 16) rows[y].push_back(uint8_t(sample >> 8));
        rows[y].push_back(uint8_t(sample));
      }
    }
    // The pointer is taken only once its row is complete, and the row is not touched again, so no
    // later push_back can move the bytes it points at.
    rowPointers.push_back(rows[y].data());
  }
  // With Adam7 this makes png_write_image send the full rows through every interlace pass. Without
  // interlacing it changes nothing.
  png_set_interlace_handling(png);
  png_write_image(png, rowPointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A chunk as it stands in a PNG file: length, type, data, checksum.
Bytes pngChunk(const std::string& type, const Bytes& data, bool goodChecksum = true) {
  // Made whole at once: MinGW's GCC 12 wrongly warns of an overflow when
  // the first bytes are pushed one by one into an empty vector.
  Bytes chunk(4 + type.size() + data.size());
  // Writes the data length big-endian into the first four bytes, so ten bytes of data give 00 00
  // 00 0A.
  for (int i = 0; i < 4; ++i) chunk[i] = uint8_t(data.size() >> (24 - 8 * i));
  std::copy(type.begin(), type.end(), chunk.begin() + 4);
  std::copy(data.begin(), data.end(), chunk.begin() + 4 + static_cast<std::ptrdiff_t>(type.size()));
  // The checksum covers the type and the data but not the length, hence the start at offset 4.
  uLong checksum = crc32(0, chunk.data() + 4, uInt(chunk.size() - 4));
  // Flipping bits of the correct checksum gives one that cannot match, for the bad-checksum cases.
  if (!goodChecksum) checksum ^= 0x5A5A5A5A;
  // Appended big-endian after the type and data, so a chunk is always 12 bytes longer than its
  // data.
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(uint8_t(checksum >> shift));
  return chunk;
}

// The file with a chunk put right after its header chunk (signature 8 bytes,
// IHDR 25 bytes).
Bytes withChunkAfterHeader(Bytes png, const Bytes& chunk) {
  // 33 is the 8-byte signature plus IHDR's 4-byte length, 4-byte type, 13 data bytes and 4-byte
  // checksum, so the new chunk comes before every other chunk.
  png.insert(png.begin() + 33, chunk.begin(), chunk.end());
  return png;
}

Bytes zlibCompressed(const Bytes& data) {
  // compressBound gives the worst-case size. compress2 writes the true size back into size at
  // level 9, and the buffer is then cut to that size.
  uLongf size = compressBound(uLong(data.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, data.data(), uLong(data.size()), 9) != Z_OK) throw std::runtime_error("zlib");
  out.resize(size);
  return out;
}

// An iCCP chunk: profile name, compression method 0, the compressed profile.
Bytes iccpChunk(const Bytes& compressedProfile) {
  // The profile name "icc", its terminating zero, then compression method 0.
  Bytes data{'i', 'c', 'c', 0, 0};
  data.insert(data.end(), compressedProfile.begin(), compressedProfile.end());
  return pngChunk("iCCP", data);
}

// The header of a display profile for RGB (132 bytes, no tags).
Bytes rgbProfile() {
  // A 128-byte header followed by a tag count of 0. Every field not set below stays zero.
  Bytes profile(132, 0);
  const auto put = [&profile](size_t at, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) profile[at + i] = uint8_t(text[i]);
  };
  const auto put32 = [&profile](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) profile[at + i] = uint8_t(v >> (24 - 8 * i));
  };
  // All fields are big-endian: the total size first, then the four-letter signatures for class,
  // colour space and connection space, "acsp" at 36 and the illuminant at 68.
  put32(0, 132);
  put32(8, 0x02100000);  // version 2.1
  put(12, "mntr");
  put(16, "RGB ");
  put(20, "XYZ ");
  put(36, "acsp");
  put32(68, 0x0000F6D6);  // D50
  put32(72, 0x00010000);
  put32(76, 0x0000D32D);
  return profile;
}

// The 16-bit helpers multiply by 257 so that both bytes of a sample equal the 8-bit value (200 *
// 257 = 0xC8C8). Each 16-bit case can then expect the same colours as its 8-bit twin.
std::vector<int> rgb8(int x, int y) { return {value(x, y, 0), value(x, y, 1), value(x, y, 2)}; }
std::vector<int> rgb16(int x, int y) { return {value(x, y, 0) * 257, value(x, y, 1) * 257, value(x, y, 2) * 257}; }
std::vector<int> rgba8(int x, int y) { return {value(x, y, 0), value(x, y, 1), value(x, y, 2), value(x, y, 3)}; }
std::vector<int> rgba16(int x, int y) {
  return {value(x, y, 0) * 257, value(x, y, 1) * 257, value(x, y, 2) * 257, value(x, y, 3) * 257};
}
// rgbColor expects opaque pixels, rgbaColor takes alpha from channel 3, and greyColor repeats
// channel 0 in red, green and blue.
uint32_t rgbColor(int x, int y) { return argbOf(255, value(x, y, 0), value(x, y, 1), value(x, y, 2)); }
uint32_t rgbaColor(int x, int y) { return argbOf(value(x, y, 3), value(x, y, 0), value(x, y, 1), value(x, y, 2)); }
uint32_t greyColor(int x, int y) { return argbOf(255, value(x, y, 0), value(x, y, 0), value(x, y, 0)); }

// ARGB values with alpha on top: opaque, half transparent, fully clear, and opaque.
const std::array<uint32_t, 4> paletteColors = {0xFF0C00C8, 0x80FF8000, 0x00000000, 0xFF123456};

// Indices run only from 0 to 3, so four palette entries cover every pixel. For example, (1, 0)
// gives index 1 and the colour 0x80FF8000.
std::vector<int> paletteIndex(int x, int y) { return {(x + 2 * y) % 4}; }
uint32_t paletteColor(int x, int y) { return paletteColors[(x + 2 * y) % 4]; }

void setPalette(png_structp png, png_infop info) {
  png_color colors[4];
  png_byte alphas[4];
  for (int i = 0; i < 4; ++i) {
    // PLTE holds only red, green and blue. The top byte goes to tRNS as one alpha per palette
    // index.
    colors[i] = {png_byte(paletteColors[i] >> 16), png_byte(paletteColors[i] >> 8), png_byte(paletteColors[i])};
    alphas[i] = png_byte(paletteColors[i] >> 24);
  }
  png_set_PLTE(png, info, colors, 4);
  png_set_tRNS(png, info, alphas, 4, nullptr);
}

// --- JPEG fixtures, written with libjpeg at quality 100 -------------------------
// Each 8 x 8 block is of one colour, which such a file keeps exactly.

int greyBlock(int x, int) { return x < 8 ? 0x40 : 0xC8; }

Bytes greyJpeg() {
  JpegPicture picture;
  // The cases that decode this file expect 16 x 8, so greyBlock gives the left 8 x 8 block 0x40
  // and the right block 0xC8.
  picture.samples = [](int x, int y) { return std::vector<int>{greyBlock(x, y)}; };
  return writeJpeg(picture);
}

uint32_t greyJpegColor(int x, int y) {
  const int v = greyBlock(x, y);
  return argbOf(255, v, v, v);
}

// Where a marker (0xFF, code) first stands in a JPEG file.
size_t markerAt(const Bytes& jpeg, uint8_t code) {
  // Starting at 2 skips the start-of-image marker. Throwing when the code is never found means a
  // case cannot cut or insert at a wrong place unnoticed.
  for (size_t i = 2; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == code) return i;
  }
  throw std::runtime_error("no marker");
}

// --- The cases -----------------------------------------------------------------

struct Decoded {
  const char* name;
  Bytes bytes;
  int width;
  int height;
  std::function<uint32_t(int x, int y)> color;  // the stored, unpremultiplied colour
};

void expectPicture(const Decoded& c) {
  // Names the case in every failure below, since all cases of a test run through one loop.
  SCOPED_TRACE(c.name);
  const auto picture = BitmapData::fromBytes(c.bytes);
  // ASSERT returns from this call on a wrong size, before the loop could read pixels the picture
  // may not have.
  ASSERT_EQ(picture->width(), c.width);
  ASSERT_EQ(picture->height(), c.height);
  int wrong = 0;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      // The case gives its colour as stored and unpremultiplied; it is passed through shown before
      // being compared with getPixel32.
      const uint32_t expected = shown(c.color(x, y));
      // ++wrong runs only on a mismatch, so wrong counts every wrong pixel while only the first
      // three are printed.
      if (picture->getPixel32(x, y) != expected && ++wrong <= 3) {
        ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << picture->getPixel32(x, y) << " for " << expected;
      }
    }
  }
  // Fails the case once if any pixel was wrong, including when more than three were and not all
  // were printed.
  EXPECT_EQ(wrong, 0);
}

// Keeps the 9 x 9 default size. A null chunks callback leaves writePng adding no extra chunks.
PngPicture png(int colorType, int bitDepth, bool interlaced, std::function<std::vector<int>(int, int)> samples,
               std::function<void(png_structp, png_infop)> chunks = nullptr) {
  PngPicture picture;
  picture.colorType = colorType;
  picture.bitDepth = bitDepth;
  picture.interlaced = interlaced;
  picture.samples = std::move(samples);
  picture.chunks = std::move(chunks);
  return picture;
}

}  // namespace

TEST(ImageDecoder, EveryPngLayoutGivesItsStoredColours) {
  const auto grey16 = [](int x, int y) { return std::vector<int>{value(x, y, 0) * 257}; };
  const auto greyAlpha16 = [](int x, int y) { return std::vector<int>{value(x, y, 0) * 257, value(x, y, 3) * 257}; };
  const auto greyAlphaColor = [](int x, int y) {
    const int g = value(x, y, 0);
    return argbOf(value(x, y, 3), g, g, g);
  };
  // The 2-bit samples run from 0 to 3. The expected grey scales them by 85, so 1 becomes 85 and 3
  // becomes 255.
  const auto grey2 = [](int x, int y) { return std::vector<int>{(x + y) % 4}; };
  const auto grey2Color = [](int x, int y) {
    const int g = (x + y) % 4 * 85;
    return argbOf(255, g, g, g);
  };
  // The grey value 7 of an 8-bit grey file marked transparent.
  const auto greyKey = [](int x, int y) { return std::vector<int>{(x + y) % 2 ? 7 : value(x, y, 0)}; };
  // Key pixels are expected as 0 in all four channels, not only in alpha.
  const auto greyKeyColor = [](int x, int y) { return (x + y) % 2 ? 0u : greyColor(x, y); };
  // tRNS for a grey file holds one grey value rather than alphas, so no alpha array is passed.
  const auto keyGrey7 = [](png_structp p, png_infop i) {
    png_color_16 key{};
    key.gray = 7;
    png_set_tRNS(p, i, nullptr, 0, &key);
  };
  const auto linearGamma = [](png_structp p, png_infop i) { png_set_gAMA(p, i, 1.0); };
  // An unusual gamma with unusual primaries. The expected colours are still exactly the stored
  // ones.
  const auto oddColourSpace = [](png_structp p, png_infop i) {
    png_set_gAMA(p, i, 0.8);
    png_set_cHRM(p, i, 0.3127, 0.3290, 0.70, 0.28, 0.20, 0.70, 0.10, 0.05);
  };

  // One pixel: a 16-bit (12, 0, 200), an 8-bit 200 under gamma 1.0.
  const auto onePixel = [](int bitDepth, std::vector<int> samples, std::function<void(png_structp, png_infop)> chunks) {
    // samples is captured by copy, so the single pixel returns those values.
    PngPicture picture = png(
        PNG_COLOR_TYPE_RGB, bitDepth, false, [samples](int, int) { return samples; }, chunks);
    picture.width = picture.height = 1;
    return writePng(picture);
  };

  // The gamma and primaries cases expect the stored values untouched, just as the plain cases do.
  const std::vector<Decoded> cases = {
      {"16-bit (12, 0, 200)", onePixel(16, {12 * 257, 0, 200 * 257}, nullptr), 1, 1,
       [](int, int) { return 0xFF0C00C8u; }},
      {"8-bit 200 under gamma 1.0", onePixel(8, {200, 200, 200}, linearGamma), 1, 1,
       [](int, int) { return 0xFFC8C8C8u; }},
      {"8-bit RGB", writePng(png(PNG_COLOR_TYPE_RGB, 8, false, rgb8)), 9, 9, rgbColor},
      {"8-bit RGBA", writePng(png(PNG_COLOR_TYPE_RGBA, 8, false, rgba8)), 9, 9, rgbaColor},
      {"16-bit RGB", writePng(png(PNG_COLOR_TYPE_RGB, 16, false, rgb16)), 9, 9, rgbColor},
      {"16-bit RGBA", writePng(png(PNG_COLOR_TYPE_RGBA, 16, false, rgba16)), 9, 9, rgbaColor},
      {"16-bit grey", writePng(png(PNG_COLOR_TYPE_GRAY, 16, false, grey16)), 9, 9, greyColor},
      {"16-bit grey and alpha", writePng(png(PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, greyAlpha16)), 9, 9, greyAlphaColor},
      {"16-bit RGB interlaced", writePng(png(PNG_COLOR_TYPE_RGB, 16, true, rgb16)), 9, 9, rgbColor},
      {"16-bit RGBA interlaced", writePng(png(PNG_COLOR_TYPE_RGBA, 16, true, rgba16)), 9, 9, rgbaColor},
      {"8-bit RGBA interlaced", writePng(png(PNG_COLOR_TYPE_RGBA, 8, true, rgba8)), 9, 9, rgbaColor},
      {"2-bit grey", writePng(png(PNG_COLOR_TYPE_GRAY, 2, false, grey2)), 9, 9, grey2Color},
      {"8-bit grey with a transparent grey", writePng(png(PNG_COLOR_TYPE_GRAY, 8, false, greyKey, keyGrey7)), 9, 9,
       greyKeyColor},
      {"4-bit palette with alphas", writePng(png(PNG_COLOR_TYPE_PALETTE, 4, false, paletteIndex, setPalette)), 9, 9,
       paletteColor},
      {"8-bit RGB with gamma 1.0", writePng(png(PNG_COLOR_TYPE_RGB, 8, false, rgb8, linearGamma)), 9, 9, rgbColor},
      {"16-bit RGB with gamma 1.0", writePng(png(PNG_COLOR_TYPE_RGB, 16, false, rgb16, linearGamma)), 9, 9, rgbColor},
      {"8-bit RGBA with gamma 0.8 and other primaries",
       writePng(png(PNG_COLOR_TYPE_RGBA, 8, false, rgba8, oddColourSpace)), 9, 9, rgbaColor},
  };
  // Every case is checked even after one fails, since expectPicture's ASSERTs return only from
  // expectPicture.
  for (const auto& c : cases) expectPicture(c);
}

TEST(ImageDecoder, WarningsStillGiveTheWholePicture) {
  // Two plain pictures that the cases below damage or extend.
  const Bytes rgb = writePng(png(PNG_COLOR_TYPE_RGB, 8, false, rgb8));
  const Bytes grey =
      writePng(png(PNG_COLOR_TYPE_GRAY, 8, false, [](int x, int y) { return std::vector<int>{value(x, y, 0)}; }));
  // The tEXt data: the keyword, a zero byte, then the text.
  const Bytes text{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'};
  Bytes withoutEnd = rgb;
  // IEND has no data, so it is exactly the last 12 bytes: length, type and checksum.
  withoutEnd.resize(rgb.size() - 12);  // the IEND chunk

  const Bytes jpeg = greyJpeg();
  Bytes stray = jpeg;
  const Bytes junk{0x00, 0x11, 0x22};
  // Three bytes that belong to no segment, inserted just before the first 0xDB marker.
  stray.insert(stray.begin() + long(markerAt(jpeg, 0xDB)), junk.begin(), junk.end());
  // Drops the end marker. The two asserts confirm those were its bytes before any case uses
  // noEndMarker.
  const Bytes noEndMarker(jpeg.begin(), jpeg.end() - 2);
  ASSERT_EQ(jpeg[jpeg.size() - 2], 0xFF);
  ASSERT_EQ(jpeg[jpeg.size() - 1], 0xD9);

  // The RGB profile does not fit a grey file. The six raw bytes are no zlib stream, so that
  // profile cannot be decompressed. Both cases still expect every stored pixel.
  const std::vector<Decoded> cases = {
      {"PNG text chunk with a bad checksum", withChunkAfterHeader(rgb, pngChunk("tEXt", text, false)), 9, 9, rgbColor},
      {"grey PNG with an RGB colour profile", withChunkAfterHeader(grey, iccpChunk(zlibCompressed(rgbProfile()))), 9, 9,
       greyColor},
      {"PNG with an unreadable colour profile",
       withChunkAfterHeader(rgb, iccpChunk(Bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06})), 9, 9, rgbColor},
      {"PNG without its end chunk", withoutEnd, 9, 9, rgbColor},
      {"JPEG", jpeg, 16, 8, greyJpegColor},
      {"JPEG with stray bytes before a marker", stray, 16, 8, greyJpegColor},
      {"JPEG without its end marker", noEndMarker, 16, 8, greyJpegColor},
  };
  for (const auto& c : cases) expectPicture(c);
}

TEST(ImageDecoder, FourChannelJpegsBecomeRgb) {
  // Two blocks; Adobe's files store 255 - ink, other files store ink.
  const auto inverted = [](int x, int) {
    // Stored values, each 255 - ink. The first block is (255, 128, 0, 200) and the second is (0,
    // 255, 64, 255).
    return x < 8 ? std::vector<int>{255, 128, 0, 200} : std::vector<int>{0, 255, 64, 255};
  };
  const auto ink = [&inverted](int x, int y) {
    std::vector<int> samples = inverted(x, y);
    // Inverting the inverted values lets a file without the Adobe marker describe the same colours
    // as the one with it.
    for (int& s : samples) s = 255 - s;
    return samples;
  };
  // Each RGB channel is a stored value times stored black over 255. Block one gives 255 * 200 /
  // 255 = 200, 128 * 200 / 255 = 100 and 0, so 0xFFC86400. Block two has black 255 and keeps 0,
  // 255 and 64.
  const auto invertedColor = [](int x, int) { return x < 8 ? 0xFFC86400u : 0xFF00FF40u; };
  // Cyan, magenta and yellow alike in each block, which YCCK keeps exactly.
  const auto greyInverted = [](int x, int) {
    return x < 8 ? std::vector<int>{100, 100, 100, 200} : std::vector<int>{30, 30, 30, 255};
  };
  // By the same rule, 100 * 200 / 255 is 78 (0x4E), and 30 * 255 / 255 stays 30 (0x1E).
  const auto greyInvertedColor = [](int x, int) { return x < 8 ? 0xFF4E4E4Eu : 0xFF1E1E1Eu; };

  // All three files take four-channel CMYK samples. They differ only in the stored colour space,
  // the Adobe marker and the samples.
  const auto fourChannels = [](J_COLOR_SPACE stored, bool adobe, std::function<std::vector<int>(int, int)> samples) {
    JpegPicture picture;
    picture.components = 4;
    picture.input = JCS_CMYK;
    picture.stored = stored;
    picture.adobeMarker = adobe;
    picture.samples = std::move(samples);
    return writeJpeg(picture);
  };
  const std::vector<Decoded> cases = {
      {"CMYK", fourChannels(JCS_CMYK, false, ink), 16, 8, invertedColor},
      {"Adobe CMYK", fourChannels(JCS_CMYK, true, inverted), 16, 8, invertedColor},
      {"Adobe YCCK", fourChannels(JCS_YCCK, true, greyInverted), 16, 8, greyInvertedColor},
  };
  for (const auto& c : cases) expectPicture(c);
}

TEST(ImageDecoder, BytesThatCannotBeReadGiveNothing) {
  const Bytes rgb = writePng(png(PNG_COLOR_TYPE_RGB, 8, false, rgb8));
  Bytes badImageData = rgb;
  // IEND takes the last 12 bytes, so the byte before it is the last checksum byte of the chunk
  // that precedes IEND, the image data.
  badImageData[rgb.size() - 12 - 1] ^= 0xFF;  // the image data chunk's checksum, before IEND
  const Bytes jpeg = greyJpeg();
  JpegPicture busy;
  // 64 x 64 with a value changing at every pixel gives coded data long enough to cut in its
  // middle.
  busy.width = busy.height = 64;
  busy.samples = [](int x, int y) { return std::vector<int>{value(x, y, 0)}; };
  const Bytes busyJpeg = writeJpeg(busy);
  // Cut inside the coded data, with the end marker put back.
  Bytes cutData(busyJpeg.begin(), busyJpeg.begin() + long(markerAt(busyJpeg, 0xDA) + busyJpeg.size()) / 2);
  // The cut falls halfway between the start-of-scan marker and the file's end. With the marker at
  // 600 in a 2000-byte file, 1300 bytes are kept.
  cutData.push_back(0xFF);
  cutData.push_back(0xD9);
  // Keeps everything before the 0xC0 frame header, so the tables remain but no size or scan
  // follows.
  Bytes noImage(jpeg.begin(), jpeg.begin() + long(markerAt(jpeg, 0xC0)));
  noImage.push_back(0xFF);
  noImage.push_back(0xD9);

  // Cutting 20 bytes removes IEND's 12, the image data checksum's 4 and 4 bytes of its data.
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"PNG image data with a bad checksum", badImageData},
      {"PNG cut inside its image data", Bytes(rgb.begin(), rgb.end() - 20)},
      {"JPEG cut inside its coded data", cutData},
      {"JPEG with tables only", noImage},
  };
  for (const auto& [name, bytes] : cases) {
    const auto picture = BitmapData::fromBytes(bytes);
    EXPECT_EQ(picture->width(), 0) << name;
    EXPECT_EQ(picture->height(), 0) << name;
  }
  // The undamaged originals decode to their full width, so the 0 x 0 results come from the damage
  // alone.
  EXPECT_EQ(BitmapData::fromBytes(rgb)->width(), 9);
  EXPECT_EQ(BitmapData::fromBytes(busyJpeg)->width(), 64);
}
