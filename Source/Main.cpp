#include "Main.hpp"

#include <cmath>

#include "platform/assets/Assets.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Stage.hpp"

#include "MyLoading.hpp"
#include "SePlayer.hpp"
#include "SongPlayer.hpp"

using platform::String;
using platform::Value;

namespace {

// The keys the information file must hold, tested in this order.
const String requiredKeys[] = {u"text_width",  u"text_height", u"text_x", u"text_y", u"image_width",
                               u"image_height", u"image_x",    u"image_y", u"width", u"height"};

bool hasKey(const Value& record, const String& key) {
  return record.is_object() && record.contains(platform::toUtf8(key));
}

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

Main::~Main() = default;

void Main::construct() {
  platform::trace(u"sound");

  infoStr = platform::trim(platform::Assets::getText(data_dir + id + u".dat").value_or(String()));
  cstr = platform::parseJson(infoStr);
  platform::trace(u"infomation");

  for (const auto& key : requiredKeys) {
    if (!hasKey(cstr, key)) {
      platform::trace(u"infoStr Error! ");
      return;
    }
  }
  basic_width = platform::toInteger(keyValue(cstr, u"width"));
  basic_height = platform::toInteger(keyValue(cstr, u"height"));

  myStage = std::make_shared<platform::Sprite>();
  addChild(myStage);
  platform::trace(u"stage.");

  resizeWindow(basic_width, basic_height);
  stage()->addEventListener(platform::Event::RESIZE, this, &Main::resize);
  platform::trace(u"stage size changer");

  myLoading = std::make_shared<MyLoading>();
  myLoading->setX(-200);
  myLoading->setVisible(true);
  myStage->addChild(myLoading);
  platform::trace(u"Loading adding.");

  loadingLibraryList_c = 0;
  LibraryLoad();
  platform::trace(u"Library Loaded");
  SecneLoading();
}

void Main::resizeWindow(int width, int height) {
  if (auto* theStage = stage()) theStage->setStageSize(width, height);
}

void Main::LibraryLoad() {
  const bool more = loadingLibraryList_c < static_cast<int>(loadingLibraryList.size());
  platform::trace(u"[LibraryLoad]" + (more ? loadingLibraryList[loadingLibraryList_c] : String(u"null")));
  if (more) {
    const String name = loadingLibraryList[loadingLibraryList_c];
    platform::trace(u" next loading ... >" + name);
    loadingLibraryList_c += 1;
    auto future = platform::Assets::loadLibrary(name);
    future.onComplete([this](const std::shared_ptr<platform::AssetLibrary>& library) { AnimeCompelete(library); });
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
  LibraryLoad();
}

void Main::AnimeError(const Value& error) {
  // A plain-text error has no field "text".
  platform::trace(u"!!! AnimeError : " + platform::textForm(keyValue(error, u"text")));
}

void Main::AnimeProgress(int loaded, int total) {
  const double percent = std::floor(static_cast<double>(loaded) / static_cast<double>(total) * 100);
  platform::trace(u"!!! AnimeProgress : " + platform::numberText(percent));
}

String Main::getDataDir() { return data_dir; }

String Main::getImageDir() { return image_dir + platform::integerText(image_choice) + u"/"; }

void Main::BGM(const String& name) { mySound->BGM(sound_dir + name + sound_exp); }

void Main::SE(const String& name) { mySe->SE(sound_dir + name + sound_exp); }

void Main::init() {
  platform::trace(u"[init]");
  auto traceKey = [this](const String& key) {
    if (hasKey(cstr, key)) platform::trace(u"cstr." + key + u":" + platform::textForm(keyValue(cstr, key)));
  };
  traceKey(u"text_color");
  traceKey(u"text_size");
  const auto story = platform::Assets::getText(data_dir + u"all.dat");
  (void)story;
  traceKey(u"image_anime_type");
  traceKey(u"image_lasttrans");
  traceKey(u"image_firsttrans");
  traceKey(u"image_trans_repeatcount");
  traceKey(u"image_trans_delay");

  myMovieClip = std::make_shared<platform::MovieClip>();
  myMovieClip->setVisible(false);
  myStage->addChild(myMovieClip);

  // The click prompt: child 1 of the loading clip on its frame 5.
  auto root = platform::Assets::getMovieClip(u"loading:");
  if (!root) throw platform::Error("Invalid Cast");
  auto promptClip = childClipAt(*root, 0);
  auto prompt = std::make_shared<platform::Sprite>();
  promptClip->gotoAndStop(5);
  if (auto child = promptClip->getChildAt(1)) {
    child->setX(-180);
    child->setY(-30);
    child->setVisible(true);
    prompt->addChild(child);
  }

  auto hitArea = std::make_shared<platform::Bitmap>(
      std::make_shared<platform::BitmapData>(basic_width, basic_height, true, 0xFF000000));
  StageButton = std::make_shared<platform::SimpleButton>(prompt, nullptr, nullptr, hitArea);
  myStage->addChild(StageButton);

  stage()->addEventListener(platform::MouseEvent::RIGHT_CLICK, this, &Main::rightClick);
}

void Main::SecenInit() {
  platform::trace(u"[SecenInit]");
  if (myMovieClip) myMovieClip->setVisible(false);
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
  stageF = STAGE_F::OPENING;
  mySound->stop();
  myLoading->setVisible(false);
  StageButton_show();
}

void Main::SecneOpening_nextTitle() {
  platform::trace(u"[SecneOpening_nextTitle]");
  stageF = STAGE_F::TITLE;
}

void Main::SecneTitle_nextEvent() {
  platform::trace(u"[SecneTitle_nextEvent]");
  StageButton_hide();
  SecneEventStart();
}

void Main::SecneEventStart() {
  platform::trace(u"[SecneEventStart]");
  stageF = STAGE_F::EVENT;
}

void Main::SecneEnding() {
  platform::trace(u"[SecneEnding]");
  stageF = STAGE_F::ENDING;
}

void Main::SecneEnding_forBadEnd() {
  platform::trace(u"[SecneEnding]");
  stageF = STAGE_F::ENDING;
}

void Main::AnimationStop(const String& effectId) {
  platform::trace(u"[AnimationStop]" + effectId);
}

void Main::Setting(const String& key, int value) {
  platform::trace(u"[Setting]" + key + u"," + platform::integerText(value));
  if (key == u"sound") {
    mySe->setVolume(value);
    mySound->setVolume(value);
  }
}

void Main::StageButton_show() {
  StageButton->setVisible(true);
  StageButton->addEventListener(platform::MouseEvent::MOUSE_UP, this, &Main::click);
}

void Main::StageButton_hide() {
  StageButton->setVisible(false);
  StageButton->removeEventListener(platform::MouseEvent::MOUSE_UP, this, &Main::click);
}

void Main::click(platform::MouseEvent&) {
  platform::trace(u"[click]" + (stageF ? STAGE_F_name(*stageF) : String(u"null")));
  if (!stageF) return;
  switch (*stageF) {
    case STAGE_F::LOADING_OK:
    case STAGE_F::END:
      SecenInit();
      SecneOpening();
      break;
    case STAGE_F::OPENING: SecneOpening_nextTitle(); break;
    case STAGE_F::TITLE: SecneTitle_nextEvent(); break;
    case STAGE_F::LOADING:
    case STAGE_F::EVENT:
    case STAGE_F::ENDING: break;
  }
}

void Main::resize(platform::Event&) {
  platform::trace(u"[Resize]");
  auto* theStage = stage();
  if (!theStage || !myStage) return;
  const int w = theStage->stageWidth();
  const int h = theStage->stageHeight();
  const double scale = w < h ? static_cast<double>(w) / basic_width : static_cast<double>(h) / basic_height;
  myStage->setScaleX(scale);
  myStage->setScaleY(scale);
  myStage->setX((w - basic_width * scale) * 0.5);
  myStage->setY((h - basic_height * scale) * 0.5);
}

void Main::rightClick(platform::MouseEvent&) {
}

void Main::stageClick(platform::MouseEvent&) {
  platform::trace(u"[stageClick]" + (stageF ? STAGE_F_name(*stageF) : String(u"null")));
}

void Main::PlayMovie_forEnding(const String& name) {
  platform::trace(u"[PlayMovie_forEnding] " + name);
  const int index = myStage->getChildIndex(myMovieClip.get());
  platform::trace(u"no:" + platform::integerText(index));
  myMovieClip = platform::Assets::getMovieClip(name + u":");
  myMovieClip->setVisible(true);
  myMovieClip->addEventListener(platform::Event::ENTER_FRAME, this, &Main::MovieEnter_forEnding);
  myMovieClip->gotoAndPlay(1);
  myStage->addChildAt(myMovieClip, index);
}

void Main::MovieEnter_forEnding(platform::Event&) {
  if (myMovieClip->currentFrame() + 1 != myMovieClip->totalFrames()) return;
  myMovieClip->stop();
  myMovieClip->removeEventListener(platform::Event::ENTER_FRAME, this, &Main::MovieEnter_forEnding);
}
