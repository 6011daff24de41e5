/*
 * Extends AssetLibrary with a parsed clip description. load() reads the description once and then
 * hands over to the base load. The lookups consult the description before falling back to the base
 * class. A process-wide table maps identifiers to weak pointers and is filled only after a
 * successful parse, so byIdentifier never keeps a library alive. A picture named by a bitmap class
 * resolves to its path, and a picture with an alpha mask is merged on its first request.
 */
#include "platform/bundle/AnimateLibrary.hpp"

#include <string>

#include "platform/assets/AssetTypes.hpp"
#include "platform/bundle/BundleLibraryReader.hpp"
#include "platform/bundle/ClipBuilder.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "platform/core/Error.hpp"

namespace platform {

namespace {

std::map<String, std::weak_ptr<AnimateLibrary>>& identifiers() {
  // Weak pointers let a dropped library fall out of lookups; its entry stays and then locks to
  // null.
  static std::map<String, std::weak_ptr<AnimateLibrary>> table;
  return table;
}

String inQuotes(const String& text) { return u"\"" + text + u"\""; }

AssetLibrary::LoadFuture loadFailed(const String& text) {
  return AssetLibrary::LoadFuture::failed(Value(toUtf8(text)));
}

}  // namespace

AnimateLibrary::AnimateLibrary(const std::vector<String>& libraryArgs) {
  // With no arguments, both ids stay empty; with one, it serves as both description id and
  // identifier.
  if (!libraryArgs.empty()) descriptionId_ = libraryArgs[0];
  identifier_ = libraryArgs.size() > 1 ? libraryArgs[1] : descriptionId_;
}

std::shared_ptr<AnimateLibrary> AnimateLibrary::byIdentifier(const String& identifier) {
  const auto found = identifiers().find(identifier);
  return found == identifiers().end() ? nullptr : found->second.lock();
}

AssetLibrary::LoadFuture AnimateLibrary::load() {
  // A failed read is remembered, so every later load returns the same failure without retrying.
  if (failedLoad_) return *failedLoad_;
  // Once parsed, the description is kept, and later loads go straight to the base load.
  if (!description_) {
    const Entry* found = entry(descriptionId_);
    if (!found || !(AssetTypes::answers(found->type, AssetTypes::TEXT))) {
      failedLoad_ = loadFailed(u"There is no TEXT asset with an ID of " + inQuotes(descriptionId_));
      return *failedLoad_;
    }
    // A copy is changed and stored back through setEntry rather than written through the found
    // pointer.
    Entry marked = *found;
    marked.preload = true;
    setEntry(descriptionId_, marked);
    try {
      description_ = std::make_shared<const ClipDescription>(readDescription());
    } catch (const Error& error) {
      failedLoad_ = loadFailed(error.text());
      return *failedLoad_;
    } catch (const std::exception& error) {
      failedLoad_ = loadFailed(fromUtf8(error.what()));
      return *failedLoad_;
    }
    // shared_from_this needs the library to be owned by a shared_ptr by now. A later library with
    // the same identifier replaces this entry.
    identifiers()[identifier_] = std::static_pointer_cast<AnimateLibrary>(shared_from_this());
  }
  return AssetLibrary::load();
}

// The description is parsed where it lies in the text cache, not from a
// copy; one held as bytes is read as UTF-8 only when it keeps to the limit
// of a text in a bundle, as a text entry does.
ClipDescription AnimateLibrary::readDescription() {
  if (const String* cached = cachedText(descriptionId_)) return ClipDescription::parse(*cached);
  // The limit is printed in whole MiB by shifting its byte count right by 20.
  if (const Bytes* bytes = cachedBytes(descriptionId_); bytes && bytes->size() > BundleEntryLimits::text) {
    throw Error("The clip description \"" + toUtf8(descriptionId_) + "\" is larger than " +
                std::to_string(BundleEntryLimits::text >> 20) + " MiB");
  }
  return ClipDescription::parse(getText(descriptionId_).value_or(String()));
}

bool AnimateLibrary::exists(const String& symbol, const std::optional<String>& type) const {
  // A clip exists only when the name finds a sprite symbol; the empty name is the root once
  // loaded.
  if (type && *type == AssetTypes::MOVIE_CLIP) return clipSymbol(symbol) != nullptr;
  // An image asked for by class name is checked under its picture path; any other name falls
  // through unchanged.
  if (type && *type == AssetTypes::IMAGE && description_) {
    if (const auto path = description_->bitmapPathsByClassName.find(symbol);
        path != description_->bitmapPathsByClassName.end()) {
      return AssetLibrary::exists(path->second, type);
    }
  }
  return AssetLibrary::exists(symbol, type);
}

std::shared_ptr<const SpriteSymbol> AnimateLibrary::clipSymbol(const String& symbol) const {
  if (!description_) return nullptr;
  if (symbol.empty()) return description_->root;
  const auto found = description_->symbolsByClassName.find(symbol);
  if (found == description_->symbolsByClassName.end()) return nullptr;
  const auto* sprite = std::get_if<SpriteSymbol>(found->second.get());
  // The aliasing constructor shares ownership of the whole symbol while pointing at its sprite
  // alternative, so the pointer stays valid while the caller holds it.
  return sprite ? std::shared_ptr<const SpriteSymbol>(found->second, sprite) : nullptr;
}

std::shared_ptr<BitmapData> AnimateLibrary::getImage(const String& symbol) {
  String path = symbol;
  if (description_) {
    if (const auto named = description_->bitmapPathsByClassName.find(symbol);
        named != description_->bitmapPathsByClassName.end()) {
      path = named->second;
    }
  }
  // Masks are applied under the resolved path before the base fetch, so the base returns the
  // merged picture.
  applyAlphaMasks(path);
  return AssetLibrary::getImage(path);
}

// The mask picture's red channel becomes the alpha of the picture, once: the
// merged picture (always transparent, whatever the first was) replaces the
// first in the cache and the mask picture leaves it.
void AnimateLibrary::applyAlphaMasks(const String& path) {
  // The path is recorded before any work, so a picture whose mask is missing is not tried again.
  if (!description_ || maskedPaths_.count(path)) return;
  maskedPaths_.insert(path);
  for (const auto& symbol : description_->bitmapSymbols) {
    const auto& bitmap = std::get<BitmapSymbol>(*symbol);
    if (bitmap.path != path || !bitmap.alpha) continue;
    const auto picture = AssetLibrary::getImage(path);
    const auto mask = AssetLibrary::getImage(*bitmap.alpha);
    if (!picture || !mask) continue;
    auto merged = std::make_shared<BitmapData>(picture->width(), picture->height(), true, 0);
    for (int y = 0; y < picture->height(); ++y) {
      for (int x = 0; x < picture->width(); ++x) {
        const std::uint32_t alpha = (mask->getPixel32(x, y) >> 16) & 0xFF;
        // The mask's red byte becomes the alpha and the picture keeps its colour: a mask red of
        // 0x80 over 0x00336699 gives 0x80336699.
        merged->setPixel32(x, y, (alpha << 24) | (picture->getPixel32(x, y) & 0xFFFFFF));
      }
    }
    cacheImage(path, merged);
    uncacheImage(*bitmap.alpha);
    // Only the first bitmap symbol with this path and a mask is applied.
    return;
  }
}

std::shared_ptr<MovieClip> AnimateLibrary::getMovieClip(const String& symbol) {
  const auto sprite = clipSymbol(symbol);
  if (!sprite) return nullptr;
  // The description stays alive for the build even if the library reloads.
  const auto description = description_;
  // A new builder and a new clip on each call; nothing is cached here.
  return ClipBuilder(*this, *description).buildClip(*sprite);
}

}  // namespace platform
