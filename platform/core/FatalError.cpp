/*
 * Routes each error that escapes runGuarded to standard error and then to the installed presenter,
 * and returns fatalExitCode for it.
 */
#include "platform/core/FatalError.hpp"

#include <cstdio>
#include <exception>

#include "platform/core/Error.hpp"

namespace platform {

namespace {
// A function-local static exists from its first use, even when another file's static initializer
// is the first to call it.
FatalErrorPresenter& presenter() {
  static FatalErrorPresenter instance;
  return instance;
}
}  // namespace

void setFatalErrorPresenter(FatalErrorPresenter newPresenter) { presenter() = std::move(newPresenter); }

void reportFatalError(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  if (presenter()) presenter()("Error", text);
}

int runGuarded(const std::function<int()>& body) {
  try {
    return body();
  } catch (const Error& error) {
    reportFatalError(toUtf8(error.text()));
  } catch (const std::exception& error) {
    reportFatalError(error.what());
  } catch (...) {
    reportFatalError("null");
  }
  return fatalExitCode;
}

}  // namespace platform
