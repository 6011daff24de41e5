/*
 * Starts every library load once and keeps each load's loaded and total sizes in loads_. Those
 * sizes are summed for the progress handlers. Completion fires when every load is done, failure
 * fires on the first error, and either one silences all later reports. Callbacks capture this and
 * an index into loads_, which is only filled inside the first load() call, so the indices stay
 * valid.
 */
#include "platform/assets/Preloader.hpp"

#include <algorithm>

#include "platform/assets/Assets.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/PassQueue.hpp"

namespace platform {

void Preloader::addLibrary(std::shared_ptr<AssetLibrary> library) {
  if (library) libraries_.push_back(std::move(library));
}

void Preloader::addLibraryName(const String& name) {
  if (std::find(names_.begin(), names_.end(), name) == names_.end()) names_.push_back(name);
}

void Preloader::load() {
  if (started_) return;
  started_ = true;
  Assets::setPreloading(true);
  // Libraries added directly come first and named ones after them, so indices into loads_ follow
  // that order.
  for (const auto& library : libraries_) loads_.push_back({library->load()});
  for (const auto& name : names_) loads_.push_back({Assets::loadLibrary(name)});
  // Handlers are attached in the next pass, so that even a library that has
  // loaded already reports after load() has returned.
  PassQueue::post([this] {
    for (std::size_t i = 0; i < loads_.size(); ++i) watch(i);
    // With no loads at all, completion fires right here, in the pass after load().
    finishIfDone();
  });
}

void Preloader::watch(std::size_t index) {
  const AssetLibrary::LoadFuture future = loads_[index].future;
  future.onProgress([this, index](std::int64_t loaded, std::int64_t total) {
    loads_[index].loaded = loaded;
    loads_[index].total = total;
    reportProgress();
  });
  future.onComplete([this, index](const std::shared_ptr<AssetLibrary>& library) {
    Load& load = loads_[index];
    load.done = true;
    // A null library keeps the last reported total; otherwise its full size counts as loaded.
    load.total = library ? library->totalSize() : load.total;
    load.loaded = load.total;
    reportProgress();
    finishIfDone();
  });
  future.onError([this](const Value& error) { fail(error); });
}

void Preloader::reportProgress() {
  if (failed_ || complete_) return;
  std::int64_t loaded = 0;
  std::int64_t total = 0;
  for (const Load& load : loads_) {
    loaded += load.loaded;
    total += load.total;
  }
  // The handlers are copied first, so a handler that registers another does not disturb the loop.
  const auto handlers = progressHandlers_;
  for (const auto& handler : handlers) handler(loaded, total);
}

void Preloader::finishIfDone() {
  if (failed_ || complete_) return;
  for (const Load& load : loads_) {
    if (!load.done) return;
  }
  complete_ = true;
  Assets::setPreloading(false);
  const auto handlers = completeHandlers_;
  for (const auto& handler : handlers) handler();
}

void Preloader::fail(const Value& error) {
  if (failed_ || complete_) return;
  failed_ = true;
  // With no error handler, the error is thrown out of the callback pass that reported it.
  if (errorHandlers_.empty()) throw Error(textForm(error));
  const auto handlers = errorHandlers_;
  for (const auto& handler : handlers) handler(error);
}

}  // namespace platform
