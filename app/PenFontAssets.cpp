/*
 * Both classes build the same Font from the file under rootPath, so ManifestResources::init must
 * set rootPath before either is made.
 */
#include "PenFontAssets.hpp"

#include "ManifestResources.hpp"

namespace {
std::string penFontPath() { return platform::toUtf8(ManifestResources::rootPath + u"data/ravokePen.ttf"); }
}  // namespace

__ASSET__OPENFL__data_ravokepen_ttf::__ASSET__OPENFL__data_ravokepen_ttf() : Font(penFontPath(), u"RavokePenFont") {}

__ASSET__data_ravokepen_ttf::__ASSET__data_ravokepen_ttf() : Font(penFontPath(), u"RavokePenFont") {}
