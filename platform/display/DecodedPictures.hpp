#pragma once
// Pictures decoded on a thread of their own before they are asked for.
//
// A stage-size PNG takes a good part of a pass to decode, and a game decodes
// a picture at the moment it shows it. So the pictures it is about to want
// are decoded ahead, and BitmapData::fromBytes of the same bytes takes them
// from here: a picture still being decoded is waited for, one that is not
// known (or not begun) is decoded by the caller as before. A picture is
// found by its whole bytes, so a file that changed since it was decoded
// ahead gives its new picture, and every fromBytes still gives a picture of
// its own, whose pixels and state are those of a fresh decode.
//
// fromBytes takes the picture decoded ahead itself, not a copy: its memory
// has been touched already, and a first touch of fresh memory costs about as
// much as the decode. Two kinds:
// - decodeOnceAhead: bytes that will be decoded once (the pictures of a
//   library being loaded); gone once taken.
// - decodeFolderAhead: the picture files of a folder, once a file of it is
//   read; a picture taken is decoded again ahead, so that a picture shown
//   again is ready again.
// Everything held counts against one budget of pixel memory; a picture
// decoded ahead past it makes room by dropping the least recently used.
//
// Thread-safe.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Bytes.hpp"

namespace platform {

class BitmapData;

class DecodedPictures {
 public:
  // Decodes the bytes ahead, for a single fromBytes, when they begin as a
  // PNG or a JPEG does (anything else is left alone).
  static void decodeOnceAhead(const Bytes& bytes);

  // The first call for a folder (that of the file at the UTF-8 path)
  // decodes ahead every picture file in it (a PNG or a JPEG, known by its
  // first bytes), in the order of their names, for as long as the budget
  // has room. Later calls for the same folder do nothing.
  static void decodeFolderAhead(const std::string& fileInFolder);

  // Runs the work on the decoding thread, after what is there already (say,
  // reading an archive to hand its pictures to decodeOnceAhead).
  static void runAhead(std::function<void()> work);

  // Waits until nothing is left to decode, or until the deadline; whether
  // nothing is left. A loop that paces its passes gives the decoding thread
  // the time between them like this.
  static bool waitUntilIdle(std::chrono::steady_clock::time_point deadline);

  // Bytes of pixels held now, and the most that may be (48 MiB to begin
  // with: a dozen or so stage-size pictures).
  static std::size_t heldBytes();
  static void setBudget(std::size_t bytes);

  // Forgets every picture and folder, after the work in hand; for tests.
  static void clear();

  // For BitmapData::fromBytes: the picture of these bytes decoded ahead,
  // waiting for it when it is being decoded, as fromBytes would give it
  // (null: the bytes hold no picture); nothing when none is known.
  static std::optional<std::shared_ptr<BitmapData>> take(const Bytes& bytes);

 private:
  class Ahead;
  static std::shared_ptr<BitmapData> decodeFresh(const Bytes& bytes);
};

}  // namespace platform
