#pragma once
// The result of a library load that is not there yet.
//
// A Future is a handle on a shared state that one Promise settles: it either
// completes with a value or fails with an error, once; progress may be reported
// before that. Handlers attached to a future that has already completed (or
// failed) are called at once, inside the attaching call; progress reported
// before a handler was attached is not replayed.
//
// Futures live on the display thread only: the loaders settle them from work
// delivered through PassQueue, so a load requested in one pass completes, fails
// or reports progress in a later pass, never inside the call that asked for it.
//
// An error is an untyped value: the asset system's own load errors are plain
// texts (a Value holding a string), so a handler that reads a field "text" of
// the error finds none.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Value.hpp"

namespace platform {

template <class T>
class Promise;

template <class T>
class Future {
 public:
  using CompleteHandler = std::function<void(const T&)>;
  using ErrorHandler = std::function<void(const Value&)>;
  using ProgressHandler = std::function<void(std::int64_t loaded, std::int64_t total)>;

  // A future that never settles.
  Future() : state_(std::make_shared<State>()) {}

  // A future that has completed already.
  static Future completed(T value) {
    Future future;
    future.state_->value = std::move(value);
    return future;
  }

  // A future that has failed already.
  static Future failed(Value error) {
    Future future;
    future.state_->error = std::move(error);
    return future;
  }

  const Future& onComplete(CompleteHandler handler) const {
    if (state_->value) {
      handler(*state_->value);
    } else if (!state_->error) {
      state_->completeHandlers.push_back(std::move(handler));
    }
    return *this;
  }

  const Future& onError(ErrorHandler handler) const {
    if (state_->error) {
      handler(*state_->error);
    } else if (!state_->value) {
      state_->errorHandlers.push_back(std::move(handler));
    }
    return *this;
  }

  const Future& onProgress(ProgressHandler handler) const {
    if (!isSettled()) state_->progressHandlers.push_back(std::move(handler));
    return *this;
  }

  bool isComplete() const { return state_->value.has_value(); }
  bool isError() const { return state_->error.has_value(); }
  bool isSettled() const { return isComplete() || isError(); }

  // The value once completed, else null.
  const T* value() const { return state_->value ? &*state_->value : nullptr; }
  // The error once failed, else null.
  const Value* error() const { return state_->error ? &*state_->error : nullptr; }

  // Whether two handles share one state.
  bool operator==(const Future& other) const { return state_ == other.state_; }

 private:
  friend class Promise<T>;

  struct State {
    std::optional<T> value;
    std::optional<Value> error;
    std::vector<CompleteHandler> completeHandlers;
    std::vector<ErrorHandler> errorHandlers;
    std::vector<ProgressHandler> progressHandlers;
  };

  std::shared_ptr<State> state_;
};

// The side of a future that settles it. Settling twice does nothing; handlers
// run in the order they were attached, from a copy of the list, so a handler
// may attach further handlers or start further loads.
template <class T>
class Promise {
 public:
  Promise() = default;

  const Future<T>& future() const { return future_; }

  void complete(T value) const {
    auto& state = *future_.state_;
    if (state.value || state.error) return;
    state.value = std::move(value);
    auto handlers = std::move(state.completeHandlers);
    state.errorHandlers.clear();
    state.progressHandlers.clear();
    for (auto& handler : handlers) handler(*state.value);
  }

  void fail(Value error) const {
    auto& state = *future_.state_;
    if (state.value || state.error) return;
    state.error = std::move(error);
    auto handlers = std::move(state.errorHandlers);
    state.completeHandlers.clear();
    state.progressHandlers.clear();
    for (auto& handler : handlers) handler(*state.error);
  }

  void progress(std::int64_t loaded, std::int64_t total) const {
    auto& state = *future_.state_;
    if (state.value || state.error) return;
    auto handlers = state.progressHandlers;
    for (auto& handler : handlers) handler(loaded, total);
  }

 private:
  Future<T> future_;
};

}  // namespace platform
