#pragma once
// A Sprite with a timeline: one scene of numbered frames (from 1), each with
// its labels and the objects it places, updates and removes.
//
// The timeline's instances are made once, when the clip is made, by whoever
// builds it (the clip library of a bundle); each frame object carries the
// instance it addresses. Entering a frame brings the children to the state
// that frames 1 up to it describe when applied in order: forward only the
// frames passed are applied, going back starts again from frame 1 with every
// instance as it was made, so a property that no frame up to the new one sets
// has its made value again (a game's own change to it too). An instance the
// game has taken out of the clip into another container is left as it is.
// Timeline
// children are kept in ascending depth order below any child the game adds
// itself; an instance with a clip depth masks the instances above it up to
// that depth.
//
// A clip of two or more frames plays once made, at its frame rate: one frame
// every 1000 / frame rate milliseconds (truncated to whole milliseconds) of
// the time the passes report, so a high rate moves more than one frame in a
// pass. Past the last frame it starts again from frame 1. A clip of one frame
// never plays. An empty MovieClip has one frame and no timeline.

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/pixels/BitmapFilter.hpp"
#include "platform/pixels/BlendMode.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Matrix.hpp"

namespace platform {

class MovieClip : public Sprite {
 public:
  // One entry of a frame's object list. Properties that are absent are left
  // as they are.
  struct FrameObject {
    enum class Kind { Place, Update, Remove };
    Kind kind = Kind::Place;
    std::shared_ptr<DisplayObject> instance;
    int depth = 0;
    std::optional<int> clipDepth;
    std::optional<String> name;
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> colorTransform;
    std::optional<std::vector<BitmapFilter>> filters;
    std::optional<BlendMode> blendMode;
    std::optional<bool> cacheAsBitmap;
    std::optional<bool> visible;
  };

  struct Frame {
    std::vector<String> labels;
    std::vector<FrameObject> objects;
  };

  struct Timeline {
    std::vector<Frame> frames;  // frame 1 first
    double frameRate = 0;       // frames a second
  };

  MovieClip();
  // Applies frame 1 at once, and plays when there are two or more frames.
  explicit MovieClip(Timeline timeline);

  int currentFrame() const { return currentFrame_; }
  int totalFrames() const { return static_cast<int>(std::max<std::size_t>(1, timeline_.frames.size())); }
  // The label of the current frame, or of the last labelled frame before it.
  std::optional<String> currentLabel() const;
  bool isPlaying() const { return playing_; }
  double frameRate() const { return timeline_.frameRate; }

  void play();
  void stop();
  // A number is clamped to 1..totalFrames; a label must be a frame label of
  // the scene, else "Error #2109: Frame label <label> not found in scene.".
  // Nothing is applied again when the frame is the current one.
  void gotoAndStop(int frame);
  void gotoAndStop(const String& label);
  void gotoAndPlay(int frame);
  void gotoAndPlay(const String& label);
  void nextFrame();
  void prevFrame();

  void advanceClip(double elapsedMs) override;

 private:
  struct Slot {
    std::shared_ptr<DisplayObject> instance;
    std::optional<int> clipDepth;
  };

  // The properties a frame object may set, as an instance was made.
  struct MadeState {
    std::shared_ptr<DisplayObject> instance;
    double x, y, scaleX, scaleY, rotation, alpha;
    ColorTransform colorTransform;
    std::vector<BitmapFilter> filters;
    BlendMode blendMode;
    bool visible;
    String name;
    bool cacheAsBitmap;
  };

  int frameOfLabel(const String& label) const;
  void goTo(int frame);
  void applyFrame(int frame);
  void applyProperties(DisplayObject& object, const FrameObject& change, Slot& slot);
  // Notes how every timeline instance was made, before frame 1 is applied.
  void rememberMadeStates();
  void restoreMadeStates();
  // Brings the children and their masks in line with the slots.
  void syncChildren();

  Timeline timeline_;
  int currentFrame_ = 1;
  bool playing_ = false;
  double frameTimeMs_ = 0;
  double elapsedMs_ = 0;
  std::map<int, Slot> slots_;  // by depth
  std::vector<MadeState> made_;
  std::vector<std::shared_ptr<DisplayObject>> shown_;  // the timeline children as last synced
};

}  // namespace platform
