#pragma once
// The pen font's two asset classes: the one the start-up registers with the
// text fields, and the one the asset manifest may name for the font asset
// "data/ravokePen.ttf". Both read ManifestResources::rootPath +
// "data/ravokePen.ttf" as "RavokePenFont".

#include "platform/text/Font.hpp"

class __ASSET__OPENFL__data_ravokepen_ttf : public platform::Font {
 public:
  __ASSET__OPENFL__data_ravokepen_ttf();
};

class __ASSET__data_ravokepen_ttf : public platform::Font {
 public:
  __ASSET__data_ravokepen_ttf();
};
