#include "platform/bundle/AnimateLibrary.hpp"

#include "platform/assets/AssetTypes.hpp"
#include "platform/core/Error.hpp"

namespace platform {

namespace {

std::map<String, std::weak_ptr<AnimateLibrary>>& identifiers() {
  static std::map<String, std::weak_ptr<AnimateLibrary>> table;
  return table;
}

String inQuotes(const String& text) { return u"\"" + text + u"\""; }

AssetLibrary::LoadFuture loadFailed(const String& text) {
  return AssetLibrary::LoadFuture::failed(Value(toUtf8(text)));
}

}  // namespace

AnimateLibrary::AnimateLibrary(const std::vector<String>& libraryArgs) {
  if (!libraryArgs.empty()) descriptionId_ = libraryArgs[0];
  identifier_ = libraryArgs.size() > 1 ? libraryArgs[1] : descriptionId_;
}

std::shared_ptr<AnimateLibrary> AnimateLibrary::byIdentifier(const String& identifier) {
  const auto found = identifiers().find(identifier);
  return found == identifiers().end() ? nullptr : found->second.lock();
}

AssetLibrary::LoadFuture AnimateLibrary::load() {
  if (failedLoad_) return *failedLoad_;
  if (!description_) {
    const Entry* found = entry(descriptionId_);
    if (!found || !(AssetTypes::answers(found->type, AssetTypes::TEXT))) {
      failedLoad_ = loadFailed(u"There is no TEXT asset with an ID of " + inQuotes(descriptionId_));
      return *failedLoad_;
    }
    Entry marked = *found;
    marked.preload = true;
    setEntry(descriptionId_, marked);
    const auto text = getText(descriptionId_);
    try {
      description_ = std::make_shared<const ClipDescription>(ClipDescription::parse(text.value_or(String())));
    } catch (const Error& error) {
      failedLoad_ = loadFailed(error.text());
      return *failedLoad_;
    }
    identifiers()[identifier_] = std::static_pointer_cast<AnimateLibrary>(shared_from_this());
  }
  return AssetLibrary::load();
}

bool AnimateLibrary::exists(const String& symbol, const std::optional<String>& type) const {
  if (type && *type == AssetTypes::MOVIE_CLIP) return clipSymbol(symbol) != nullptr;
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
  applyAlphaMasks(path);
  return AssetLibrary::getImage(path);
}

void AnimateLibrary::applyAlphaMasks(const String&) {}

std::shared_ptr<MovieClip> AnimateLibrary::getMovieClip(const String&) { return nullptr; }

}  // namespace platform
