/*
 * Turns game paths into UTF-8 filesystem paths and does all file work through std::filesystem and
 * std::ofstream. Save files are built as _saveDir + name + _saveExp. Save makes the folders first,
 * Load reads through fileContents, and SaveAdd joins the two. Write failures in Save and any
 * failure in SaveAdd are traced through error instead of thrown, while getImage and Load let read
 * errors rise.
 */
#include "SaveAndLoad.hpp"

#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "platform/core/Bytes.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/SystemFiles.hpp"
#include "platform/core/Trace.hpp"
#include "platform/pixels/DecodedPictures.hpp"

using platform::String;

namespace {

std::filesystem::path fileSystemPath(const String& path) { return std::filesystem::path(platform::toUtf8(path)); }

// The whole file; a file that cannot be read (a folder among them) raises
// the error the game shows, with the reason when the file was refused.
platform::Bytes fileContents(const String& path, platform::FileKind kind) {
  platform::FileContents contents;
  try {
    contents = platform::readFileOfKind(platform::toUtf8(path), kind);
  } catch (const std::exception&) {
    // A read that throws is treated like one that returned no bytes, so both end in the same
    // error.
    contents.bytes.reset();
  }
  if (!contents.bytes) {
    String text = u"file_contents: " + path;
    if (!contents.refusal.empty()) text += u": " + platform::fromUtf8(contents.refusal);
    throw platform::Error(text);
  }
  return std::move(*contents.bytes);
}

String errorText(const std::exception& failure) {
  if (const auto* error = dynamic_cast<const platform::Error*>(&failure)) return error->text();
  return platform::fromUtf8(failure.what());
}

}  // namespace

std::shared_ptr<platform::BitmapData> SaveAndLoad::getImage(const String& path) {
  // The pictures beside this one are likely next: they are decoded ahead,
  // and the decode below takes them ready when their turn comes.
  platform::DecodedPictures::decodeFolderAhead(platform::toUtf8(path));
  return platform::whileReading(
      path, [&] { return platform::BitmapData::fromBytes(fileContents(path, platform::FileKind::Picture)); });
}

// Splits at each "/": for "Save/log/a" the parts are "Save", "log" and "a", and two folders are
// made, "Save" then "Save/log". For "Save/log/" the empty last part also counts, which adds a call
// for "Save/log/" itself.
void SaveAndLoad::CheckDir2Make4path(const String& path) {
  std::vector<String> parts;
  size_t start = 0;
  for (size_t at; (at = path.find(u'/', start)) != String::npos; start = at + 1)
    parts.push_back(path.substr(start, at - start));
  parts.push_back(path.substr(start));
  const size_t toMake = parts.size() - ((path.empty() || path.back() != u'/') ? 1 : 0);
  String prefix;
  for (size_t i = 0; i < toMake; ++i) {
    CheckDir2Make(prefix + parts[i]);
    prefix += parts[i] + u"/";
  }
}

void SaveAndLoad::CheckDir2Make(const String& path) {
  const auto folder = fileSystemPath(path);
  std::error_code failure;
  if (std::filesystem::is_directory(folder, failure)) return;
  if (std::filesystem::exists(folder, failure)) {
    std::filesystem::rename(folder, fileSystemPath(path + u"_"), failure);
    if (failure) throw platform::Error(u"cannot move " + path + u" aside: " + platform::fromUtf8(failure.message()));
  }
  std::filesystem::create_directory(folder, failure);
  if (failure)
    throw platform::Error(u"cannot create the folder " + path + u": " + platform::fromUtf8(failure.message()));
}

bool SaveAndLoad::CheckFile(const String& path) {
  std::error_code failure;
  // An error while testing counts as no file.
  return std::filesystem::exists(fileSystemPath(path), failure);
}

void SaveAndLoad::Save(const String& name, const String& text) {
  // Folder errors arise outside the try and reach the caller; only the write itself is traced on
  // failure.
  CheckDir2Make4path(_saveDir + name);
  try {
    const String path = _saveDir + name + _saveExp;
    // trunc replaces any earlier contents with the whole new text.
    std::ofstream file(fileSystemPath(path), std::ios::binary | std::ios::trunc);
    if (!file) throw platform::Error(u"cannot write " + path);
    const std::string bytes = platform::toUtf8(text);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checking after close also catches a failure while flushing the written bytes.
    file.close();
    if (!file) throw platform::Error(u"cannot write " + path);
  } catch (const std::exception& failure) {
    error(u"e:" + errorText(failure));
  }
}

String SaveAndLoad::Load(const String& name) {
  const String path = _saveDir + name + _saveExp;
  // A missing save reads as empty text; one that exists but cannot be read raises.
  if (!CheckFile(path)) return u"";
  const platform::Bytes bytes = fileContents(path, platform::FileKind::Text);
  return platform::fromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void SaveAndLoad::SaveAdd(const String& name, const String& text) {
  try {
    // Appending rewrites the whole file: old text, new text, then a newline.
    Save(name, Load(name) + text + u"\n");
  } catch (const std::exception& failure) {
    error(u"e:" + errorText(failure));
  }
}

bool SaveAndLoad::CheckSave(const String& name) { return CheckFile(_saveDir + name + _saveExp); }

void SaveAndLoad::error(const String& message) {
  platform::trace(u"!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
  platform::trace(u"!! save ERORR !");
  platform::trace(message);
  platform::trace(u"!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
}

// Both trace hooks do nothing here.
void SaveAndLoad::sys(const String&) {}

void SaveAndLoad::sysTitle(const String&) {}

// No folders are made here; a file that cannot be opened raises.
void SaveAndLoad::SaveBitmap(const String& path, const std::shared_ptr<platform::BitmapData>& picture) {
  const String filePath = path + u".png";
  const platform::Bytes png = picture->encodePng();
  std::ofstream file(fileSystemPath(filePath), std::ios::binary | std::ios::trunc);
  if (!file) throw platform::Error(u"cannot open " + filePath);
  // A failed write is dropped, as the save facility always has.
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  file.close();
}
