#include "platform/text/FontFace.hpp"

#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>
#include <tuple>

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include "platform/core/SystemFiles.hpp"
#include "platform/core/Trace.hpp"

namespace platform {

namespace {

// FreeType's library object is shared by every face; opening and closing
// faces on it must not overlap (the asset loader may decode on its threads).
std::mutex& freeTypeLock() {
  static std::mutex lock;
  return lock;
}

FT_Library freeType() {
  static FT_Library library = [] {
    FT_Library created = nullptr;
    if (FT_Init_FreeType(&created) != 0) return static_cast<FT_Library>(nullptr);
    return created;
  }();
  return library;
}

const cairo_user_data_key_t handleKey{};

}  // namespace

// The FreeType face and the bytes or the file it reads. The cairo faces keep
// it alive as long as cairo holds them, which may be longer than the
// FontFace.
struct FontFace::Handle {
  Bytes bytes;
  std::unique_ptr<SystemFile> file;
  FT_StreamRec stream{};
  FT_Face face = nullptr;

  ~Handle() {
    if (!face) return;
    std::lock_guard<std::mutex> hold(freeTypeLock());
    FT_Done_Face(face);
  }
};

namespace {

// FreeType's reads of a font file, through the system's file (FreeType's own
// would open the UTF-8 path in the Windows code page). A count of 0 is a
// seek, answered 0 when the offset is inside the file.
unsigned long readFontFile(FT_Stream stream, unsigned long offset, unsigned char* into, unsigned long count) {
  auto* file = static_cast<SystemFile*>(stream->descriptor.pointer);
  if (count == 0) return offset > stream->size ? 1 : 0;
  const auto read = file->readAt(offset, into, count);
  return read ? static_cast<unsigned long>(*read) : 0;
}

// Opens a face from memory (bytes given) or from the handle's file (FreeType
// reads what it needs when it needs it, so a large font costs no copy).
FT_Face openFace(const Bytes* bytes, FT_Stream stream, int index) {
  std::lock_guard<std::mutex> hold(freeTypeLock());
  FT_Library library = freeType();
  if (!library) return nullptr;
  FT_Face face = nullptr;
  FT_Error failed = 0;
  if (bytes) {
    failed = FT_New_Memory_Face(library, bytes->data(), static_cast<FT_Long>(bytes->size()), index, &face);
  } else {
    FT_Open_Args arguments{};
    arguments.flags = FT_OPEN_STREAM;
    arguments.stream = stream;
    failed = FT_Open_Face(library, &arguments, index, &face);
  }
  return failed ? nullptr : face;
}

}  // namespace

std::shared_ptr<FontFace> FontFace::fromBytes(Bytes bytes, int index) {
  if (bytes.empty() || index < 0) return nullptr;
  auto handle = std::make_shared<Handle>();
  handle->bytes = std::move(bytes);
  handle->face = openFace(&handle->bytes, nullptr, index);
  if (!handle->face || !FT_IS_SCALABLE(handle->face) || handle->face->units_per_EM == 0) return nullptr;
  return std::shared_ptr<FontFace>(new FontFace(std::move(handle)));
}

namespace {

// A font file as it is now: where it is (made absolute and plain), which
// face, and its size and time of change, so that a file replaced since is
// read again.
struct OpenedFile {
  std::string path;
  int index = 0;
  std::uint64_t size = 0;
  std::int64_t changed = 0;
  bool operator<(const OpenedFile& other) const {
    return std::tie(path, index, size, changed) < std::tie(other.path, other.index, other.size, other.changed);
  }
};

OpenedFile openedFile(const std::string& path, int index, std::uint64_t size) {
  std::error_code failed;
  const std::filesystem::path given(std::u8string(path.begin(), path.end()));
  const std::u8string absolute = std::filesystem::absolute(given, failed).lexically_normal().generic_u8string();
  const auto changed = std::filesystem::last_write_time(given, failed);
  return {std::string(absolute.begin(), absolute.end()), index, size,
          failed ? 0 : static_cast<std::int64_t>(changed.time_since_epoch().count())};
}

// The faces read from files, while something still uses them: a font file
// named twice (by the game's font class and by its asset entry, say) is
// parsed once.
struct OpenedFaces {
  std::mutex lock;
  std::map<OpenedFile, std::weak_ptr<FontFace>> faces;
};

OpenedFaces& openedFaces() {
  static OpenedFaces instance;
  return instance;
}

}  // namespace

std::shared_ptr<FontFace> FontFace::fromFile(const std::string& path, int index) {
  if (index < 0) return nullptr;
  auto handle = std::make_shared<Handle>();
  SystemFile::Refused why = SystemFile::Refused::Unopened;
  handle->file = SystemFile::openForReading(path, &why);
  // A font file that is no regular file or is too large is told, and the
  // text falls back as for a missing font.
  if (!handle->file && why == SystemFile::Refused::NotRegular) trace(refusedFileText(path, "not a regular file"));
  if (!handle->file) return nullptr;
  if (handle->file->size() > fileSizeLimit(FileKind::Font)) {
    trace(refusedFileText(path, tooLargeText(FileKind::Font)));
    return nullptr;
  }
  // FreeType's stream sizes are unsigned long, 32 bits on Windows.
  if (handle->file->size() > std::numeric_limits<unsigned long>::max()) return nullptr;
  const OpenedFile opened = openedFile(path, index, handle->file->size());
  OpenedFaces& cache = openedFaces();
  std::lock_guard<std::mutex> hold(cache.lock);
  if (auto known = cache.faces[opened].lock()) return known;
  handle->stream.size = static_cast<unsigned long>(handle->file->size());
  handle->stream.descriptor.pointer = handle->file.get();
  handle->stream.read = readFontFile;
  handle->face = openFace(nullptr, &handle->stream, index);
  if (!handle->face || !FT_IS_SCALABLE(handle->face) || handle->face->units_per_EM == 0) return nullptr;
  std::shared_ptr<FontFace> face(new FontFace(std::move(handle)));
  cache.faces[opened] = face;
  return face;
}

FontFace::FontFace(std::shared_ptr<Handle> handle) : handle_(std::move(handle)) {
  FT_Face face = handle_->face;
  if (face->family_name) familyName_ = face->family_name;
  unitsPerEm_ = face->units_per_EM;
  ascent_ = face->ascender / unitsPerEm_;
  descent_ = -face->descender / unitsPerEm_;
  // Some fonts leave the line metrics empty; the em box stands in for them.
  if (ascent_ <= 0 && descent_ <= 0) {
    ascent_ = 0.8;
    descent_ = 0.2;
  }
}

FontFace::~FontFace() {
  for (cairo_font_face_t* face : cairoFaces_)
    if (face) cairo_font_face_destroy(face);
}

unsigned FontFace::glyphIndex(char32_t character) {
  auto found = glyphs_.find(character);
  if (found != glyphs_.end()) return found->second;
  const unsigned glyph = FT_Get_Char_Index(handle_->face, character);
  glyphs_.emplace(character, glyph);
  return glyph;
}

double FontFace::advance(unsigned glyph, double size) {
  auto found = advances_.find(glyph);
  if (found == advances_.end()) {
    FT_Fixed units = 0;
    if (FT_Get_Advance(handle_->face, glyph, FT_LOAD_NO_SCALE, &units) != 0) units = 0;
    found = advances_.emplace(glyph, static_cast<double>(units)).first;
  }
  return found->second * size / unitsPerEm_;
}

cairo_font_face_t* FontFace::cairoFace(bool bold, bool italic) {
  const int style = (bold ? 1 : 0) | (italic ? 2 : 0);
  cairo_font_face_t*& face = cairoFaces_[style];
  if (face) return face;
  face = cairo_ft_font_face_create_for_ft_face(handle_->face, 0);
  // The cairo face owns a share of the FreeType face and its bytes.
  auto* share = new std::shared_ptr<Handle>(handle_);
  if (cairo_font_face_set_user_data(face, &handleKey, share, [](void* data) {
        delete static_cast<std::shared_ptr<Handle>*>(data);
      }) != CAIRO_STATUS_SUCCESS)
    delete share;
  unsigned synthesize = 0;
  if (bold) synthesize |= CAIRO_FT_SYNTHESIZE_BOLD;
  if (italic) synthesize |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
  if (synthesize) cairo_ft_font_face_set_synthesize(face, synthesize);
  return face;
}

}  // namespace platform
