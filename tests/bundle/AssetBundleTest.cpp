/*
 * Tests AssetBundle::fromBytes, which reads a ZIP archive by walking its local entries from the
 * start, stored or deflated, with or without data descriptors, until it meets a directory record.
 * ZipWriter builds each archive byte by byte, so every form, flag, method and cut can be set
 * exactly. Parameterized cases check that each form reads to the same bytes and that each bad
 * input throws Error with a given message. Further tests check where reading stops, that a later
 * entry of a name wins, that names are read as UTF-8, and that header sizes are not trusted.
 */
#include "platform/bundle/AssetBundle.hpp"

#include <gtest/gtest.h>

#include "platform/core/Error.hpp"
#include "tests/bundle/ZipWriter.hpp"

namespace {

using platform::AssetBundle;
using platform::Bytes;
using zarvo_test::bytesOf;
using zarvo_test::ZipEntry;
using zarvo_test::ZipWriter;

// Long and repetitive, so that deflating changes its length for sure.
const Bytes kPicture = [] {
  Bytes b;
  // Values run (i * 7) % 13, a 13-byte cycle repeated over 70000 bytes.
  for (int i = 0; i < 70000; ++i) b.push_back(static_cast<std::uint8_t>((i * 7) % 13));
  return b;
}();

struct FormCase {
  const char* label;
  ZipEntry entry;
};

void PrintTo(const FormCase& c, std::ostream* out) { *out << c.label; }

class ArchiveForms : public ::testing::TestWithParam<FormCase> {};

// Every form of entry reads to the same bytes, followed by a second entry
// that shows the reader found the end of the first exactly.
TEST_P(ArchiveForms, ReadsEntryAndTheOneAfterIt) {
  ZipEntry entry = GetParam().entry;
  entry.name = "img/a.png";
  entry.data = kPicture;
  ZipWriter zip;
  // library.json follows the tested entry so that any misread length of the first entry spoils the
  // second.
  zip.add(entry).add({.name = "library.json", .data = bytesOf("{}")}).centralDirectory();

  const AssetBundle bundle = AssetBundle::fromBytes(zip.bytes());
  ASSERT_TRUE(bundle.has(u"img/a.png"));
  EXPECT_EQ(*bundle.find(u"img/a.png"), kPicture);
  ASSERT_TRUE(bundle.has(u"library.json"));
  EXPECT_EQ(*bundle.find(u"library.json"), bytesOf("{}"));
  // The two paths come back in archive order.
  EXPECT_EQ(bundle.paths(), (std::vector<platform::String>{u"img/a.png", u"library.json"}));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ArchiveForms,
    ::testing::Values(FormCase{"stored", {}}, FormCase{"deflated", {.deflated = true}},
                      FormCase{"storedWithDescriptor", {.descriptor = true}},
                      FormCase{"storedWithUnsignedDescriptor", {.descriptor = true, .descriptorSignature = false}},
                      FormCase{"deflatedWithDescriptor", {.deflated = true, .descriptor = true}},
                      FormCase{"deflatedWithUnsignedDescriptor",
                               {.deflated = true, .descriptor = true, .descriptorSignature = false}},
                      FormCase{"utf8NameFlagAndOptionBits", {.deflated = true, .extraFlags = 0x0806}},
                      FormCase{"extraFields",
                               {.extra = {0x55, 0x54, 0x05, 0x00, 1, 2, 3, 4, 5, 0x0A, 0x00, 0x00, 0x00}}}),
    [](const auto& info) { return std::string(info.param.label); });

struct ArchiveFailureCase {
  const char* label;
  Bytes archive;
  const char* message;
};

void PrintTo(const ArchiveFailureCase& c, std::ostream* out) { *out << c.label; }

class ArchiveFailures : public ::testing::TestWithParam<ArchiveFailureCase> {};

TEST_P(ArchiveFailures, FailWithTheirMessage) {
  try {
    AssetBundle::fromBytes(GetParam().archive);
    FAIL() << "no error";
  } catch (const platform::Error& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

Bytes oneEntry(ZipEntry entry) {
  // Empty fields are given a default, so a case sets only what it tests.
  if (entry.name.empty()) entry.name = "a.txt";
  if (entry.data.empty()) entry.data = bytesOf("hello, hello, hello");
  return ZipWriter().add(entry).centralDirectory().bytes();
}

Bytes cut(Bytes archive, std::size_t keep) {
  archive.resize(keep);
  return archive;
}

Bytes damagedDeflate() {
  ZipWriter zip;
  zip.add({.name = "a.txt", .data = kPicture, .deflated = true}).centralDirectory();
  Bytes bytes = zip.bytes();
  // The first bits of a DEFLATE block name its type; 11 is reserved.
  bytes[30 + 5] = 0xFF;
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ArchiveFailures,
    ::testing::Values(
        ArchiveFailureCase{"notAnArchive", bytesOf("GIF89a and more"), "Invalid Zip Data"},
        ArchiveFailureCase{"empty", {}, "Invalid Zip Data"},
        ArchiveFailureCase{"flagBit0Encrypted", oneEntry({.extraFlags = 0x0001}), "Unsupported flags 1"},
        ArchiveFailureCase{"flagBit4", oneEntry({.extraFlags = 0x0010}), "Unsupported flags 16"},
        ArchiveFailureCase{"flagsInDecimal", oneEntry({.extraFlags = 0x8808}), "Unsupported flags 34824"},
        ArchiveFailureCase{"method12", oneEntry({.method = 12}), "Unsupported compression 12"},
        ArchiveFailureCase{"method9", oneEntry({.method = 9}), "Unsupported compression 9"},
        ArchiveFailureCase{"extraFieldShorterThanHeader", oneEntry({.extra = {1, 0, 0}}), "Invalid extra fields data"},
        ArchiveFailureCase{"extraFieldLongerThanAnnounced", oneEntry({.extra = {1, 0, 9, 0, 1, 2}}),
                           "Invalid extra fields data"},
        ArchiveFailureCase{"cutInsideHeader", cut(oneEntry({}), 20), "Invalid Zip Data"},
        ArchiveFailureCase{"cutInsideData", cut(oneEntry({}), 40), "Invalid Zip Data"},
        ArchiveFailureCase{"endsWithoutDirectory", cut(oneEntry({}), 30 + 5 + 19), "Invalid Zip Data"},
        ArchiveFailureCase{"garbageAfterEntry",
                           ZipWriter().add({.name = "a", .data = bytesOf("x")}).u32(0x12345678).bytes(),
                           "Invalid Zip Data"},
        ArchiveFailureCase{"cutDescriptor", cut(oneEntry({.descriptor = true}), 30 + 5 + 19 + 6), "Invalid Zip Data"},
        ArchiveFailureCase{"damagedDeflate", damagedDeflate(), "Invalid compressed data"},
        ArchiveFailureCase{
            "cutDeflateStream",
            cut(ZipWriter().add({.name = "a", .data = kPicture, .deflated = true, .descriptor = true}).bytes(), 60),
            "Invalid compressed data"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(AssetBundle, StopsAtEitherDirectoryRecordAndNeverReadsIt) {
  ZipWriter first;
  // The junk after the directory record is never read, so it does no harm.
  first.add({.name = "a", .data = bytesOf("1")}).centralDirectory().raw(bytesOf("junk"));
  EXPECT_EQ(AssetBundle::fromBytes(first.bytes()).paths().size(), 1u);
  ZipWriter second;
  second.add({.name = "a", .data = bytesOf("1")}).endOfCentralDirectory();
  EXPECT_EQ(AssetBundle::fromBytes(second.bytes()).paths().size(), 1u);
  // An archive of no entries at all.
  EXPECT_TRUE(AssetBundle::fromBytes(ZipWriter().endOfCentralDirectory().bytes()).data().empty());
}

TEST(AssetBundle, LaterEntryReplacesEarlierWhateverTheirForms) {
  ZipWriter zip;
  zip.add({.name = "x", .data = bytesOf("deflated first"), .deflated = true})
      .add({.name = "x", .data = bytesOf("stored second")})
      .add({.name = "y", .data = bytesOf("stored first")})
      .add({.name = "y", .data = bytesOf("deflated second"), .deflated = true})
      .centralDirectory();
  const AssetBundle bundle = AssetBundle::fromBytes(zip.bytes());
  // Each name keeps the data of its last entry, whatever the stored or deflated forms of the two.
  EXPECT_EQ(*bundle.find(u"x"), bytesOf("stored second"));
  EXPECT_EQ(*bundle.find(u"y"), bytesOf("deflated second"));
  EXPECT_EQ(bundle.data().size(), 2u);
}

TEST(AssetBundle, NameIsUtf8WithoutItsFlag) {
  ZipWriter zip;
  zip.add({.name = "\xE7\x94\xBB\xE5\x83\x8F.png", .data = bytesOf("p")}).centralDirectory();
  // The name has no UTF-8 flag, yet it is still read as UTF-8.
  EXPECT_TRUE(AssetBundle::fromBytes(zip.bytes()).has(u"画像.png"));
}

TEST(AssetBundle, SizesAnnouncedInTheHeaderAreNotTrusted) {
  // A stored entry claiming 4 GiB of data in a file of a few bytes.
  ZipWriter zip;
  // A stored-entry header whose two size fields are all ones, with a one-byte name. Only "a" and
  // four more bytes follow, so reading must fail instead of taking the announced length.
  zip.u32(0x04034B50).u16(20).u16(0).u16(0).u16(0).u16(0).u32(0).u32(0xFFFFFFFF).u32(0xFFFFFFFF).u16(1).u16(0);
  zip.raw(bytesOf("a")).raw(bytesOf("tiny"));
  EXPECT_THROW(AssetBundle::fromBytes(zip.bytes()), platform::Error);
}

}  // namespace
