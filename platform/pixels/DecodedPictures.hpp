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
// The pictures decoded ahead are those of a folder from which a picture file
// has been read (decodeFolderAhead): the pictures beside it are likely
// next. fromBytes takes the picture decoded ahead itself, not a copy (its
// memory is touched already, and on a virtual machine a first touch of
// fresh pages can cost as much as the decode), and it is decoded again
// ahead, so that a picture shown again is ready again. What is held keeps
// to a budget of pixel memory; a picture decoded past it makes room by
// dropping the least recently used, and a picture whose header says it is
// larger than the whole budget is not decoded ahead at all.
//
// Work done ahead never fails the game: a decode ahead that fails (out of
// memory, say) is dropped, and the picture is decoded again when the game
// asks for it, any error then reaching the game as from a decode of its own.
//
// Thread-safe.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Bytes.hpp"

namespace platform {

class BitmapData;

class DecodedPictures {
 public:
  // The first call for a folder (that of the file at the UTF-8 path)
  // decodes ahead every picture file in it (a PNG or a JPEG, known by its
  // first bytes), in the order of their names, for as long as the budget
  // has room, starting from the next pass of the application loop (the
  // pass that asks has work of its own). Later calls for the same folder do
  // nothing, and so does a call for a folder that is not inside the working
  // folder (staysInsideWorkingFolder).
  static void decodeFolderAhead(const std::string& fileInFolder);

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

  // For BitmapData::fromBytes: the picture of these bytes decoded ahead
  // (waiting for it when it is being decoded), or else decoded now, as
  // fromBytes gives it; null when the bytes hold no picture.
  static std::shared_ptr<BitmapData> pictureOf(const Bytes& bytes);

  // For tests: the decoder used on both threads in place of the picture
  // decoder (null puts that back), and how many callers of pictureOf are
  // waiting for a picture being decoded ahead.
  using Decoder = std::function<std::shared_ptr<BitmapData>(const Bytes&)>;
  static void setDecoder(Decoder decoder);
  static int takersWaiting();

 private:
  class Ahead;
  static std::shared_ptr<BitmapData> decodeFresh(const Bytes& bytes);
};

}  // namespace platform
