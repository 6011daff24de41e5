/*
 * Runs the game's start-up and moves between its scenes. construct reads and checks the
 * information file, sizes the window and shows the loading screen. LibraryLoad then loads the
 * asset libraries one at a time through completion callbacks, and after the last one init builds
 * every scene object under myStage. From there stageF records the scene: clicks on the stage
 * button, effect ends reported to AnimationStop and the settings boards move it from the opening
 * through the title and the story to an ending. The picture set in image_choice decides which
 * folder every scene picture is read from.
 */
#include "Main.hpp"

#include <climits>
#include <cmath>
#include <string>

#include "platform/app/Window.hpp"
#include "platform/assets/Assets.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "platform/pixels/DecodedPictures.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Stage.hpp"

#include "ANIMATION_REPEAT_TYPE.hpp"
#include "ColorVector.hpp"
#include "InformationFile.hpp"
#include "MyAnimation.hpp"
#include "MyEvent.hpp"
#include "MyImage.hpp"
#include "MyKazari.hpp"
#include "MyLoading.hpp"
#include "SaveAndLoad.hpp"
#include "SettingBorad.hpp"
#include "SePlayer.hpp"
#include "SongPlayer.hpp"

using platform::String;
using platform::Value;

namespace {

// Anything that is not an object has no keys, so callers need no type check.
bool hasKey(const Value& record, const String& key) {
  return record.is_object() && record.contains(platform::toUtf8(key));
}

// An absent key yields a shared static null rather than failing, so callers can convert the result
// without checking for it first.
const Value& keyValue(const Value& record, const String& key) {
  static const Value null;
  if (!hasKey(record, key)) return null;
  return record.at(platform::toUtf8(key));
}

}  // namespace

Main::Main() {
  mySound = std::make_shared<SongPlayer>();
  mySe = std::make_shared<SePlayer>();
}

Main::~Main() {
  // The scene objects look back at Main's fields (the story reader at the
  // stage button) as they go: let them go while those fields are still here,
  // not later with the layer, after the fields.
  if (myStage) myStage->removeChildren();
}

void Main::construct() {
  platform::trace(u"sound");

  // With the statics this is data/zarvo.dat.
  const String infoPath = data_dir + id + u".dat";
  cstr = platform::whileReading(infoPath, [&] {
    // A missing file reads as empty text instead of stopping here, so the JSON reader decides what
    // happens to it.
    infoStr = platform::trim(platform::Assets::getText(infoPath).value_or(String()));
    return InformationFile::parse(infoStr);
  });
  platform::trace(u"infomation");

  // A value missing any required key ends start-up after one trace: nothing is built, so there is
  // no stage sprite, loading screen or library load.
  if (InformationFile::missingKey(cstr)) {
    platform::trace(u"infoStr Error! ");
    return;
  }
  // Width and height are read before the checks, which throw before any sprite exists.
  basic_width = platform::toInteger(keyValue(cstr, u"width"));
  basic_height = platform::toInteger(keyValue(cstr, u"height"));
  checkStageSize();
  checkIntegerKeys();

  // myStage is the layer that resize scales and centres, and every scene object is added under it.
  myStage = std::make_shared<platform::Sprite>();
  addChild(myStage);
  platform::trace(u"stage.");

  resizeWindow(basic_width, basic_height);
  // resize reads basic_width and basic_height, so it is added only after they are set.
  stage()->addEventListener(platform::Event::RESIZE, this, &Main::resize);
  platform::trace(u"stage size changer");

  myLoading = std::make_shared<MyLoading>();
  myLoading->setX(-200);
  myLoading->setVisible(true);
  myStage->addChild(myLoading);
  platform::trace(u"Loading adding.");

  // Resetting the counter makes LibraryLoad begin with the first name in loadingLibraryList.
  loadingLibraryList_c = 0;
  LibraryLoad();
  platform::trace(u"Library Loaded");
  // Sets stageF to LOADING; SecneLoading_ok, at the end of the library chain, moves it on to
  // LOADING_OK.
  SecneLoading();
}

