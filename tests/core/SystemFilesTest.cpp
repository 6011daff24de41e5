// Whole-file reads refuse what is not a regular file at once (a named pipe
// would otherwise be waited on for ever) and a file larger than its kind may
// be before anything is read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/SystemFiles.hpp"
#include "tests/support/TestSystem.hpp"

namespace {

using platform::FileKind;

// Each Stand is what the path handed to readFileOfKind turns out to be. Missing creates nothing at
// all.
enum class Stand { NamedPipe, Folder, Device, OneByteOverTheLimit, AtTheLimit, Missing };

// One refusal case: the kind whose size limit applies, what stands at the path, and the exact
// refusal text expected.
struct RefusalCase {
  const char* name;
  FileKind kind;
  Stand stand;
  const char* refusal;  // "" when the file reads or is plainly missing
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// Each case gets its own temporary folder. It is removed afterwards with errors ignored, so a
// failed cleanup does not fail the test.
class FileRefusalTest : public ::testing::TestWithParam<RefusalCase> {
 protected:
  void SetUp() override { folder_ = testsystem::makeTemporaryFolder("zarvo-files-"); }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // The path standing in for the game's file.
  std::filesystem::path make(Stand stand, FileKind kind) {
    // Every stand except Device uses this one name inside the case's own folder.
    const auto path = folder_ / "file";
    switch (stand) {
      case Stand::NamedPipe:
        // An empty path tells the test to skip, which is what happens on systems without named
        // pipes.
        if (!testsystem::makeNamedPipe(path)) return {};
        break;
      case Stand::Folder:
        std::filesystem::create_directories(path);
        break;
      case Stand::Device:
        // A device is taken from the system itself. Reading /dev/zero never reaches an end, so
        // only a refusal before any read keeps the test from hanging. Where there is no /dev/zero,
        // the empty path makes the test skip.
        return std::filesystem::exists("/dev/zero") ? "/dev/zero" : "";
      case Stand::OneByteOverTheLimit:
      case Stand::AtTheLimit: {
        {
          // One x byte is written first, so the start of the file can be checked after it is
          // grown.
          std::ofstream(path, std::ios::binary) << 'x';
        }
        // Sparse: no disk is used, and an over-size file is never read.
        const auto limit = platform::fileSizeLimit(kind);
        // At the limit the file is exactly fileSizeLimit(kind) bytes and must be read. One byte
        // more must be refused.
        std::filesystem::resize_file(path, stand == Stand::AtTheLimit ? limit : limit + 1);
        break;
      }
      case Stand::Missing:
        break;
    }
    return path;
  }

  std::filesystem::path folder_;
};

TEST_P(FileRefusalTest, RefusesWithoutReading) {
  const RefusalCase& c = GetParam();
  const auto path = make(c.stand, c.kind);
  if (path.empty()) GTEST_SKIP() << "this system has no such file";
  // The result carries a refusal text and optional bytes. A refused path leaves the bytes empty,
  // and a missing file also leaves them empty but with an empty refusal.
  const auto read = platform::readFileOfKind(path.string(), c.kind);
  EXPECT_EQ(read.refusal, c.refusal);
  // Only the at-the-limit case reads. All limit bytes come back, starting with the x written
  // first.
  if (c.stand == Stand::AtTheLimit) {
    ASSERT_TRUE(read.bytes);
    EXPECT_EQ(read.bytes->size(), platform::fileSizeLimit(c.kind));
    EXPECT_EQ(read.bytes->front(), 'x');
  } else {
    EXPECT_FALSE(read.bytes);
  }
}

// The refusal shared by pipes, folders and devices.
const char* const notRegular = "not a regular file";

// Over-limit texts name the size in MiB and the kind, and of these kinds only Text has 64 MiB.
// TextMissing shows that a missing file is not refused, just left unread.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FileRefusalTest,
    ::testing::Values(RefusalCase{"PictureNamedPipe", FileKind::Picture, Stand::NamedPipe, notRegular},
                      RefusalCase{"SoundNamedPipe", FileKind::Sound, Stand::NamedPipe, notRegular},
                      RefusalCase{"TextNamedPipe", FileKind::Text, Stand::NamedPipe, notRegular},
                      RefusalCase{"BundleNamedPipe", FileKind::Bundle, Stand::NamedPipe, notRegular},
                      RefusalCase{"FontNamedPipe", FileKind::Font, Stand::NamedPipe, notRegular},
                      RefusalCase{"TextFolder", FileKind::Text, Stand::Folder, notRegular},
                      RefusalCase{"PictureDevice", FileKind::Picture, Stand::Device, notRegular},
                      RefusalCase{"PictureOverTheLimit", FileKind::Picture, Stand::OneByteOverTheLimit,
                                  "larger than 256 MiB, the most a picture file may hold"},
                      RefusalCase{"SoundOverTheLimit", FileKind::Sound, Stand::OneByteOverTheLimit,
                                  "larger than 256 MiB, the most a sound file may hold"},
                      RefusalCase{"TextOverTheLimit", FileKind::Text, Stand::OneByteOverTheLimit,
                                  "larger than 64 MiB, the most a text file may hold"},
                      RefusalCase{"BundleOverTheLimit", FileKind::Bundle, Stand::OneByteOverTheLimit,
                                  "larger than 256 MiB, the most a bundle file may hold"},
                      RefusalCase{"FontOverTheLimit", FileKind::Font, Stand::OneByteOverTheLimit,
                                  "larger than 256 MiB, the most a font file may hold"},
                      RefusalCase{"TextAtTheLimit", FileKind::Text, Stand::AtTheLimit, ""},
                      RefusalCase{"TextMissing", FileKind::Text, Stand::Missing, ""}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
