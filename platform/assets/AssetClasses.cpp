#include "platform/assets/AssetClasses.hpp"

#include <map>

namespace platform {

namespace {
std::map<String, AssetClass>& registry() {
  static std::map<String, AssetClass> classes;
  return classes;
}
}  // namespace

void AssetClasses::registerClass(const String& className, AssetClass assetClass) {
  registry()[className] = std::move(assetClass);
}

const AssetClass* AssetClasses::find(const String& className) {
  const auto found = registry().find(className);
  return found == registry().end() ? nullptr : &found->second;
}

void AssetClasses::clear() { registry().clear(); }

}  // namespace platform
