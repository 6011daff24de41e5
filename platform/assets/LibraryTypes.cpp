/*
 * Keeps one name-to-factory table shared by every caller. The table lives in a function-local
 * static, so it exists before the first registration whenever that runs. Registering overwrites,
 * create calls the factory found for a name, and clear empties the table.
 */
#include "platform/assets/LibraryTypes.hpp"

#include <map>

#include "platform/core/Trace.hpp"

namespace platform {

namespace {
std::map<String, LibraryFactory>& libraryFactories() {
  static std::map<String, LibraryFactory> types;
  return types;
}
}  // namespace

void LibraryTypes::registerType(const String& className, LibraryFactory factory) {
  // Registering a name twice keeps only the later factory.
  libraryFactories()[className] = std::move(factory);
}

bool LibraryTypes::has(const String& className) { return libraryFactories().count(className) != 0; }

std::shared_ptr<AssetLibrary> LibraryTypes::create(const String& className, const std::vector<String>& libraryArgs) {
  const auto found = libraryFactories().find(className);
  // An empty factory counts as unregistered, so create warns and returns null instead of calling
  // it.
  if (found == libraryFactories().end() || !found->second) {
    traceLine("[AssetLibrary] WARNING: Could not find library type: " + toUtf8(className));
    return nullptr;
  }
  return found->second(libraryArgs);
}

void LibraryTypes::clear() { libraryFactories().clear(); }

}  // namespace platform
