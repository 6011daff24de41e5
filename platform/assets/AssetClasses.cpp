/*
 * Keeps registered classes in one function-local map by name; registering a name again replaces
 * its class in place.
 */
#include "platform/assets/AssetClasses.hpp"

#include <map>

namespace platform {

namespace {
std::map<String, AssetClass>& assetClasses() {
  static std::map<String, AssetClass> classes;
  return classes;
}
}  // namespace

void AssetClasses::registerClass(const String& className, AssetClass assetClass) {
  assetClasses()[className] = std::move(assetClass);
}

const AssetClass* AssetClasses::find(const String& className) {
  const auto found = assetClasses().find(className);
  // The pointer stays valid until clear().
  return found == assetClasses().end() ? nullptr : &found->second;
}

void AssetClasses::clear() { assetClasses().clear(); }

}  // namespace platform