void Main::decodeStartPicturesAhead() const {
  // Only the boards' folder: the picture set's stage-size pictures, decoded
  // meanwhile, would take fresh memory while init's pass takes its own.
  platform::DecodedPictures::decodeFolderAhead(platform::toUtf8(data_dir + u"settingBord.png"));
}

void Main::checkStageSize() const { InformationFile::checkStageSize(basic_width, basic_height); }

void Main::checkIntegerKeys() const { InformationFile::checkIntegerKeys(cstr); }

void Main::resizeWindow(int width, int height) {
  // The window resizes at once and takes its stage along; a stage without a
  // window (a test's own) only takes the size.
  auto* window = platform::Window::current();
  if (window && &window->stage() == stage()) {
    window->resize(width, height);
  } else if (auto* theStage = stage()) {
    theStage->setStageSize(width, height);
  }
}

void Main::LibraryLoad() {
  // Each call starts one library and returns, and the next call comes from AnimeCompelete, so the
  // libraries load one after another in list order; after the last one, init builds the scene and
  // SecneLoading_ok shows the stage button.
  const bool more = loadingLibraryList_c < static_cast<int>(loadingLibraryList.size());
  platform::trace(u"[LibraryLoad]" + (more ? loadingLibraryList[loadingLibraryList_c] : String(u"null")));
  if (more) {
    const String name = loadingLibraryList[loadingLibraryList_c];
    platform::trace(u" next loading ... >" + name);
    loadingLibraryList_c += 1;
    auto future = platform::Assets::loadLibrary(name);
    future.onComplete([this](const std::shared_ptr<platform::AssetLibrary>& library) { AnimeCompelete(library); });
    // A failed library is only traced, so the chain stops there: init never runs and stageF stays
    // LOADING.
    future.onError([this](const Value& error) { AnimeError(error); });
    future.onProgress([this](std::int64_t loaded, std::int64_t total) {
      AnimeProgress(static_cast<int>(loaded), static_cast<int>(total));
    });
  } else {
    platform::trace(u"loading fin !");
    init();
    SecneLoading_ok();
  }
}

void Main::AnimeCompelete(const std::shared_ptr<platform::AssetLibrary>&) {
  platform::trace(u"!!! AnimeCompelete !!!");
  // Init's pictures are decoded while the other libraries load (a game whose
  // first library fails never needs them).
  decodeStartPicturesAhead();
  LibraryLoad();
}

void Main::AnimeError(const Value& error) {
  // A plain-text error has no field "text".
  platform::trace(u"!!! AnimeError : " + platform::textForm(keyValue(error, u"text")));
}

void Main::AnimeProgress(int loaded, int total) {
  // For example, 30 of 120 loaded gives floor(25.0), which is 25.
  const double percent = std::floor(static_cast<double>(loaded) / static_cast<double>(total) * 100);
  platform::trace(u"!!! AnimeProgress : " + platform::numberText(percent));
}

String Main::getDataDir() { return data_dir; }

String Main::getImageDir() { return pictureSetDir(); }

// BGM(u"title") plays data/audio/title.ogg; SE builds its path the same way.
void Main::BGM(const String& name) { mySound->BGM(sound_dir + name + sound_exp); }

void Main::SE(const String& name) { mySe->SE(sound_dir + name + sound_exp); }

