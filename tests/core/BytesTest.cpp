#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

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
