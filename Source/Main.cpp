#include "Main.hpp"

#include "SePlayer.hpp"
#include "SongPlayer.hpp"

Main::Main() {
  mySound = std::make_shared<SongPlayer>();
  mySe = std::make_shared<SePlayer>();
}

Main::~Main() = default;

void Main::construct() {}
void Main::LibraryLoad() {}
void Main::AnimeCompelete(const std::shared_ptr<platform::AssetLibrary>&) {}
void Main::AnimeError(const platform::Value&) {}
void Main::AnimeProgress(int, int) {}
platform::String Main::getDataDir() { return data_dir; }
platform::String Main::getImageDir() { return image_dir + platform::numberText(image_choice) + u"/"; }
void Main::BGM(const platform::String&) {}
void Main::SE(const platform::String&) {}
void Main::init() {}
void Main::SecenInit() {}
void Main::SecneLoading() {}
void Main::SecneLoading_ok() {}
void Main::SecneOpening() {}
void Main::SecneOpening_nextTitle() {}
void Main::SecneTitle_nextEvent() {}
void Main::SecneEventStart() {}
void Main::SecneEnding() {}
void Main::SecneEnding_forBadEnd() {}
void Main::AnimationStop(const platform::String&) {}
void Main::Setting(const platform::String&, int) {}
void Main::StageButton_show() {}
void Main::StageButton_hide() {}
void Main::click(platform::MouseEvent&) {}
void Main::resize(platform::Event&) {}
void Main::rightClick(platform::MouseEvent&) {}
void Main::stageClick(platform::MouseEvent&) {}
void Main::PlayMovie_forEnding(const platform::String&) {}
void Main::MovieEnter_forEnding(platform::Event&) {}
