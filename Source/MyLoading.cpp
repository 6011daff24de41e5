/*
 * Wraps the first child of the "loading:" library clip in a sprite and drives it by frame number.
 * loadingStart holds frame 1 and attaches the enter-frame listener. loadingNext clears loadingF
 * and plays from frame 3. The listener does nothing while loadingF is set; after that it switches
 * children on frames 5 and 8 and calls loadingStop near the end.
 */
#include "MyLoading.hpp"

#include "platform/assets/Assets.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/Trace.hpp"

using platform::String;

std::shared_ptr<platform::MovieClip> childClipAt(const platform::DisplayObjectContainer& parent, int index) {
  auto clip = std::dynamic_pointer_cast<platform::MovieClip>(parent.getChildAt(index));
  if (!clip) throw platform::Error("Invalid Cast");
  return clip;
}

MyLoading::MyLoading() {
  auto root = platform::Assets::getMovieClip(u"loading:");
  if (!root) throw platform::Error("Invalid Cast");
  loading = childClipAt(*root, 0);
  loading->stop();
  // The loading clip's own first child is stopped as well, so its timeline stays on its current
  // frame.
  childClipAt(*loading, 0)->stop();
  addChild(loading);
}

void MyLoading::loadingStart() {
  platform::trace(u"loadingStart");
  loadingF = true;
  loading->gotoAndStop(1);
  loading->addEventListener(platform::Event::ENTER_FRAME, this, &MyLoading::onEnterFrame_loading);
}

void MyLoading::loadingNext() {
  platform::trace(u"loadingNext");
  loadingF = false;
  loading->gotoAndPlay(3);
}

void MyLoading::onEnterFrame_loading(platform::Event&) {
  platform::trace(u"current:" + platform::numberText(loading->currentFrame()));
  if (loadingF) return;
  // A child the clip lacks on its frame is left alone.
  auto setChildVisible = [this](int index, bool visible) {
    if (auto child = loading->getChildAt(index)) child->setVisible(visible);
  };
  // The end test runs first: with 20 frames the clip stops on frame 19 and the listener is
  // removed.
  if (loading->currentFrame() == loading->totalFrames() - 1) {
    loadingStop();
  } else if (loading->currentFrame() == 8) {
    setChildVisible(1, true);
    setChildVisible(2, false);
  } else if (loading->currentFrame() == 5) {
    setChildVisible(1, false);
  }
}

void MyLoading::loadingStop() {
  platform::trace(u"loadingStop");
  // The guard lets loadingStop run even when loadingStart never attached the listener.
  if (loading->hasEventListener(platform::Event::ENTER_FRAME)) {
    loading->removeEventListener(platform::Event::ENTER_FRAME, this, &MyLoading::onEnterFrame_loading);
  }
  platform::trace(u"totals:" + platform::numberText(loading->totalFrames()));
  loading->gotoAndStop(loading->totalFrames() - 1);
}
