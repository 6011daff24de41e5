// Pictures decoded ahead on the worker thread, those of a folder once a
// file of it is read: what fromBytes gives from them is what a fresh decode
// of the same bytes gives, a new picture every time; only pictures are
// decoded, from the next pass on; the bytes decide (a changed file is
// decoded afresh), and the memory held keeps to the budget. Large pictures,
// which live in memory of their own, start clear and keep their pixels.

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/PassQueue.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/DecodedPictures.hpp"
#include "platform/display/PixelMemory.hpp"

using platform::BitmapData;
using platform::Bytes;
using platform::DecodedPictures;

namespace {

// A picture whose every pixel differs from its neighbours, half of it
// translucent, as PNG bytes.
Bytes pictureBytes(int width, int height, int seed) {
  BitmapData picture(width, height, true, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t alpha = x < width / 2 ? 0xFF : uint32_t(40 + (x + y + seed) % 200);
      picture.setPixel32(x, y, alpha << 24 | uint32_t((x * 7 + seed) % 256) << 16 | uint32_t((y * 5) % 256) << 8 |
                                   uint32_t((x + y * 3 + seed) % 256));
    }
  }
  return picture.encodePng();
}

// Every stored word, row by row.
std::vector<uint32_t> pixelsOf(const BitmapData& picture) {
  cairo_surface_t* surface = picture.surface();
  cairo_surface_flush(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<uint32_t> words(size_t(picture.width()) * picture.height());
  for (int y = 0; y < picture.height(); ++y) std::memcpy(&words[size_t(y) * picture.width()], data + size_t(y) * stride, size_t(picture.width()) * 4);
  return words;
}

void expectSamePicture(const BitmapData& got, const BitmapData& fresh) {
  ASSERT_EQ(got.width(), fresh.width());
  ASSERT_EQ(got.height(), fresh.height());
  EXPECT_EQ(got.transparent(), fresh.transparent());
  EXPECT_EQ(got.version(), fresh.version());
  EXPECT_TRUE(pixelsOf(got) == pixelsOf(fresh));
}

void settle() { ASSERT_TRUE(DecodedPictures::waitUntilIdle(std::chrono::steady_clock::now() + std::chrono::seconds(30))); }

// The next pass's deliveries, then whatever they gave the worker.
void nextPass() {
  platform::PassQueue::beginPass();
  platform::PassQueue::deliver();
  settle();
}

size_t pixelBytes(int width, int height) { return size_t(width) * height * 4; }

class DecodedPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::PassQueue::clear();
    DecodedPictures::clear();
    folder_ = std::filesystem::temp_directory_path() /
              ("zarvo-ahead-" + std::to_string(std::random_device{}()) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    DecodedPictures::clear();
    DecodedPictures::setBudget(48u << 20);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::string write(const std::string& name, const Bytes& bytes) {
    const auto path = folder_ / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
  }

  std::filesystem::path folder_;
};

TEST_F(DecodedPicturesTest, AFolderIsDecodedAheadOnceAndEachPictureTakenIsAFreshDecodeOfItsOwn) {
  const Bytes opaque = pictureBytes(64, 48, 1), translucent = pictureBytes(30, 70, 2);
  const auto freshOpaque = BitmapData::fromBytes(opaque), freshTranslucent = BitmapData::fromBytes(translucent);
  const std::string first = write("a.pdat", opaque);
  write("b.png", translucent);
  write("notes.txt", Bytes{'h', 'i'});
  write("font.ttf", Bytes{0x00, 0x01, 0x00, 0x00, 0x00, 0x10});
  write("empty.pdat", Bytes{});

  DecodedPictures::decodeFolderAhead(first);
  settle();
  EXPECT_EQ(DecodedPictures::heldBytes(), 0u);
  nextPass();
  EXPECT_EQ(DecodedPictures::heldBytes(), pixelBytes(64, 48) + pixelBytes(30, 70));

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const auto a = BitmapData::fromBytes(opaque);
    const auto b = BitmapData::fromBytes(translucent);
    expectSamePicture(*a, *freshOpaque);
    expectSamePicture(*b, *freshTranslucent);
    // A picture taken is decoded again for the next time (at once, on the
    // worker, so what is held right now depends on its pace).
    settle();
    EXPECT_NE(a, BitmapData::fromBytes(opaque));
    settle();
    EXPECT_EQ(DecodedPictures::heldBytes(), pixelBytes(64, 48) + pixelBytes(30, 70));
  }

  // The folder is not read again: a picture added later is not decoded
  // ahead, and is still decoded when asked for.
  const Bytes later = pictureBytes(10, 10, 3);
  write("c.png", later);
  DecodedPictures::decodeFolderAhead(first);
  nextPass();
  EXPECT_EQ(DecodedPictures::heldBytes(), pixelBytes(64, 48) + pixelBytes(30, 70));
  EXPECT_EQ(BitmapData::fromBytes(later)->width(), 10);
}

