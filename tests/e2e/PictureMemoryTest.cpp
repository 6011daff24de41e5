// A game that asks for more pictures than memory holds ends through the
// error box, with the message naming the picture that could not be made,
// and the exit code of an error; never through a signal. A picture the game
// never asks for takes none of its memory.

#include <zlib.h>

#include <regex>
#include <string>

#include "PlayFixture.hpp"
#include "platform/core/Bytes.hpp"
#include "tests/support/MemoryLimitedRun.hpp"

namespace {

using e2e::PlayTest;

// A black PNG of the size, one bit a pixel, made without holding its pixels:
// small as a file, 256 MiB once decoded at 16384 x 4096.
platform::Bytes blackPng(std::uint32_t width, std::uint32_t height) {
  platform::Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto u32 = [](platform::Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
  };
  const auto chunk = [&](const char* type, const platform::Bytes& data) {
    u32(png, std::uint32_t(data.size()));
    platform::Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    u32(png, std::uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
  };
  platform::Bytes header;
  u32(header, width);
  u32(header, height);
  header.insert(header.end(), {1, 0, 0, 0, 0});  // 1-bit grey
  chunk("IHDR", header);
  // Each row: filter byte 0 and width / 8 zero bytes.
  const platform::Bytes rows(std::size_t(height) * (width / 8 + 1), 0);
  uLongf packedSize = compressBound(uLong(rows.size()));
  platform::Bytes packed(packedSize);
  EXPECT_EQ(compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), 9), Z_OK);
  packed.resize(packedSize);
  chunk("IDAT", packed);
  chunk("IEND", {});
  return png;
}

class PictureMemoryTest : public PlayTest {};

TEST_F(PictureMemoryTest, PicturesBeyondMemoryEndInTheErrorBoxNotInACrash) {
  if (const std::string missing = testsystem::memoryLimitedRunMissing(); !missing.empty()) GTEST_SKIP() << missing;
  // The largest stage and event picture the game takes: the stage button's
  // hit area, the background, the falling decoration and the two event
  // pictures are each 256 MB, more than memory holds.
  const std::string information = R"({"width": 16384, "height": 4096, "image_x": 0, "image_y": 0,
    "image_width": 16384, "image_height": 4096, "text_x": 40, "text_y": 431, "text_width": 720, "text_height": 140})";
  content::MinimalGame setup;
  setup.information = information;
  content::WorkingFolder folder(game());
  content::writeMinimalGame(folder, setup);

  // A 1 GB address space makes the first failure come quickly.
  const testsystem::LimitedRun run =
      testsystem::runWithMemoryLimit(1'000'000ull << 10, ZARVO_PLAY, {"--passes", "60"}, game(), dir());
  ASSERT_LT(run.code, 1000) << "ended by a signal or not started: " << run.code << "\n" << run.err;
  EXPECT_EQ(run.code, 255) << run.err;
  EXPECT_TRUE(
      std::regex_search(run.err, std::regex("^Cannot make a picture of [0-9]+ x [0-9]+ pixels: out of memory\n$")))
      << run.err;
}

TEST_F(PictureMemoryTest, AnUnusedHugePictureBesideTheGamesOnesTakesNoneOfItsMemory) {
  if (const std::string missing = testsystem::memoryLimitedRunMissing(); !missing.empty()) GTEST_SKIP() << missing;
  content::WorkingFolder folder(game());
  content::writeMinimalGame(folder);
  // First by name, so that the pictures of its folder decoded ahead (once
  // the game has read one of them) begin with it.
  folder.picture("data/img/0/a_unused.pdat", blackPng(16384, 4096));

  // The game plays in a small part of 300 MB of address space; the unused
  // picture alone would take 256 MiB of it. The passes leave the pictures
  // decoded ahead time to reach it.
  const testsystem::LimitedRun run =
      testsystem::runWithMemoryLimit(300'000ull << 10, ZARVO_PLAY, {"--passes", "3000"}, game(), dir());
  ASSERT_LT(run.code, 1000) << "ended by a signal or not started: " << run.code << "\n" << run.err;
  EXPECT_EQ(run.code, 0) << run.err;
  e2e::PlayResult result;
  result.out = run.out;
  EXPECT_TRUE(result.traced("[SecneLoading_ok]")) << result.out;
}

}  // namespace
