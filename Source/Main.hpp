#pragma once
// The stage controller: the game's root sprite. It reads the information
// file, sizes the window, loads the four remaining asset libraries behind the
// loading screen, builds every scene object (init) and walks the scenes on
// clicks, effect ends, the story's endings and the settings boards.
//
// Making one: the default constructor gives the initial field values and the
// two sound players only (enough for a Main that other classes' tests hand
// to their objects). The start-up's real construction, the information file
// onwards, is construct(), which DocumentClass runs once the object is on the
// stage, since it needs the stage.
//
// What Main asks of the scene objects (init, the scenes): MyEvent's
// constructor with the information keys as MyEvent.hpp lists them, its init,
// start, end, reStart, setTimerDelay and myImage (setTrans, fadeout_end);
// MyAnimation(this) with init, add, clearStart, nextStart, stop, stopAll;
// MyKazari(this, picture) with start and setImage; the settings boards as
// SettingBorad(this) (the main board) and SettingBorad(this, u"_image"), both
// display objects.

#include <memory>
#include <optional>
#include <vector>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/core/String.hpp"
#include "platform/core/Value.hpp"
#include "platform/display/SimpleButton.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/events/Event.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/geom/Rectangle.hpp"

#include "STAGE_F.hpp"

namespace platform {
class MovieClip;
}

class SePlayer;
class SongPlayer;
class MyLoading;
class MyEvent;
class MyAnimation;
class MyKazari;
class SettingBorad;

class Main : public platform::Sprite {
 public:
  Main();
  ~Main() override;

  // Library loading (the constructor's chain).
  void LibraryLoad();
  void AnimeCompelete(const std::shared_ptr<platform::AssetLibrary>& library);
  void AnimeError(const platform::Value& error);
  void AnimeProgress(int loaded, int total);

  // Paths for the other classes.
  platform::String getDataDir();
  platform::String getImageDir();
  void BGM(const platform::String& name);
  void SE(const platform::String& name);

  // Scene objects and scenes.
  void init();
  void SecenInit();
  void SecneLoading();
  void SecneLoading_ok();
  void SecneOpening();
  void SecneOpening_nextTitle();
  void SecneTitle_nextEvent();
  void SecneEventStart();
  void SecneEnding();
  void SecneEnding_forBadEnd();
  void AnimationStop(const platform::String& id);
  void Setting(const platform::String& key, int value);
  void StageButton_show();
  void StageButton_hide();

  // Listeners.
  void click(platform::MouseEvent& event);
  void resize(platform::Event& event);
  void rightClick(platform::MouseEvent& event);
  void stageClick(platform::MouseEvent& event);

  // Starts decoding, on the picture thread, the settings boards' pictures
  // that init takes from the data folder while the last libraries load, so
  // that init's pass finds them decoded. It traces nothing and changes nothing the game sees; a second
  // call does nothing.
  void decodeStartPicturesAhead() const;

  // The ending movie, which nothing in the game plays.
  void PlayMovie_forEnding(const platform::String& name);
  void MovieEnter_forEnding(platform::Event& event);

  // Fields, in declaration order.
  int loadingLibraryList_c = 0;
  std::vector<platform::String> loadingLibraryList{u"GameStage", u"QuestButton", u"Bar", u"Bar_back"};
  std::shared_ptr<platform::Sprite> myStage;
  std::optional<STAGE_F> stageF;
  std::shared_ptr<SePlayer> mySe;
  std::shared_ptr<SongPlayer> mySound;
  platform::Rectangle stageSize{0, 0, 720, 600};
  std::shared_ptr<platform::SimpleButton> StageButton;
  int image_choice = 0;
  platform::String image_exp = u".pdat";
  int basic_width = 300;
  int basic_height = 300;
  std::shared_ptr<MyLoading> myLoading;
  std::shared_ptr<MyEvent> myEvent;
  std::shared_ptr<platform::MovieClip> myMovieClip;
  std::shared_ptr<MyAnimation> myAnimation;
  std::shared_ptr<MyKazari> myKazari;
  std::shared_ptr<SettingBorad> mySettingBorad_image;
  std::shared_ptr<SettingBorad> mySettingBorad;
  platform::String infoStr;
  platform::Value cstr;

  // Statics.
  static inline const platform::String id = u"zarvo";
  static inline const platform::String data_dir = u"data/";
  static inline const platform::String image_dir = data_dir + u"img/";
  static inline const platform::String sound_dir = data_dir + u"audio/";
  static inline const platform::String sound_exp = u".ogg";
  static inline const platform::String ID_ENDING = u"ending";

 protected:
  // The constructor's steps from the information file on (see above).
  void construct();

 private:
  // Ends the game with an error naming the logical stage size when it is
  // not a size the platform can show (a side below 1 or too large).
  void checkStageSize() const;
  // Ends the game with an error naming the key and its range when an integer
  // key of the information file holds a value the game cannot compute with
  // (a text position that would overflow, more answer buttons than it holds).
  void checkIntegerKeys() const;
  // Sets the window to the logical stage size; the window's size holds the
  // new values when this returns.
  void resizeWindow(int width, int height);
  // image_dir + image_choice + "/": the folder of the current picture set.
  platform::String pictureSetDir() const;
  // The two pictures of an ending ("goodend" or "badend", and its "_str").
  void playEnding(const platform::String& id);
  static void showBoard(const std::shared_ptr<SettingBorad>& board, bool shown);
};
