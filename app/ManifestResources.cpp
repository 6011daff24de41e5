/*
 * Sets the asset root, registers the pen font classes, names the zip bundle of each library and
 * the manifest of "default", then splits the two preload libraries into ones already registered
 * and ones the preloader must load by name. The lists are cleared first, so a second call starts
 * fresh.
 */
#include "ManifestResources.hpp"

#include "platform/assets/AssetClasses.hpp"
#include "platform/assets/Assets.hpp"
#include "platform/text/Font.hpp"

#include "PenFontAssets.hpp"

using platform::Assets;
using platform::String;

void ManifestResources::init(const std::optional<platform::Value>& config) {
  preloadLibraries.clear();
  preloadLibraryNames.clear();
  std::optional<String> configuredRoot;
  if (config && config->is_object() && config->contains("rootPath")) {
    // Any kind of value is taken as text; without "rootPath" the optional stays empty and Assets
    // uses its own default.
    configuredRoot = platform::textForm(config->at("rootPath"));
  }
  Assets::setRootPath(configuredRoot);
  // Read back from Assets, so rootPath is the form Assets uses.
  rootPath = Assets::rootPath();

  platform::Font::registerFont<__ASSET__OPENFL__data_ravokepen_ttf>();
  // The manifest may name the second pen-font class for the font asset;
  // reads of that asset then make one instead of reading the file.
  platform::AssetClass penFont;
  penFont.font = [] { return std::make_shared<__ASSET__data_ravokepen_ttf>(); };
  platform::AssetClasses::registerClass(u"__ASSET__data_ravokepen_ttf", penFont);

  auto& bundles = Assets::bundlePaths();
  for (const String name : {u"loading", u"GameStage", u"QuestButton", u"Bar", u"Bar_back"}) {
    // With the root "./" this gives "./lib/GameStage.zip".
    bundles[name] = rootPath + u"lib/" + name + u".zip";
  }
  Assets::libraryPaths()[u"default"] = rootPath + u"manifest/default.json";

  for (const String name : {u"loading", u"default"}) {
    if (auto library = Assets::getLibrary(name)) {
      preloadLibraries.push_back(library);
    } else {
      preloadLibraryNames.push_back(name);
    }
  }
}
