#include "platform/pixels/DecodedPictures.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <list>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/core/PassQueue.hpp"
#include "platform/core/SystemFiles.hpp"
#include "platform/core/WorkerThread.hpp"
#include "platform/core/WorkingFolderPath.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "platform/pixels/ImageDecoder.hpp"

namespace platform {

namespace {

// Files larger than this are not looked at as pictures of a folder.
constexpr std::uint64_t largestFolderFile = 32ull << 20;

size_t hashOf(const Bytes& bytes) {
  return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool startsAsPicture(const uint8_t* head, size_t size) {
  static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && std::memcmp(head, png, 8) == 0) return true;
  return size >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

std::filesystem::path fromUtf8Path(const std::string& path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string toUtf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

// The picture files of a folder, by name; a folder that cannot be read has
// none.
std::vector<std::string> pictureFilesOf(const std::filesystem::path& folder) {
  std::vector<std::string> files;
  std::error_code failed;
  for (std::filesystem::directory_iterator it(folder, failed), end; !failed && it != end; it.increment(failed)) {
    if (!it->is_regular_file(failed) || failed) continue;
    const std::string path = toUtf8Path(it->path());
    const auto file = SystemFile::openForReading(path);
    if (!file || file->size() > largestFolderFile) continue;
    uint8_t head[8] = {};
    const auto read = file->readAt(0, head, sizeof head);
    if (read && startsAsPicture(head, *read)) files.push_back(path);
  }
  std::sort(files.begin(), files.end());
  return files;
}

struct Entry {
  size_t hash = 0;
  Bytes bytes;
  bool ready = false;
  std::shared_ptr<BitmapData> picture;  // null when the bytes hold none
  // The decode ahead failed: whoever waits for it decodes the picture itself.
  bool failed = false;
  size_t size = 0;  // bytes of pixels
  uint64_t lastUse = 0;
  int waiting = 0;  // takers waiting for it: it stays until they have it
  // Being decoded by a caller of fromBytes (whose bytes these are), so the
  // worker leaves it alone; removed when the caller has its picture.
  const Bytes* claimedBy = nullptr;

  bool holds(size_t otherHash, const Bytes& other) const {
    return hash == otherHash && (claimedBy ? *claimedBy : bytes) == other;
  }
};

size_t pixelBytes(const std::shared_ptr<BitmapData>& picture) {
  return picture ? size_t(picture->width()) * size_t(picture->height()) * 4 : 0;
}

}  // namespace

class DecodedPictures::Ahead {
 public:
  static Ahead& shared() {
    static Ahead instance;
    return instance;
  }

  // Work that cannot even be queued (no memory, no thread to be had) is
  // dropped: nothing done ahead may fail the game.
  void add(std::function<void()> work) { worker_.addOnce(std::move(work)); }

  void decodeFolder(const std::string& fileInFolder) {
    const std::filesystem::path folder = fromUtf8Path(fileInFolder).parent_path();
    // Only the game's own folders are looked through, never one a name of
    // its files leads out to.
    if (!staysInsideWorkingFolder(toUtf8Path(folder))) return;
    const std::string key = toUtf8Path(folder.empty() ? std::filesystem::path(".") : folder);
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (!folders_.insert(key).second) return;
    }
    // From the next pass on: the pass that asked has work of its own, and
    // the pictures are for later ones.
    PassQueue::post([this, key] { decodeFolderFiles(key); });
  }

  // The picture decoded ahead, or else decoded here; null when the bytes
  // hold none.
  std::shared_ptr<BitmapData> pictureOf(const Bytes& bytes) {
    const size_t hash = hashOf(bytes);
    std::unique_lock<std::mutex> hold(lock_);
    auto found = entries_.end();
    for (;;) {
      found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return !entry.claimedBy && !entry.failed && entry.holds(hash, bytes);
      });
      if (found == entries_.end() || found->ready) break;
      // Entries are dropped only once ready and not waited for, so the
      // iterator stays valid.
      ++found->waiting;
      decoded_.wait(hold, [&] { return found->ready; });
      --found->waiting;
      if (!found->failed) break;
      // Its decode ahead failed: it is decoded here, and an error takes the
      // caller's path.
      if (found->waiting == 0) entries_.erase(found);
    }
    if (found == entries_.end()) {
      // Claimed while it is decoded here, so that the worker does not decode
      // the same picture at the same time.
      Entry claim;
      claim.hash = hash;
      claim.claimedBy = &bytes;
      entries_.push_back(std::move(claim));
      const auto claimed = std::prev(entries_.end());
      hold.unlock();
      std::shared_ptr<BitmapData> picture;
      try {
        picture = decodeFresh(bytes);
      } catch (...) {
        unclaim(claimed);
        throw;
      }
      unclaim(claimed);
      if (picture) picture->markChanged();
      return picture;
    }
    // The picture itself is handed over: its memory is touched already,
    // which a copy's is not (on a virtual machine a first touch of fresh
    // pages can cost as much as the decode). It is decoded again, for the
    // next time.
    std::shared_ptr<BitmapData> picture = found->picture;
    held_ -= found->size;
    Bytes again = std::move(found->bytes);
    entries_.erase(found);
    hold.unlock();
    add([this, again = std::move(again)]() mutable { decode(std::move(again)); });
    if (picture) picture->markChanged();
    return picture;
  }

  int takersWaiting() {
    std::lock_guard<std::mutex> hold(lock_);
    int waiting = 0;
    for (const Entry& entry : entries_) waiting += entry.waiting;
    return waiting;
  }

  void setDecoder(Decoder decoder) {
    std::lock_guard<std::mutex> hold(lock_);
    decoder_ = std::move(decoder);
  }

