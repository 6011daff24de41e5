#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "tests/support/TestSystem.hpp"

#include "platform/core/Bytes.hpp"

TEST(ReadFileBytes, GivesTheWholeFileOrNothing) {
  const auto folder = std::filesystem::temp_directory_path() / ("zarvo-bytes-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto path = folder / "picture.pdat";
  {
    std::ofstream out(path, std::ios::binary);
    out.write("\x89PNG\0\r\n", 7);
  }
  const auto bytes = platform::readFileBytes(path.string());
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, (platform::Bytes{0x89, 'P', 'N', 'G', 0, '\r', '\n'}));
  { std::ofstream empty(folder / "empty"); }
  EXPECT_EQ(platform::readFileBytes((folder / "empty").string()), platform::Bytes{});
  EXPECT_EQ(platform::readFileBytes((folder / "missing").string()), std::nullopt);
  EXPECT_EQ(platform::readFileBytes(folder.string()), std::nullopt);  // a folder is no file
  std::filesystem::remove_all(folder);
}

// Paths are UTF-8: a working folder under any name, spaces and Japanese
// included, reads the same (on Windows through the wide file calls).
TEST(ReadFileBytes, ReadsUnderAFolderNamedInAnyLanguage) {
  const auto folder = std::filesystem::temp_directory_path() / std::filesystem::path(u8"zarvo bytes ゲーム") /
                      std::to_string(testsystem::processId());
  std::filesystem::create_directories(folder);
  const auto path = folder / std::filesystem::path(u8"絵 1.pdat");
  {
    std::ofstream out(path, std::ios::binary);
    out.write("\xff\xd8\x00\x01", 4);
  }
  const std::u8string utf8 = path.u8string();
  const auto bytes = platform::readFileBytes(std::string(utf8.begin(), utf8.end()));
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, (platform::Bytes{0xff, 0xd8, 0x00, 0x01}));
  std::filesystem::remove_all(folder.parent_path());
}

// A file larger than one read comes whole and in order.
TEST(ReadFileBytes, ReadsAFileOfManyChunks) {
  const auto folder = testsystem::makeTemporaryFolder("zarvo-bytes-large-");
  platform::Bytes written(200 * 1024 + 17);
  for (std::size_t i = 0; i < written.size(); ++i) written[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  {
    std::ofstream out(folder / "large.bin", std::ios::binary);
    out.write(reinterpret_cast<const char*>(written.data()), static_cast<std::streamsize>(written.size()));
  }
  EXPECT_EQ(platform::readFileBytes((folder / "large.bin").string()), written);
  std::filesystem::remove_all(folder);
}

// A named pipe in place of a file is no file: it is not waited on.
TEST(ReadFileBytes, ANamedPipeGivesNothingAtOnce) {
  const auto folder = testsystem::makeTemporaryFolder("zarvo-bytes-pipe-");
  if (!testsystem::makeNamedPipe(folder / "pipe.pdat")) GTEST_SKIP() << "no named pipes on this system";
  EXPECT_EQ(platform::readFileBytes((folder / "pipe.pdat").string()), std::nullopt);
  std::filesystem::remove_all(folder);
}
