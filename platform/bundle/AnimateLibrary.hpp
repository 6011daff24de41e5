#pragma once
// The clip library of a bundle, registered as the library type
// "swf.exporters.animate.AnimateLibrary" and made with the bundle's
// "libraryArgs": the first is the asset id of the clip description, the
// second (the description id when absent) the identifier the library is
// known by in AnimateLibrary::byIdentifier.
//
// Loading marks the description for preloading, reads it (a "TEXT" or
// "BINARY" asset of the library) into a ClipDescription, then loads as any
// library. From then on getMovieClip builds a new clip per call: the empty
// symbol is the root clip, any other symbol a sprite's class name.
//
// Pictures: a bitmap symbol's class name also names its picture, and a bitmap
// with an "alpha" picture gets that picture's red channel as its alpha the
// first time it is asked for; the merged picture stays cached and the mask
// picture is dropped.

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/bundle/ClipDescription.hpp"

namespace platform {

class AnimateLibrary : public AssetLibrary {
 public:
  static inline const String typeName = u"swf.exporters.animate.AnimateLibrary";

  explicit AnimateLibrary(const std::vector<String>& libraryArgs);

  const String& descriptionId() const { return descriptionId_; }
  const String& identifier() const { return identifier_; }
  // The parsed description once the load has read it, else null.
  const ClipDescription* description() const { return description_.get(); }
  double frameRate() const { return description_ ? description_->frameRate : 0; }

  LoadFuture load() override;
  bool exists(const String& symbol, const std::optional<String>& type) const override;
  std::shared_ptr<BitmapData> getImage(const String& symbol) override;
  std::shared_ptr<MovieClip> getMovieClip(const String& symbol) override;

  // The library that loaded under the identifier, or null.
  static std::shared_ptr<AnimateLibrary> byIdentifier(const String& identifier);

 private:
  // The sprite symbol the clip symbol names: "" the root, else a class name.
  std::shared_ptr<const SpriteSymbol> clipSymbol(const String& symbol) const;
  ClipDescription readDescription();
  void applyAlphaMasks(const String& path);

  String descriptionId_;
  String identifier_;
  std::shared_ptr<const ClipDescription> description_;
  std::optional<LoadFuture> failedLoad_;
  std::set<String> maskedPaths_;  // pictures whose alpha mask has been looked at
};

}  // namespace platform