  std::shared_ptr<BitmapData> decodeFresh(const Bytes& bytes) {
    Decoder decoder;
    {
      std::lock_guard<std::mutex> hold(lock_);
      decoder = decoder_;
    }
    return decoder ? decoder(bytes) : DecodedPictures::decodeFresh(bytes);
  }

  bool waitUntilIdle(std::chrono::steady_clock::time_point deadline) { return worker_.waitUntilIdle(deadline); }

  size_t held() {
    std::lock_guard<std::mutex> hold(lock_);
    return held_;
  }

  void setBudget(size_t bytes) {
    std::lock_guard<std::mutex> hold(lock_);
    budget_ = bytes;
    makeRoom(nullptr);
  }

  void clear() {
    worker_.dropQueued();
    std::lock_guard<std::mutex> hold(lock_);
    entries_.remove_if([](const Entry& entry) { return !entry.claimedBy; });
    folders_.clear();
    held_ = 0;
  }

 private:
  // The picture files of the folder, one a piece on the worker, so that
  // other work ahead takes its turn between them and the worker can stop
  // between two.
  void decodeFolderFiles(const std::string& folder) {
    worker_.add([this, folder, files = std::vector<std::string>(), next = size_t(0), listed = false]() mutable {
      if (!listed) {
        files = pictureFilesOf(fromUtf8Path(folder));
        listed = true;
        return !files.empty();
      }
      if (full()) return false;
      if (auto bytes = readWholeFile(files[next])) decode(std::move(*bytes));
      return ++next < files.size();
    });
  }

  void unclaim(std::list<Entry>::iterator claimed) {
    std::lock_guard<std::mutex> hold(lock_);
    entries_.erase(claimed);
  }

  bool full() {
    std::lock_guard<std::mutex> hold(lock_);
    return held_ >= budget_;
  }

  // On the decoding thread.
  void decode(Bytes bytes) {
    const size_t hash = hashOf(bytes);
    // The header tells the size: a picture larger than the whole budget is
    // left for the game to decode when it asks, so that no memory is taken
    // for a picture it may never show.
    const std::optional<ImageSize> size = readImageSize(bytes);
    std::list<Entry>::iterator entry;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (size && !fitsBudget(*size)) return;
      const bool known =
          std::any_of(entries_.begin(), entries_.end(), [&](const Entry& known) { return known.holds(hash, bytes); });
      if (known) return;
      Entry added;
      added.hash = hash;
      added.bytes = std::move(bytes);
      entries_.push_back(std::move(added));
      entry = std::prev(entries_.end());
    }
    // Nothing but this thread touches an entry that is not ready.
    std::shared_ptr<BitmapData> picture;
    try {
      picture = decodeFresh(entry->bytes);
    } catch (...) {
      std::lock_guard<std::mutex> hold(lock_);
      if (entry->waiting == 0) {
        entries_.erase(entry);
      } else {
        entry->failed = true;
        entry->ready = true;
      }
      decoded_.notify_all();
      return;
    }
    // The game draws a picture it shows into a canvas of its size: that
    // canvas's memory is made here too, rather than in the pass that shows it.
    if (picture) BitmapData::keepSpareMemory(picture->width(), picture->height());
    {
      std::lock_guard<std::mutex> hold(lock_);
      entry->picture = std::move(picture);
      entry->size = pixelBytes(entry->picture);
      entry->lastUse = ++uses_;
      entry->ready = true;
      held_ += entry->size;
      makeRoom(&*entry);
    }
    decoded_.notify_all();
  }

  // Under the lock.
  bool fitsBudget(const ImageSize& size) const {
    if (size.width > BitmapData::maxSide || size.height > BitmapData::maxSide) return false;
    return static_cast<unsigned long long>(size.width * size.height * 4) <= budget_;
  }

  // Drops the least recently used ready pictures, other than `keep`, while
  // more is held than the budget allows. Under the lock.
  void makeRoom(const Entry* keep) {
    while (held_ > budget_) {
      auto oldest = entries_.end();
      for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (!it->ready || it->waiting > 0 || &*it == keep) continue;
        if (oldest == entries_.end() || it->lastUse < oldest->lastUse) oldest = it;
      }
      if (oldest == entries_.end()) return;
      held_ -= oldest->size;
      entries_.erase(oldest);
    }
  }

  std::mutex lock_;
  std::condition_variable decoded_;  // an entry became ready
  std::list<Entry> entries_;
  std::set<std::string> folders_;
  size_t held_ = 0;
  size_t budget_ = 48u << 20;
  uint64_t uses_ = 0;
  Decoder decoder_;
  WorkerThread worker_;  // last: its thread ends before the rest goes
};

std::shared_ptr<BitmapData> DecodedPictures::decodeFresh(const Bytes& bytes) { return BitmapData::decoded(bytes); }

void DecodedPictures::setDecoder(Decoder decoder) { Ahead::shared().setDecoder(std::move(decoder)); }

int DecodedPictures::takersWaiting() { return Ahead::shared().takersWaiting(); }

void DecodedPictures::decodeFolderAhead(const std::string& fileInFolder) { Ahead::shared().decodeFolder(fileInFolder); }

bool DecodedPictures::waitUntilIdle(std::chrono::steady_clock::time_point deadline) {
  return Ahead::shared().waitUntilIdle(deadline);
}

size_t DecodedPictures::heldBytes() { return Ahead::shared().held(); }

void DecodedPictures::setBudget(size_t bytes) { Ahead::shared().setBudget(bytes); }

void DecodedPictures::clear() { Ahead::shared().clear(); }

std::shared_ptr<BitmapData> DecodedPictures::pictureOf(const Bytes& bytes) { return Ahead::shared().pictureOf(bytes); }

}  // namespace platform