void Main::init() {
  platform::trace(u"[init]");
  // Each of these keys that is present is traced as it is read.
  auto read = [this](const String& key) -> std::optional<Value> {
    if (!hasKey(cstr, key)) return std::nullopt;
    const Value& value = keyValue(cstr, key);
    static const String traced[] = {u"text_color",       u"text_size",        u"image_anime_type",
                                    u"image_lasttrans",  u"image_firsttrans", u"image_trans_repeatcount",
                                    u"image_trans_delay"};
    for (const auto& name : traced) {
      if (name == key) platform::trace(u"cstr." + key + u":" + platform::textForm(value));
    }
    return value;
  };
  // The fallback applies only to a missing key; a present key always goes through toInteger,
  // whatever it holds.
  auto integer = [&](const String& key, int absent) {
    auto value = read(key);
    return value ? platform::toInteger(*value) : absent;
  };

  const auto textColorValue = read(u"text_color");
  // Without text_color the colour is 0xFF000000; a present value that toParsedInteger cannot read
  // gives 0.
  const uint32_t text_color =
      textColorValue ? static_cast<uint32_t>(platform::toParsedInteger(*textColorValue).value_or(0)) : 0xFF000000u;
  const int text_size = integer(u"text_size", 24);
  const String storyPath = data_dir + u"all.dat";
  // A missing all.dat reaches MyEvent as an empty optional instead of stopping init.
  const auto story = platform::whileReading(storyPath, [&] { return platform::Assets::getText(storyPath); });

  std::optional<String> qst_type;
  if (auto value = read(u"qst_type")) qst_type = platform::toText(*value);
  std::optional<uint32_t> qst_text_color;
  // An unreadable qst_text_color leaves the colour unset, unlike text_color, which becomes 0.
  if (auto value = read(u"qst_text_color")) {
    if (auto parsed = platform::toParsedInteger(*value)) qst_text_color = static_cast<uint32_t>(*parsed);
  }
  // The keys MyEvent can do without are passed as optionals, so it can tell an absent key from a
  // 0; the required layout keys are passed as plain integers.
  myEvent = std::make_shared<MyEvent>(this, story, basic_width, basic_height, integer(u"image_x", 0),
                                      integer(u"image_y", 0), integer(u"image_width", 0), integer(u"image_height", 0),
                                      text_size, text_color, integer(u"text_x", 0), integer(u"text_y", 0),
                                      integer(u"text_width", 0), integer(u"text_height", 0), read(u"kazari_x"),
                                      read(u"kazari_y"), read(u"qst_max"), read(u"qst_x"), read(u"qst_y"), qst_type,
                                      read(u"qst_text_size"), qst_text_color, read(u"bar_x"), read(u"bar_y"));

  ANIMATION_REPEAT_TYPE repeatType = ANIMATION_REPEAT_TYPE::NONE;
  // An unknown type name throws from ANIMATION_REPEAT_TYPE_byName and stops init here.
  if (auto value = read(u"image_anime_type")) repeatType = ANIMATION_REPEAT_TYPE_byName(platform::textForm(*value));
  auto colour = [&](const String& key) -> std::optional<ColorVector> {
    auto value = read(key);
    if (!value) return std::nullopt;
    // A value that is not a list of numbers counts as absent, the same as a missing key.
    auto numbers = platform::toNumberList(*value);
    if (!numbers) return std::nullopt;
    return ColorVector(std::move(*numbers));
  };
  const auto lastColor = colour(u"image_lasttrans");
  const auto firstColor = colour(u"image_firsttrans");
  const int repeatCount = integer(u"image_trans_repeatcount", 10);
  const int delay = integer(u"image_trans_delay", 100);
  // Without the keys this gives a delay of 100 and a repeat count of 10; an absent colour stays
  // none.
  myEvent->myImage->setTrans(delay, repeatCount, repeatType, firstColor, lastColor);
  myEvent->setVisible(false);
  myStage->addChild(myEvent);

  myMovieClip = std::make_shared<platform::MovieClip>();
  myMovieClip->setVisible(false);
  myStage->addChild(myMovieClip);

  myAnimation = std::make_shared<MyAnimation>(this);
  myAnimation->setVisible(false);
  myStage->addChild(myAnimation);

  // The falling decoration starts with the rain picture of the current picture set, which is set 0
  // at start-up.
  myKazari = std::make_shared<MyKazari>(this, SaveAndLoad::getImage(pictureSetDir() + u"rain" + image_exp));
  myKazari->setVisible(true);
  myStage->addChild(myKazari);

  // The click prompt: child 1 of the loading clip on its frame 5.
  auto root = platform::Assets::getMovieClip(u"loading:");
  // Without the loading clip init stops here, before the stage button and the boards are built.
  if (!root) throw platform::Error("Invalid Cast");
  auto promptClip = childClipAt(*root, 0);
  auto prompt = std::make_shared<platform::Sprite>();
  // The clip is moved to frame 5 before child 1 is taken, so the child read is the one on that
  // frame.
  promptClip->gotoAndStop(5);
  // Without a child 1 the prompt stays an empty sprite, but the button still works through its hit
  // area.
  if (auto child = promptClip->getChildAt(1)) {
    child->setX(-180);
    child->setY(-30);
    child->setVisible(true);
    prompt->addChild(child);
  }

  // The hit picture covers the whole logical stage, so a click anywhere on it reaches click while
  // the button is listening.
  auto hitArea = std::make_shared<platform::Bitmap>(
      std::make_shared<platform::BitmapData>(basic_width, basic_height, true, 0xFF000000));
  StageButton = std::make_shared<platform::SimpleButton>(prompt, nullptr, nullptr, hitArea);
  myStage->addChild(StageButton);

  mySettingBorad = std::make_shared<SettingBorad>(this);
  mySettingBorad->setVisible(false);
  mySettingBorad->setX(30);
  mySettingBorad->setY(30);
  myStage->addChild(mySettingBorad);
  // A right click anywhere toggles the main board; the picture-set board is shown only on the
  // title, through showBoard.
  stage()->addEventListener(platform::MouseEvent::RIGHT_CLICK, this, &Main::rightClick);
  mySettingBorad_image = std::make_shared<SettingBorad>(this, u"_image");
  mySettingBorad_image->setVisible(false);
  mySettingBorad_image->setX(30);
  mySettingBorad_image->setY(300);
  myStage->addChild(mySettingBorad_image);
}

