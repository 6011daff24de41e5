#include "platform/bundle/ZipReader.hpp"

#include <new>
#include <string>

#include "platform/bundle/RawInflate.hpp"
#include "platform/core/Error.hpp"

namespace platform {

namespace {

constexpr std::uint32_t localHeaderSignature = 0x04034B50;
constexpr std::uint32_t centralHeaderSignature = 0x02014B50;
constexpr std::uint32_t endOfCentralDirectorySignature = 0x06054B50;
constexpr std::uint32_t dataDescriptorSignature = 0x08074B50;

// Flag bits an entry may carry: 1 and 2 (compression options), 3 (sizes in a
// data descriptor after the data) and 11 (UTF-8 name).
constexpr std::uint16_t unsupportedFlags = 0xF7F1;
constexpr std::uint16_t dataDescriptorFlag = 0x0008;

constexpr std::uint16_t methodStored = 0;
constexpr std::uint16_t methodDeflate = 8;

[[noreturn]] void invalidZipData() { throw Error("Invalid Zip Data"); }

}  // namespace

std::uint16_t ZipReader::readUInt16() {
  const auto bytes = readBytes(2);
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t ZipReader::readUInt32() {
  const auto bytes = readBytes(4);
  return std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) | (std::uint32_t(bytes[2]) << 16) |
         (std::uint32_t(bytes[3]) << 24);
}

std::span<const std::uint8_t> ZipReader::readBytes(std::size_t count) {
  if (count > archive_.size() - pos_) invalidZipData();
  const auto bytes = archive_.subspan(pos_, count);
  pos_ += count;
  return bytes;
}

// A sequence of tag (2 bytes), length (2 bytes) and data, filling `length`
// bytes exactly; the fields themselves are of no use to the game.
void ZipReader::skipExtraFields(std::size_t length) {
  while (length > 0) {
    if (length < 4) throw Error("Invalid extra fields data");
    readUInt16();
    const std::size_t fieldLength = readUInt16();
    length -= 4;
    if (fieldLength > length) throw Error("Invalid extra fields data");
    readBytes(fieldLength);
    length -= fieldLength;
  }
}

std::vector<ZipEntry> ZipReader::entries() {
  std::vector<ZipEntry> entries;
  std::size_t scanned = 0;  // inflated to find the end of a stream
  while (true) {
    const std::uint32_t signature = readUInt32();
    if (signature == centralHeaderSignature || signature == endOfCentralDirectorySignature) break;
    if (signature != localHeaderSignature) invalidZipData();

    readUInt16();  // version needed
    const std::uint16_t flags = readUInt16();
    if (flags & unsupportedFlags) throw Error("Unsupported flags " + std::to_string(flags));
    const std::uint16_t method = readUInt16();
    if (method != methodStored && method != methodDeflate) {
      throw Error("Unsupported compression " + std::to_string(method));
    }
    readUInt16();  // modification time
    readUInt16();  // modification date
    readUInt32();  // checksum, never verified
    const std::uint32_t compressedSize = readUInt32();
    readUInt32();  // uncompressed size: only a claim, never used to allocate
    const std::uint16_t nameLength = readUInt16();
    const std::uint16_t extraLength = readUInt16();
    const auto nameBytes = readBytes(nameLength);
    ZipEntry entry;
    // The name is UTF-8 whatever flag bit 11 says.
    entry.name = fromUtf8(std::string_view(reinterpret_cast<const char*>(nameBytes.data()), nameBytes.size()));
    entry.deflated = method == methodDeflate;
    skipExtraFields(extraLength);

    if (!(flags & dataDescriptorFlag) || !entry.deflated) {
      // Without a descriptor, or stored, the header's size says how long.
      entry.data = readBytes(compressedSize);
    } else {
      // The sizes come after the data: the stream is inflated to find its
      // end; what it gives is not kept.
      std::size_t produced = 0;
      const std::size_t length =
          inflateRawInto(archive_.subspan(pos_), AssetBundle::maxInflatedBytes - scanned, ZipReader::tooLargeArchive,
                         [&produced](std::span<const std::uint8_t> piece) { produced += piece.size(); });
      scanned += produced;
      entry.data = readBytes(length);
    }
    if (flags & dataDescriptorFlag) {
      if (readUInt32() == dataDescriptorSignature) readUInt32();  // checksum
      readUInt32();                                               // compressed size
      readUInt32();                                               // uncompressed size
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

Bytes ZipReader::bytesOf(const ZipEntry& entry, std::size_t limit, const std::string& tooLarge) {
  if (entry.deflated) return inflateRaw(entry.data, limit, tooLarge).data;
  if (entry.data.size() > limit) throw Error(tooLarge);
  return Bytes(entry.data.begin(), entry.data.end());
}

AssetBundle ZipReader::read() {
  AssetBundle bundle;
  try {
    const std::vector<ZipEntry> all = entries();
    std::size_t inflatedTotal = 0;
    // In archive order, so that a later entry of a name replaces an earlier one.
    for (const ZipEntry& entry : all) {
      Bytes bytes = entry.deflated
                        ? bytesOf(entry, AssetBundle::maxInflatedBytes - inflatedTotal, ZipReader::tooLargeArchive)
                        : Bytes(entry.data.begin(), entry.data.end());
      if (entry.deflated) inflatedTotal += bytes.size();
      bundle.data_[entry.name] = std::move(bytes);
      bundle.paths_.push_back(entry.name);
    }
  } catch (const std::bad_alloc&) {
    throw Error(ZipReader::tooLargeArchive);
  }
  return bundle;
}

}  // namespace platform
