#pragma once
// The loading screen: the "loading" library's clip, held on frame 1 while the
// other libraries load, then played from frame 3 to its last-but-one frame,
// where it stops for good. On the way it hides its child 1 on frame 5 and
// shows child 1 and hides child 2 on frame 8.

#include <memory>

#include "platform/display/MovieClip.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/events/Event.hpp"

class MyLoading : public platform::Sprite {
 public:
  // Takes the loading clip from a new "loading:" root clip; a first child
  // (of the root clip or of the loading clip) that is missing or not a clip
  // raises "Invalid Cast".
  MyLoading();

  void loadingStart();
  void loadingNext();
  void loadingStop();
  void onEnterFrame_loading(platform::Event& event);

  // Fields, in declaration order.
  bool loadingF = false;  // true while the libraries load
  std::shared_ptr<platform::MovieClip> loading;
};

// The child at the index as a clip; "Invalid Cast" when it is missing or of
// another kind. The click prompt of Main takes its clip the same way.
std::shared_ptr<platform::MovieClip> childClipAt(const platform::DisplayObjectContainer& parent, int index);