// Shows or hides a settings board once init has made it.
void Main::showBoard(const std::shared_ptr<SettingBorad>& board, bool shown) {
  if (board) board->setVisible(shown);
}

// With image_choice 2 this gives data/img/2/.
String Main::pictureSetDir() const { return image_dir + platform::integerText(image_choice) + u"/"; }

namespace {

// From fully transparent to the unchanged picture.
ColorListPtr fadeIn() {
  return std::make_shared<ColorList>(
      ColorList{ColorVector{1, 1, 1, 0, 0, 0, 0, 0}, ColorVector{1, 1, 1, 1, 0, 0, 0, 0}});
}

// From the unchanged picture to green +30 and blue +60.
ColorListPtr titleTint() {
  return std::make_shared<ColorList>(
      ColorList{ColorVector{1, 1, 1, 1, 0, 0, 0, 0}, ColorVector{1, 1, 1, 1, 0, 30, 60, 0}});
}

}  // namespace

void Main::SecenInit() {
  platform::trace(u"[SecenInit]");
  // Resets the story and hides the story, movie and effect layers, so a new round starts from a
  // bare stage.
  myEvent->init();
  myEvent->setVisible(false);
  myMovieClip->setVisible(false);
  myAnimation->setVisible(false);
}

void Main::SecneLoading() {
  platform::trace(u"[SecneLoading]");
  stageF = STAGE_F::LOADING;
  myLoading->setVisible(true);
  myLoading->loadingStart();
}

void Main::SecneLoading_ok() {
  platform::trace(u"[SecneLoading_ok]");
  stageF = STAGE_F::LOADING_OK;
  myLoading->loadingNext();
  StageButton_show();
}

