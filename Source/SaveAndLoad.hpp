#pragma once
// The game's file utility: the picture loader every scene uses, and a small
// facility for text save files under "Save/", folder making, existence tests
// and PNG writing (which the game itself never calls).

#include <memory>

#include "platform/core/String.hpp"
#include "platform/pixels/BitmapData.hpp"

class SaveAndLoad {
 public:
  static inline platform::String _saveDir = u"Save/";
  static inline platform::String _saveExp = u".dat";

  // Reads and decodes a picture file, anew at every call. A file that cannot
  // be read raises an error naming "file_contents" and the path; bytes that
  // are no picture give a 0 x 0 picture.
  static std::shared_ptr<platform::BitmapData> getImage(const platform::String& path);
  // Makes every folder a path names (the last part is a file name unless the
  // path ends with "/").
  static void CheckDir2Make4path(const platform::String& path);
  // Makes one folder; a file in its place is renamed to the path + "_" first.
  static void CheckDir2Make(const platform::String& path);
  static bool CheckFile(const platform::String& path);
  static void Save(const platform::String& name, const platform::String& text);
  static platform::String Load(const platform::String& name);
  static void SaveAdd(const platform::String& name, const platform::String& text);
  static bool CheckSave(const platform::String& name);
  static void error(const platform::String& message);
  static void sys(const platform::String& text);
  static void sysTitle(const platform::String& text);

  // Writes the picture to path + ".png".
  void SaveBitmap(const platform::String& path, const std::shared_ptr<platform::BitmapData>& picture);
};