TEST_F(DecodedPicturesTest, TheBytesDecideSoAChangedFileGivesItsNewPicture) {
  const std::string path = write("a.pdat", pictureBytes(40, 40, 1));
  DecodedPictures::decodeFolderAhead(path);
  nextPass();
  const Bytes changed = pictureBytes(40, 40, 9);
  const auto fresh = BitmapData::fromBytes(changed);
  write("a.pdat", changed);
  expectSamePicture(*BitmapData::fromBytes(changed), *fresh);
  // What was decoded ahead is still there for the old bytes.
  EXPECT_EQ(DecodedPictures::heldBytes(), pixelBytes(40, 40));
}

TEST_F(DecodedPicturesTest, TheBudgetKeepsTheFolderDecodeShortAndDropsTheLeastRecentlyUsed) {
  DecodedPictures::setBudget(2 * pixelBytes(32, 32));
  std::vector<Bytes> pictures;
  std::vector<std::string> paths;
  for (int i = 0; i < 3; ++i) {
    pictures.push_back(pictureBytes(32, 32, 10 + i));
    paths.push_back(write(std::string(1, char('a' + i)) + ".png", pictures.back()));
  }
  DecodedPictures::decodeFolderAhead(paths[0]);
  nextPass();
  // a and b fill the budget; c is not decoded.
  EXPECT_EQ(DecodedPictures::heldBytes(), 2 * pixelBytes(32, 32));
  EXPECT_EQ(BitmapData::fromBytes(pictures[2])->width(), 32);
  EXPECT_EQ(DecodedPictures::heldBytes(), 2 * pixelBytes(32, 32));

  // Taking b decodes it again; a, used least recently, makes room for it
  // when the budget shrinks to one picture.
  DecodedPictures::setBudget(pixelBytes(32, 32) + 1);
  EXPECT_EQ(DecodedPictures::heldBytes(), pixelBytes(32, 32));
  EXPECT_EQ(BitmapData::fromBytes(pictures[1])->width(), 32);
  settle();
  EXPECT_EQ(DecodedPictures::heldBytes(), pixelBytes(32, 32));
  expectSamePicture(*BitmapData::fromBytes(pictures[0]), *BitmapData::fromBytes(pictures[0]));
  EXPECT_EQ(DecodedPictures::heldBytes(), pixelBytes(32, 32));
}

TEST(PixelMemory, LargeMemoryStartsAsZerosAndIsAllUsable) {
  const size_t bytes = platform::PixelMemory::largeBytes + 12345;
  auto* memory = static_cast<unsigned char*>(platform::PixelMemory::allocate(bytes));
  ASSERT_NE(memory, nullptr);
  size_t nonZero = 0;
  for (size_t i = 0; i < bytes; ++i) nonZero += memory[i] != 0;
  EXPECT_EQ(nonZero, 0u);
  std::memset(memory, 0xAB, bytes);
  EXPECT_EQ(memory[bytes - 1], 0xAB);
  platform::PixelMemory::release(memory, bytes);
}

TEST(PixelMemory, LargePicturesStartClearOrFilledAndKeepWhatIsWritten) {
  struct Case {
    int width, height;
    bool transparent;
    uint32_t fill, expected;
  };
  // 512 x 512 is exactly the size that takes large memory; 511 x 512 not.
  for (const Case& c : {Case{512, 512, true, 0, 0}, Case{511, 512, true, 0, 0}, Case{1920, 1080, true, 0x00FFFFFF, 0},
                        Case{1500, 1000, false, 0x00123456, 0xFF123456}, Case{800, 600, true, 0x80FF0000, 0x80FF0000}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    BitmapData picture(c.width, c.height, c.transparent, c.fill);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{c.width - 1, 0}, std::pair{c.width / 2, c.height / 2},
                               std::pair{c.width - 1, c.height - 1}}) {
      EXPECT_EQ(picture.getPixel32(x, y), c.expected);
    }
    picture.setPixel32(c.width - 1, c.height - 1, 0xFF0A0B0C);
    const auto copy = picture.clone();
    EXPECT_EQ(copy->getPixel32(c.width - 1, c.height - 1), 0xFF0A0B0Cu);
    EXPECT_EQ(copy->getPixel32(0, 0), c.expected);
  }
}

}  // namespace