void Main::SecneOpening() {
  platform::trace(u"[SecneOpening]");
  // SecneOpening also runs when the picture set changes on the title, so the picture-set board is
  // hidden again here.
  showBoard(mySettingBorad_image, false);
  stageF = STAGE_F::OPENING;
  myKazari->start();
  mySound->stop();
  myLoading->setVisible(false);
  myAnimation->init();
  const String folder = pictureSetDir();
  // Both pictures use the id "opening" and FIN, so each reports to AnimationStop when it finishes;
  // the second one, the text, is drawn over the title.
  myAnimation->add(folder + u"title.jpg", u"opening", 10, 90, ANIMATION_REPEAT_TYPE::FIN, fadeIn(), false);
  myAnimation->add(folder + u"title_str" + image_exp, u"opening", 10, 90, ANIMATION_REPEAT_TYPE::FIN, fadeIn(), true);
  myAnimation->clearStart();
  myAnimation->setVisible(true);
  StageButton_show();
}

void Main::SecneOpening_nextTitle() {
  platform::trace(u"[SecneOpening_nextTitle]");
  stageF = STAGE_F::TITLE;
  // stopAll drops the opening's effects, so a click during the fade skips straight to the title;
  // the start picture loops its tint and never reports an end.
  myAnimation->stopAll();
  myAnimation->add(pictureSetDir() + u"start" + image_exp, u"opening", 10, 90, ANIMATION_REPEAT_TYPE::LOOP, titleTint(),
                   true);
  myAnimation->nextStart();
  showBoard(mySettingBorad_image, true);
}

void Main::SecneTitle_nextEvent() {
  platform::trace(u"[SecneTitle_nextEvent]");
  myAnimation->setVisible(false);
  showBoard(mySettingBorad_image, false);
  StageButton_hide();
  SecneEventStart();
}

void Main::SecneEventStart() {
  platform::trace(u"[SecneEventStart]");
  stageF = STAGE_F::EVENT;
  myEvent->setVisible(true);
  myEvent->start();
}

// The ending's effects report id ("goodend" or "badend") to AnimationStop, which sets END after
// the last one.
void Main::playEnding(const String& id) {
  stageF = STAGE_F::ENDING;
  myEvent->end();
  myAnimation->init();
  const String folder = pictureSetDir();
  myAnimation->add(folder + id + image_exp, id, 10, 30, ANIMATION_REPEAT_TYPE::FIN, fadeIn(), false);
  myAnimation->add(folder + id + u"_str" + image_exp, id, 10, 30, ANIMATION_REPEAT_TYPE::FIN, fadeIn(), true);
  myAnimation->clearStart();
  myAnimation->setVisible(true);
}

void Main::SecneEnding() {
  platform::trace(u"[SecneEnding]");
  playEnding(u"goodend");
}

void Main::SecneEnding_forBadEnd() {
  platform::trace(u"[SecneEnding]");
  playEnding(u"badend");
}

void Main::AnimationStop(const String& effectId) {
  platform::trace(u"[AnimationStop]" + effectId);
  // The story picture's fade-out ends by handing control back to the story with reStart.
  if (effectId == u"myImage_fadeout") {
    myEvent->myImage->fadeout_end();
    myEvent->reStart();
  } else if (effectId == u"opening") {
    // When stop returns true the next queued effect starts; otherwise the opening is over and the
    // title follows.
    if (myAnimation->stop()) {
      myAnimation->nextStart();
    } else {
      SecneOpening_nextTitle();
    }
  } else if (effectId == u"badend" || effectId == u"goodend") {
    if (myAnimation->stop()) {
      myAnimation->nextStart();
    } else {
      // END makes the next click restart from the opening.
      stageF = STAGE_F::END;
      StageButton_show();
    }
  }
}

void Main::Setting(const String& key, int value) {
  platform::trace(u"[Setting]" + key + u"," + platform::integerText(value));
  if (key == u"sound") {
    mySe->setVolume(value);
    mySound->setVolume(value);
  } else if (key == u"e") {
    // Choosing the current set again does nothing, and a new set is taken only on the opening or
    // the title, where it restarts the opening with the new set's pictures.
    if (value == image_choice) return;
    if (stageF != STAGE_F::OPENING && stageF != STAGE_F::TITLE) return;
    image_choice = value;
    myKazari->setImage(
        platform::Assets::getBitmapData(image_dir + platform::integerText(value) + u"/rain" + image_exp));
    SecneOpening();
  } else if (key == u"textSpeed") {
    // A textSpeed of 5 gives a timer delay of 50.
    myEvent->setTimerDelay(value * 10);
  }
}

