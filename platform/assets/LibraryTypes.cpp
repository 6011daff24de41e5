#include "platform/assets/LibraryTypes.hpp"

#include <map>

#include "platform/core/Trace.hpp"

namespace platform {

namespace {
std::map<String, LibraryFactory>& registry() {
  static std::map<String, LibraryFactory> types;
  return types;
}
}  // namespace

void LibraryTypes::registerType(const String& className, LibraryFactory factory) {
  registry()[className] = std::move(factory);
}

bool LibraryTypes::has(const String& className) { return registry().count(className) != 0; }

std::shared_ptr<AssetLibrary> LibraryTypes::create(const String& className, const std::vector<String>& libraryArgs) {
  const auto found = registry().find(className);
  if (found == registry().end() || !found->second) {
    traceLine("[AssetLibrary] WARNING: Could not find library type: " + toUtf8(className));
    return nullptr;
  }
  return found->second(libraryArgs);
}

void LibraryTypes::clear() { registry().clear(); }

}  // namespace platform
