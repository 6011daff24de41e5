// Pictures decoded ahead on the worker thread, those of a folder once a
// file of it is read: what fromBytes gives from them is what a fresh decode
// of the same bytes gives, a new picture every time; only pictures are
// decoded, from the next pass on; the bytes decide (a changed file is
// decoded afresh), and the memory held keeps to the budget, which a picture
// larger than it never enters. A decode ahead that fails is dropped and the
// picture decoded when asked for. Large pictures, which live in memory of
// their own, start clear and keep their pixels.

#include <zlib.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Error.hpp"
#include "platform/core/PassQueue.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "platform/pixels/DecodedPictures.hpp"
#include "platform/pixels/PixelMemory.hpp"
#include "tests/pixels/TestPictures.hpp"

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
      picture.setPixel32(x, y,
                         alpha << 24 | uint32_t((x * 7 + seed) % 256) << 16 | uint32_t((y * 5) % 256) << 8 |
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
  for (int y = 0; y < picture.height(); ++y)
    std::memcpy(&words[size_t(y) * picture.width()], data + size_t(y) * stride, size_t(picture.width()) * 4);
  return words;
}

void expectSamePicture(const BitmapData& got, const BitmapData& fresh) {
  ASSERT_EQ(got.width(), fresh.width());
  ASSERT_EQ(got.height(), fresh.height());
  EXPECT_EQ(got.transparent(), fresh.transparent());
  EXPECT_EQ(got.version(), fresh.version());
  EXPECT_TRUE(pixelsOf(got) == pixelsOf(fresh));
}

void settle() {
  ASSERT_TRUE(DecodedPictures::waitUntilIdle(std::chrono::steady_clock::now() + std::chrono::seconds(30)));
}

// The next pass's deliveries, then whatever they gave the worker.
void nextPass() {
  platform::PassQueue::beginPass();
  platform::PassQueue::deliver();
  settle();
}

size_t pixelBytes(int width, int height) { return size_t(width) * height * 4; }

