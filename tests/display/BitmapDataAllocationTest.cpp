// A picture whose pixels cannot be had ends in an Error that names its size
// (the program's main shows it in the error box and exits), never in a
// crash. Each case runs in a child process whose address space is cut to a
// little more than it already uses.

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
// jpeglib.h needs FILE from <cstdio> before it.
#include <jpeglib.h>
#include <zlib.h>

#include "platform/core/Error.hpp"
#include "platform/display/BitmapData.hpp"

using platform::BitmapData;
using platform::Bytes;

// Sanitizers reserve terabytes of address space, so no limit fits them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZARVO_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ZARVO_UNDER_SANITIZER 1
#endif
#endif

namespace {

// Leaves 64 MB of address space beyond what the process holds now: far less
// than the 256 MB of a 16384 x 4096 picture.
void limitAddressSpace() {
  std::ifstream statm("/proc/self/statm");
  unsigned long long pages = 0;
  statm >> pages;
  const rlim_t limit = rlim_t(pages) * 4096 + (64ull << 20);
  const rlimit cut{limit, limit};
  if (setrlimit(RLIMIT_AS, &cut) != 0) std::_Exit(5);
}

[[noreturn]] void makeWithLittleMemory(const std::function<void()>& make) {
  limitAddressSpace();
  try {
    make();
  } catch (const platform::Error& error) {
    std::fprintf(stderr, "Error: %s\n", error.what());
    std::_Exit(3);
  } catch (const std::exception& other) {
    std::fprintf(stderr, "not an Error: %s\n", other.what());
    std::_Exit(4);
  }
  std::_Exit(0);
}

void put32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (24 - 8 * i));
}

// A small PNG whose header says 16384 x 4096, its checksum made to fit.
Bytes pngClaimingTheSize() {
  Bytes png = BitmapData(4, 4, true, 0xFF336699).encodePng();
  put32(png, 16, 16384);
  put32(png, 20, 4096);
  put32(png, 29, uint32_t(crc32(0, png.data() + 12, 17)));
  return png;
}

// A small grey JPEG whose frame header says 16384 x 4096.
Bytes jpegClaimingTheSize() {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = 16;
  info.image_height = 16;
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(16, 0x80);
  while (info.next_scanline < info.image_height) {
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  Bytes jpeg(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  free(buffer);
  for (size_t i = 2; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // length, precision, height, width
      jpeg[i + 5] = 0x10;
      jpeg[i + 6] = 0x00;
      jpeg[i + 7] = 0x40;
      jpeg[i + 8] = 0x00;
      break;
    }
  }
  return jpeg;
}

}  // namespace

TEST(BitmapDataAllocation, APictureWithoutMemoryIsAnErrorNamingItsSize) {
#ifdef ZARVO_UNDER_SANITIZER
  GTEST_SKIP() << "an address-space limit does not work under sanitizers";
#endif
  const Bytes png = pngClaimingTheSize();
  const Bytes jpeg = jpegClaimingTheSize();
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"new picture", [] { BitmapData picture(16384, 4096); }},
      {"decoded PNG", [&png] { BitmapData::fromBytes(png); }},
      {"decoded JPEG", [&jpeg] { BitmapData::fromBytes(jpeg); }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EXIT(makeWithLittleMemory(make), ::testing::ExitedWithCode(3),
                "^Error: Cannot make a picture of 16384 x 4096 pixels: out of memory\n$");
  }
}
