#pragma once
// Writes ZIP archives the way the game's bundle reader takes them: a run of
// local entries, then a central directory and its end record, so that common
// tools (unzip) read them too. Every entry form the reader accepts can be
// chosen, so tests can cover each of them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace content {

using Bytes = std::vector<std::uint8_t>;

struct ZipEntryForm {
  enum class Method { stored, deflated };
  enum class Descriptor {
    none,      // sizes and checksum in the local header
    signed_,   // flag bit 3: a data descriptor with its 0x08074B50 signature
    unsigned_  // flag bit 3: a data descriptor without the signature
  };
  Method method = Method::deflated;
  Descriptor descriptor = Descriptor::none;
  bool utf8Name = false;  // flag bit 11

  static ZipEntryForm stored() { return {Method::stored, Descriptor::none}; }
  static ZipEntryForm deflated() { return {Method::deflated, Descriptor::none}; }
  static ZipEntryForm storedWithDescriptor(bool signature = true) {
    return {Method::stored, signature ? Descriptor::signed_ : Descriptor::unsigned_};
  }
  static ZipEntryForm deflatedWithDescriptor(bool signature = true) {
    return {Method::deflated, signature ? Descriptor::signed_ : Descriptor::unsigned_};
  }
  // Every form, for tests that loop over them.
  static std::vector<ZipEntryForm> all();
  std::string name() const;  // "stored", "deflated+descriptor", ... for test names
};

struct ZipEntry {
  std::string name;
  Bytes data;
  ZipEntryForm form;
  Bytes extra;  // raw extra-field bytes (tag, length, data...), written as given
};

class ZipWriter {
 public:
  void add(std::string name, Bytes data, ZipEntryForm form = ZipEntryForm::deflated());
  void add(std::string name, const std::string& text, ZipEntryForm form = ZipEntryForm::deflated());
  void add(ZipEntry entry);

  // The whole archive: local entries in the order added, central directory,
  // end record.
  Bytes finish() const;
  void writeTo(const std::filesystem::path& file) const;

  const std::vector<ZipEntry>& entries() const { return entries_; }

 private:
  std::vector<ZipEntry> entries_;
};

// Raw DEFLATE (no zlib header), as ZIP entries hold it.
Bytes deflateRaw(const Bytes& data, int level = 6);
std::uint32_t crc32Of(const Bytes& data);

Bytes toBytes(const std::string& text);
void writeFile(const std::filesystem::path& file, const Bytes& data);
Bytes readBytes(const std::filesystem::path& file);  // throws when it cannot be read
void writeFile(const std::filesystem::path& file, const std::string& text);

}  // namespace content
