#pragma once
// Loads the libraries the game needs before it starts ("loading" and
// "default" in this game), together with the assets their manifests mark for
// preloading, and reports on them: progress as the summed loaded and total
// sizes of all its libraries, then completion once every library has loaded,
// or failure with the first failed load's error (its plain text).
//
// The preloader's display (a bar on the stage) belongs to the application
// layer, which feeds it from onProgress and starts the game from onComplete.
// Without an error handler a failure is raised as platform::Error with the
// load's text from the pass that delivers it, which ends the run through the
// fatal-error path.
//
// Display thread only. The preloader must stay alive until it has completed
// or failed: its loads report to it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/core/String.hpp"
#include "platform/core/Value.hpp"

namespace platform {

class Preloader {
 public:
  using ProgressHandler = std::function<void(std::int64_t loaded, std::int64_t total)>;
  using CompleteHandler = std::function<void()>;
  using ErrorHandler = std::function<void(const Value& error)>;

  Preloader() = default;
  Preloader(const Preloader&) = delete;
  Preloader& operator=(const Preloader&) = delete;

  // A library that is registered already; it is loaded like the others.
  void addLibrary(std::shared_ptr<AssetLibrary> library);
  // A library to load by name; a name already added is skipped.
  void addLibraryName(const String& name);

  void onProgress(ProgressHandler handler) { progressHandlers_.push_back(std::move(handler)); }
  void onComplete(CompleteHandler handler) { completeHandlers_.push_back(std::move(handler)); }
  void onError(ErrorHandler handler) { errorHandlers_.push_back(std::move(handler)); }

  // Starts every load; progress, completion and failure come in later
  // passes. Starting twice does nothing.
  void load();

  bool isComplete() const { return complete_; }
  bool hasFailed() const { return failed_; }

 private:
  struct Load {
    AssetLibrary::LoadFuture future;
    std::int64_t loaded = 0;
    std::int64_t total = 0;
    bool done = false;
  };

  void watch(std::size_t index);
  void reportProgress();
  void finishIfDone();
  void fail(const Value& error);

  std::vector<std::shared_ptr<AssetLibrary>> libraries_;
  std::vector<String> names_;
  std::vector<Load> loads_;
  std::vector<ProgressHandler> progressHandlers_;
  std::vector<CompleteHandler> completeHandlers_;
  std::vector<ErrorHandler> errorHandlers_;
  bool started_ = false;
  bool complete_ = false;
  bool failed_ = false;
};

}  // namespace platform