void Main::StageButton_show() {
  StageButton->setVisible(true);
  // Showing adds the click listener and hiding removes it, so click hears the button only while it
  // is shown.
  StageButton->addEventListener(platform::MouseEvent::MOUSE_UP, this, &Main::click);
}

void Main::StageButton_hide() {
  StageButton->setVisible(false);
  StageButton->removeEventListener(platform::MouseEvent::MOUSE_UP, this, &Main::click);
}

void Main::click(platform::MouseEvent&) {
  platform::trace(u"[click]" + (stageF ? STAGE_F_name(*stageF) : String(u"null")));
  // Before the first scene sets stageF it is empty, and a click does nothing.
  if (!stageF) return;
  switch (*stageF) {
    case STAGE_F::LOADING_OK:
    case STAGE_F::END:
      SecenInit();
      SecneOpening();
      break;
    case STAGE_F::OPENING:
      SecneOpening_nextTitle();
      break;
    case STAGE_F::TITLE:
      SecneTitle_nextEvent();
      break;
    // Clicks during loading, the story or the ending's effects are ignored.
    case STAGE_F::LOADING:
    case STAGE_F::EVENT:
    case STAGE_F::ENDING:
      break;
  }
}

void Main::resize(platform::Event&) {
  platform::trace(u"[Resize]");
  auto* theStage = stage();
  if (!theStage || !myStage) return;
  const int w = theStage->stageWidth();
  const int h = theStage->stageHeight();
  // The scale is taken from whichever window side is shorter, not from the aspect ratios: with a
  // 400 x 300 base and an 800 x 900 window, w < h gives a scale of 2, and myStage is placed at x
  // 0, y (900 - 600) / 2 = 150.
  const double scale = w < h ? static_cast<double>(w) / basic_width : static_cast<double>(h) / basic_height;
  myStage->setScaleX(scale);
  myStage->setScaleY(scale);
  myStage->setX((w - basic_width * scale) * 0.5);
  myStage->setY((h - basic_height * scale) * 0.5);
}

void Main::rightClick(platform::MouseEvent&) {
  // Does nothing before init has built the main board.
  if (mySettingBorad) mySettingBorad->setVisible(!mySettingBorad->visible());
}

void Main::stageClick(platform::MouseEvent&) {
  platform::trace(u"[stageClick]" + (stageF ? STAGE_F_name(*stageF) : String(u"null")));
}

void Main::PlayMovie_forEnding(const String& name) {
  platform::trace(u"[PlayMovie_forEnding] " + name);
  // The new clip is inserted at the old clip's index, keeping its place among the layers.
  const int index = myStage->getChildIndex(myMovieClip.get());
  platform::trace(u"no:" + platform::integerText(index));
  myMovieClip = platform::Assets::getMovieClip(name + u":");
  myMovieClip->setVisible(true);
  myMovieClip->addEventListener(platform::Event::ENTER_FRAME, this, &Main::MovieEnter_forEnding);
  myMovieClip->gotoAndPlay(1);
  myStage->addChildAt(myMovieClip, index);
}

void Main::MovieEnter_forEnding(platform::Event&) {
  // Waits for the frame where currentFrame + 1 equals totalFrames, such as frame 119 of 120, then
  // stops the clip and queues the good-ending picture.
  if (myMovieClip->currentFrame() + 1 != myMovieClip->totalFrames()) return;
  myMovieClip->stop();
  myMovieClip->removeEventListener(platform::Event::ENTER_FRAME, this, &Main::MovieEnter_forEnding);
  myAnimation->init();
  myAnimation->add(pictureSetDir() + u"goodend" + image_exp, u"goodend", 10, 10, ANIMATION_REPEAT_TYPE::FIN, fadeIn(),
                   false);
  myAnimation->clearStart();
}