// A PNG that is all header: its size, and image data that holds nothing.
Bytes pngHeaderOnly(uint32_t width, uint32_t height) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto chunk = [&png](const char* type, const Bytes& data) {
    const auto u32 = [&png](uint32_t v) {
      for (int shift = 24; shift >= 0; shift -= 8) png.push_back(uint8_t(v >> shift));
    };
    u32(uint32_t(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    u32(uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
  };
  Bytes header;
  for (uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(uint8_t(v >> shift));
  }
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
  chunk("IHDR", header);
  chunk("IDAT", {});
  chunk("IEND", {});
  return png;
}

class DecodedPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::PassQueue::clear();
    DecodedPictures::clear();
    folder_ = std::filesystem::temp_directory_path() /
              ("zarvo-ahead-" + std::to_string(std::random_device{}()) + "-" + std::to_string(::getpid()));
    // The working folder is a folder of its own, with room beside it.
    std::filesystem::create_directories(folder_ / "game");
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_ / "game");
  }
  void TearDown() override {
    DecodedPictures::clear();
    DecodedPictures::setDecoder(nullptr);
    DecodedPictures::setBudget(48u << 20);
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Writes the file at the path relative to the working folder (folders made
  // as needed) and gives that path.
  std::string write(const std::string& name, const Bytes& bytes) {
    const std::filesystem::path path(name);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return name;
  }

  std::filesystem::path folder_, previous_;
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

TEST_F(DecodedPicturesTest, AStageSizePictureDecodedAheadHasTheMemoryOfItsCanvasMadeAhead) {
  // The game shows a picture by drawing it into a new canvas of its size:
  // that canvas takes memory made on the worker, not fresh pages.
  const std::string path = write("back.png", pictureBytes(800, 600, 4));
  platform::PixelMemory::releaseKept();  // what making the file freed
  DecodedPictures::decodeFolderAhead(path);
  nextPass();
  EXPECT_EQ(platform::PixelMemory::keptBytes(), pixelBytes(800, 600));
  const BitmapData canvas(800, 600, true, 0x00FFFFFF);
  EXPECT_EQ(platform::PixelMemory::keptBytes(), 0u);
  EXPECT_EQ(canvas.getPixel32(799, 599), 0u);
  platform::PixelMemory::releaseKept();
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

TEST_F(DecodedPicturesTest, AFailingDecodeAheadIsDroppedAndThePictureIsDecodedWhenAsked) {
  const Bytes a = pictureBytes(20, 10, 1), b = pictureBytes(12, 14, 2);
  const auto freshA = BitmapData::fromBytes(a), freshB = BitmapData::fromBytes(b);
  const std::string first = write("a.png", a);
  write("b.png", b);
  // The worker's decodes fail; the game's give the pictures.
  std::atomic<int> aheadCalls = 0;
  const std::thread::id game = std::this_thread::get_id();
  DecodedPictures::setDecoder([&](const Bytes& bytes) -> std::shared_ptr<BitmapData> {
    if (std::this_thread::get_id() == game) return (bytes == a ? freshA : freshB)->clone();
    ++aheadCalls;
    throw platform::Error("Cannot make a picture of 20 x 10 pixels: out of memory");
  });
  DecodedPictures::decodeFolderAhead(first);
  nextPass();
  EXPECT_EQ(aheadCalls, 2);
  EXPECT_EQ(DecodedPictures::heldBytes(), 0u);
  EXPECT_TRUE(pixelsOf(*BitmapData::fromBytes(a)) == pixelsOf(*freshA));
  EXPECT_TRUE(pixelsOf(*BitmapData::fromBytes(b)) == pixelsOf(*freshB));
}

TEST_F(DecodedPicturesTest, APictureWaitedForWhileItsDecodeAheadFailsIsDecodedByTheOneWaiting) {
  const Bytes a = pictureBytes(20, 10, 1);
  const auto fresh = BitmapData::fromBytes(a);
  const std::string path = write("a.png", a);
  std::atomic<bool> started = false;
  const std::thread::id game = std::this_thread::get_id();
  DecodedPictures::setDecoder([&](const Bytes&) -> std::shared_ptr<BitmapData> {
    if (std::this_thread::get_id() == game) return fresh->clone();
    // Fails only once the game waits for it.
    started = true;
    while (DecodedPictures::takersWaiting() == 0) std::this_thread::yield();
    throw platform::Error("Cannot make a picture of 20 x 10 pixels: out of memory");
  });
  DecodedPictures::decodeFolderAhead(path);
  platform::PassQueue::beginPass();
  platform::PassQueue::deliver();
  while (!started) std::this_thread::yield();
  const auto got = BitmapData::fromBytes(a);
  ASSERT_NE(got, nullptr);
  EXPECT_TRUE(pixelsOf(*got) == pixelsOf(*fresh));
  settle();
  EXPECT_EQ(DecodedPictures::heldBytes(), 0u);
}

TEST_F(DecodedPicturesTest, ADecodeThatFailsWhenTheGameAsksReachesTheGame) {
  DecodedPictures::setDecoder([](const Bytes&) -> std::shared_ptr<BitmapData> {
    throw platform::Error("Cannot make a picture of 20 x 10 pixels: out of memory");
  });
  EXPECT_THROW(BitmapData::fromBytes(pictureBytes(20, 10, 1)), platform::Error);
}

struct BudgetCase {
  const char* name;
  bool jpeg;
  int width, height;
  bool decodedAhead;
};

void PrintTo(const BudgetCase& c, std::ostream* out) { *out << c.name; }

class PicturesOverTheBudget : public DecodedPicturesTest, public ::testing::WithParamInterface<BudgetCase> {};

// The budget is that of a 40 x 30 picture: one of its size is decoded ahead,
// one a row larger is not, whatever else the budget holds.
TEST_P(PicturesOverTheBudget, AreNotDecodedAhead) {
  const BudgetCase& c = GetParam();
  DecodedPictures::setBudget(pixelBytes(40, 30));
  const Bytes bytes =
      c.jpeg
          ? testpictures::writeJpeg(
                {.width = c.width, .height = c.height, .samples = [](int x, int y) { return std::vector<int>{x + y}; }})
          : pictureBytes(c.width, c.height, 5);
  const std::string path = write("a.pdat", bytes);
  DecodedPictures::decodeFolderAhead(path);
  nextPass();
  EXPECT_EQ(DecodedPictures::heldBytes(), c.decodedAhead ? pixelBytes(c.width, c.height) : 0u);
  const auto picture = BitmapData::fromBytes(bytes);
  EXPECT_EQ(picture->width(), c.width);
  EXPECT_EQ(picture->height(), c.height);
  // Taken, a picture is decoded ahead again only if it fits.
  settle();
  EXPECT_EQ(DecodedPictures::heldBytes(), c.decodedAhead ? pixelBytes(c.width, c.height) : 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PicturesOverTheBudget,
                         ::testing::Values(BudgetCase{"pngOfTheBudget", false, 40, 30, true},
                                           BudgetCase{"pngARowOver", false, 40, 31, false},
                                           BudgetCase{"pngAColumnOver", false, 41, 30, false},
                                           BudgetCase{"jpegOfTheBudget", true, 30, 40, true},
                                           BudgetCase{"jpegARowOver", true, 30, 41, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DecodedPicturesTest, AHugePictureIsNeverHandedToTheDecoderAhead) {
  std::atomic<int> aheadCalls = 0;
  const std::thread::id game = std::this_thread::get_id();
  DecodedPictures::setDecoder([&](const Bytes&) -> std::shared_ptr<BitmapData> {
    if (std::this_thread::get_id() != game) ++aheadCalls;
    return std::make_shared<BitmapData>(1, 1, true, 0);
  });
  // 16384 x 4096 pixels take 256 MiB, far over the budget of 48 MiB.
  const std::string path = write("huge.pdat", pngHeaderOnly(16384, 4096));
  write("small.pdat", pictureBytes(4, 4, 1));
  DecodedPictures::decodeFolderAhead(path);
  nextPass();
  EXPECT_EQ(aheadCalls, 1);
  EXPECT_EQ(DecodedPictures::heldBytes(), pixelBytes(1, 1));
}

struct FolderCase {
  const char* name;
  std::string file;  // from the working folder; "<outside>" stands for the absolute folder beside it
  bool decodedAhead;
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class FoldersLookedThrough : public DecodedPicturesTest, public ::testing::WithParamInterface<FolderCase> {};

// Only folders inside the working folder are decoded ahead, whatever name
// leads to one.
TEST_P(FoldersLookedThrough, AreTheWorkingFoldersOwn) {
  std::string file = GetParam().file;
  if (const auto at = file.find("<outside>"); at != std::string::npos) {
    file.replace(at, 9, (folder_ / "outside").generic_string());
  }
  const Bytes picture = pictureBytes(8, 6, 4);
  for (const char* place : {"sub/a.png", "../outside/a.png"}) write(place, picture);
  std::filesystem::create_directory("other");
  DecodedPictures::decodeFolderAhead(file);
  nextPass();
  EXPECT_EQ(DecodedPictures::heldBytes(), GetParam().decodedAhead ? pixelBytes(8, 6) : 0u);
}

INSTANTIATE_TEST_SUITE_P(Names, FoldersLookedThrough,
                         ::testing::Values(FolderCase{"subfolder", "sub/a.png", true},
                                           FolderCase{"throughAnotherFolder", "other/../sub/a.png", true},
                                           FolderCase{"outOfTheWorkingFolder", "../outside/a.png", false},
                                           FolderCase{"outAndBackIn", "../game/sub/a.png", false},
                                           FolderCase{"deepThenOut", "sub/../../outside/a.png", false},
                                           FolderCase{"absolute", "<outside>/a.png", false}),
                         [](const auto& info) { return std::string(info.param.name); });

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

TEST(PixelMemory, FreedMemoryIsGivenAgainZeroedToTheNextOfItsSizeOnly) {
  // A scene's new stage-size canvas takes the pages the last one freed,
  // cleared, rather than fresh pages from the system.
  platform::PixelMemory::releaseKept();
  const size_t bytes = 800 * 600 * 4;
  auto* first = static_cast<unsigned char*>(platform::PixelMemory::allocate(bytes));
  ASSERT_NE(first, nullptr);
  std::memset(first, 0xAB, bytes);
  platform::PixelMemory::release(first, bytes);
  EXPECT_EQ(platform::PixelMemory::keptBytes(), bytes);

  auto* other = platform::PixelMemory::allocate(bytes + 4);
  EXPECT_NE(other, static_cast<void*>(first)) << "another size takes memory of its own";
  auto* again = static_cast<unsigned char*>(platform::PixelMemory::allocate(bytes));
  EXPECT_EQ(again, first);
  EXPECT_EQ(platform::PixelMemory::keptBytes(), 0u);
  size_t nonZero = 0;
  for (size_t i = 0; i < bytes; ++i) nonZero += again[i] != 0;
  EXPECT_EQ(nonZero, 0u);
  platform::PixelMemory::release(again, bytes);
  platform::PixelMemory::release(other, bytes + 4);
  platform::PixelMemory::releaseKept();
}

TEST(PixelMemory, WhatIsKeptStaysSmall) {
  platform::PixelMemory::releaseKept();
  // A picture far larger than a frame goes straight back to the system.
  const size_t huge = size_t(64) << 20;
  platform::PixelMemory::release(platform::PixelMemory::allocate(huge), huge);
  EXPECT_EQ(platform::PixelMemory::keptBytes(), 0u);
  // Many freed frames keep only a few.
  const size_t frame = 1920 * 1080 * 4;
  std::vector<void*> frames;
  for (int i = 0; i < 10; ++i) frames.push_back(platform::PixelMemory::allocate(frame));
  for (void* memory : frames) platform::PixelMemory::release(memory, frame);
  EXPECT_GT(platform::PixelMemory::keptBytes(), 0u);
  EXPECT_LE(platform::PixelMemory::keptBytes(), size_t(32) << 20);
  platform::PixelMemory::releaseKept();
  EXPECT_EQ(platform::PixelMemory::keptBytes(), 0u);
}

TEST(PixelMemory, LargePicturesStartClearOrFilledAndKeepWhatIsWritten) {
  struct Case {
    int width, height;
    bool transparent;
    uint32_t fill, expected;
  };
  // 512 x 512 is exactly the size that takes large memory; 511 x 512 not.
  for (const Case& c :
       {Case{512, 512, true, 0, 0}, Case{511, 512, true, 0, 0}, Case{1920, 1080, true, 0x00FFFFFF, 0},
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
