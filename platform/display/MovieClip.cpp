/*
 * Plays a timeline of frames, each a list of place, update and remove instructions. It keeps
 * slots_, a depth-ordered map of what stands at each depth, and brings the container's children
 * into line with it. Moving forward applies each frame from the one after the current frame up to
 * the target. Moving back clears the slots, restores every placed instance's properties as
 * recorded at construction, and replays from frame 1. syncChildren then removes unwanted
 * instances, puts wanted ones at the bottom in depth order and sets masks from clip depths;
 * advanceClip turns elapsed time into whole frame steps that wrap past the last frame.
 */
#include "platform/display/MovieClip.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/Error.hpp"

namespace platform {

MovieClip::MovieClip() = default;

// The frame time is truncated, so 24 fps gives trunc(41.67) = 41 ms. A rate that is not finite or
// not positive leaves the default. Initial states are recorded before frame 1 is applied so that a
// later rewind can restore them, and playing starts only with two or more frames.
MovieClip::MovieClip(Timeline timeline) : timeline_(std::move(timeline)) {
  const double rate = timeline_.frameRate;
  // A rate above 1000 would make frames of no time at all: one a millisecond.
  if (std::isfinite(rate) && rate > 0) frameTimeMs_ = std::max(1.0, std::trunc(1000 / rate));
  if (!timeline_.frames.empty()) {
    rememberMadeStates();
    applyFrame(1);
    syncChildren();
  }
  if (totalFrames() >= 2) playing_ = true;
}

std::optional<String> MovieClip::currentLabel() const {
  // Searches back from the current frame, so a label carries on through the unlabelled frames
  // after it; the first label of the nearest labelled frame wins.
  for (int frame = std::min<int>(currentFrame_, timeline_.frames.size()); frame >= 1; --frame) {
    const auto& labels = timeline_.frames[frame - 1].labels;
    if (!labels.empty()) return labels.front();
  }
  return std::nullopt;
}

void MovieClip::play() {
  // If already playing, nothing changes and accumulated time is kept; otherwise the frame timer
  // restarts from zero.
  if (playing_ || totalFrames() < 2) return;
  playing_ = true;
  elapsedMs_ = 0;
}

void MovieClip::stop() { playing_ = false; }

void MovieClip::gotoAndStop(int frame) {
  stop();
  goTo(frame);
}

// The label is looked up first, so an unknown label throws before the clip is stopped.
void MovieClip::gotoAndStop(const String& label) {
  const int frame = frameOfLabel(label);
  stop();
  goTo(frame);
}

void MovieClip::gotoAndPlay(int frame) {
  play();
  goTo(frame);
}

// As above, an unknown label throws before play() starts the clip.
void MovieClip::gotoAndPlay(const String& label) {
  const int frame = frameOfLabel(label);
  play();
  goTo(frame);
}

// goTo clamps, so nextFrame on the last frame and prevFrame on frame 1 stay where they are; only
// advanceClip wraps.
void MovieClip::nextFrame() {
  stop();
  goTo(currentFrame_ + 1);
}

void MovieClip::prevFrame() {
  stop();
  goTo(currentFrame_ - 1);
}

// Frames are searched in order, so the first frame with the label wins; the result is 1-based.
int MovieClip::frameOfLabel(const String& label) const {
  for (std::size_t i = 0; i < timeline_.frames.size(); ++i) {
    const auto& labels = timeline_.frames[i].labels;
    if (std::find(labels.begin(), labels.end(), label) != labels.end()) return static_cast<int>(i) + 1;
  }
  throw Error(u"Error #2109: Frame label " + label + u" not found in scene.");
}

// With 41 ms frames and 100 ms accumulated, steps is 2 and 18 ms is kept. From frame 4 of 5,
// fmod(3 + 2, 5) + 1 gives frame 1. The check !(elapsedMs > 0) also rejects NaN.
void MovieClip::advanceClip(double elapsedMs) {
  if (!playing_ || frameTimeMs_ <= 0 || !(elapsedMs > 0)) return;
  elapsedMs_ += elapsedMs;
  if (elapsedMs_ < frameTimeMs_) return;
  const double steps = std::floor(elapsedMs_ / frameTimeMs_);
  elapsedMs_ -= steps * frameTimeMs_;
  // Past the last frame the clip goes on from frame 1.
  const int total = totalFrames();
  const int next = static_cast<int>(std::fmod(currentFrame_ - 1 + steps, total)) + 1;
  goTo(next);
}

// A jump to the current frame, or any jump on an empty timeline, only records the frame number:
// nothing is replayed or synced.
void MovieClip::goTo(int frame) {
  const int target = std::clamp(frame, 1, totalFrames());
  if (target == currentFrame_ || timeline_.frames.empty()) {
    currentFrame_ = target;
    return;
  }
  int from = currentFrame_ + 1;
  // Frames hold only changes from the frame before, so going back must rebuild from frame 1.
  if (target < currentFrame_) {
    slots_.clear();
    restoreMadeStates();
    from = 1;
  }
  for (int f = from; f <= target; ++f) applyFrame(f);
  currentFrame_ = target;
  syncChildren();
}

void MovieClip::applyFrame(int frame) {
  // Looks an instance up by identity first and falls back to the object's depth.
  const auto findSlot = [this](const FrameObject& object) {
    auto slot = std::find_if(slots_.begin(), slots_.end(),
                             [&](const auto& entry) { return entry.second.instance == object.instance; });
    if (slot == slots_.end()) slot = slots_.find(object.depth);
    return slot;
  };
  for (const FrameObject& object : timeline_.frames[frame - 1].objects) {
    switch (object.kind) {
      case FrameObject::Kind::Place: {
        if (!object.instance) break;
        // One instance stands at one depth.
        for (auto it = slots_.begin(); it != slots_.end();) {
          it = it->second.instance == object.instance && it->first != object.depth ? slots_.erase(it) : std::next(it);
        }
        // Whatever stood at this depth is replaced.
        Slot& slot = slots_[object.depth];
        slot = Slot{object.instance, object.clipDepth};
        applyProperties(*object.instance, object, slot);
        break;
      }
      case FrameObject::Kind::Update: {
        const auto slot = findSlot(object);
        // An update or remove that matches no slot is ignored.
        if (slot != slots_.end()) applyProperties(*slot->second.instance, object, slot->second);
        break;
      }
      case FrameObject::Kind::Remove: {
        const auto slot = findSlot(object);
        if (slot != slots_.end()) slots_.erase(slot);
        break;
      }
    }
  }
}

void MovieClip::rememberMadeStates() {
  std::set<const DisplayObject*> seen;
  for (const Frame& frame : timeline_.frames) {
    for (const FrameObject& object : frame.objects) {
      const auto& o = object.instance;
      // The set keeps one record per instance, taken from its properties at construction, however
      // many times it is placed.
      if (object.kind != FrameObject::Kind::Place || !o || !seen.insert(o.get()).second) continue;
      made_.push_back(MadeState{o, o->x(), o->y(), o->scaleX(), o->scaleY(), o->rotation(), o->alpha(),
                                o->colorTransform(), o->filters(), o->blendMode(), o->visible(), o->name(),
                                o->cacheAsBitmap()});
    }
  }
}

void MovieClip::restoreMadeStates() {
  for (const MadeState& made : made_) {
    DisplayObject& o = *made.instance;
    if (o.parent() && o.parent() != this) continue;  // the game's now
    o.setColorTransform(made.colorTransform);
    o.setAlpha(made.alpha);
    o.setX(made.x);
    o.setY(made.y);
    o.setScaleX(made.scaleX);
    o.setScaleY(made.scaleY);
    o.setRotation(made.rotation);
    o.setFilters(made.filters);
    o.setBlendMode(made.blendMode);
    o.setVisible(made.visible);
    o.setName(made.name);
    o.setCacheAsBitmap(made.cacheAsBitmap);
  }
}

// Only the properties the change carries are set; the clip depth goes into the slot, not onto the
// object.
void MovieClip::applyProperties(DisplayObject& object, const FrameObject& change, Slot& slot) {
  if (change.matrix) object.setLocalMatrix(*change.matrix);
  if (change.colorTransform) object.setColorTransform(*change.colorTransform);
  if (change.filters) object.setFilters(*change.filters);
  if (change.blendMode) object.setBlendMode(*change.blendMode);
  if (change.visible) object.setVisible(*change.visible);
  if (change.name) object.setName(*change.name);
  if (change.cacheAsBitmap) object.setCacheAsBitmap(*change.cacheAsBitmap);
  if (change.clipDepth) slot.clipDepth = change.clipDepth;
}

void MovieClip::syncChildren() {
  std::vector<std::shared_ptr<DisplayObject>> wanted;
  wanted.reserve(slots_.size());
  for (const auto& [depth, slot] : slots_) wanted.push_back(slot.instance);

  const std::set<DisplayObject*> wantedSet = [&] {
    std::set<DisplayObject*> set;
    for (const auto& object : wanted) set.insert(object.get());
    return set;
  }();
  const std::set<DisplayObject*> shownSet = [&] {
    std::set<DisplayObject*> set;
    for (const auto& object : shown_) set.insert(object.get());
    return set;
  }();

  for (const auto& object : shown_) {
    if (wantedSet.count(object.get())) continue;
    // An instance is removed only if it is still this clip's child, but its mask is cleared either
    // way.
    if (object->parent() == this) removeChild(object);
    object->setMask(nullptr);
  }

  // Timeline children go to the bottom in depth order. One the game has
  // taken elsewhere stays where the game put it.
  int index = 0;
  for (const auto& object : wanted) {
    const bool ours = object->parent() == this;
    // An instance shown before that now has another parent is skipped and takes no index. A newly
    // placed one is added even if it has another parent. addChildAt runs only when the child is
    // missing or out of place.
    if (!ours && shownSet.count(object.get())) continue;
    if (!ours || getChildIndex(object.get()) != index) addChildAt(object, index);
    ++index;
  }

  // Masks by clip depth: a masking instance cuts the ones above it up to its
  // clip depth.
  for (auto it = slots_.begin(); it != slots_.end(); ++it) {
    std::shared_ptr<DisplayObject> mask;
    for (auto below = slots_.begin(); below != it; ++below) {
      if (below->second.clipDepth && it->first <= *below->second.clipDepth) mask = below->second.instance;
    }
    if (it->second.clipDepth) mask = nullptr;  // a mask is not masked itself
    if (it->second.instance->mask() != mask.get()) it->second.instance->setMask(mask);
  }
  // shown_ remembers this sync's instances so the next sync can tell what was taken away.
  shown_ = std::move(wanted);
}

}  // namespace platform
