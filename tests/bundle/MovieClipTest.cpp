// The timeline beside what the game does to a clip's children itself.

#include "platform/display/MovieClip.hpp"

#include <gtest/gtest.h>

#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"

namespace {

using platform::MovieClip;
using Kind = MovieClip::FrameObject::Kind;

// Makes a fresh Shape that carries the given name, so each test can read the display list back as
// a plain list of names.
std::shared_ptr<platform::Shape> named(const char16_t* name) {
  auto shape = std::make_shared<platform::Shape>();
  shape->setName(name);
  return shape;
}

// Builds one timeline command. Place puts instance at depth, and Remove takes away whatever sits
// at depth. clipDepth keeps its default for the caller to set.
MovieClip::FrameObject object(Kind kind, std::shared_ptr<platform::DisplayObject> instance, int depth) {
  MovieClip::FrameObject o;
  o.kind = kind;
  o.instance = std::move(instance);
  o.depth = depth;
  return o;
}

// Returns the child names in display order, index 0 first, so a whole child list can be compared
// in one expectation.
std::vector<platform::String> names(const MovieClip& clip) {
  std::vector<platform::String> out;
  for (const auto& child : clip.children()) out.push_back(child->name());
  return out;
}

// A clip built without a timeline has exactly one frame. play() does not start it, and gotoAndStop
// past the end leaves the current frame at 1.
TEST(MovieClip, EmptyClipHasOneFrameAndDoesNotPlay) {
  MovieClip clip;
  EXPECT_EQ(clip.totalFrames(), 1);
  EXPECT_EQ(clip.currentFrame(), 1);
  clip.play();
  EXPECT_FALSE(clip.isPlaying());
  clip.gotoAndStop(5);
  EXPECT_EQ(clip.currentFrame(), 1);
}

// Frame 1 places b at depth 2 before a at depth 1, yet a comes first: children follow depth, not
// the order they were placed. The child the game adds stays on top when frame 2 removes a and
// places c, and again when frame 1 brings a back below it.
TEST(MovieClip, ChildrenTheGameAddsStayAboveTheTimeline) {
  const auto a = named(u"a"), b = named(u"b"), c = named(u"c");
  MovieClip::Timeline timeline;
  timeline.frameRate = 30;
  timeline.frames.push_back({{}, {object(Kind::Place, b, 2), object(Kind::Place, a, 1)}});
  timeline.frames.push_back({{}, {object(Kind::Place, c, 3), object(Kind::Remove, a, 1)}});
  auto clip = std::make_shared<MovieClip>(timeline);
  clip->addChild(named(u"game"));
  EXPECT_EQ(names(*clip), (std::vector<platform::String>{u"a", u"b", u"game"}));
  clip->gotoAndStop(2);
  EXPECT_EQ(names(*clip), (std::vector<platform::String>{u"b", u"c", u"game"}));
  clip->gotoAndStop(1);
  EXPECT_EQ(names(*clip), (std::vector<platform::String>{u"a", u"b", u"game"}));
}

// Before frame 2, a is moved into another sprite. Going to frame 2 leaves a with its new parent
// instead of pulling it back, so the clip shows only b.
TEST(MovieClip, ChildTheGameTookAwayIsNotTakenBack) {
  const auto a = named(u"a"), b = named(u"b");
  MovieClip::Timeline timeline;
  timeline.frames.push_back({{}, {object(Kind::Place, a, 1)}});
  timeline.frames.push_back({{}, {object(Kind::Place, b, 2)}});
  auto clip = std::make_shared<MovieClip>(timeline);
  platform::Sprite elsewhere;
  elsewhere.addChild(a);
  clip->gotoAndStop(2);
  EXPECT_EQ(a->parent(), &elsewhere);
  EXPECT_EQ(names(*clip), (std::vector<platform::String>{u"b"}));
}

// A clipDepth of 3 on the mask at depth 1 masks depths 2 and 3, counting 3 itself, but not depth 4
// and not the mask. When frame 2 removes the mask, the masks it set are cleared.
TEST(MovieClip, ClipDepthMasksTheDepthsUpToIt) {
  const auto mask = named(u"mask"), inside = named(u"inside"), edge = named(u"edge"), above = named(u"above");
  MovieClip::Timeline timeline;
  auto masking = object(Kind::Place, mask, 1);
  masking.clipDepth = 3;
  timeline.frames.push_back(
      {{}, {masking, object(Kind::Place, inside, 2), object(Kind::Place, edge, 3), object(Kind::Place, above, 4)}});
  timeline.frames.push_back({{}, {object(Kind::Remove, mask, 1)}});
  auto clip = std::make_shared<MovieClip>(timeline);
  EXPECT_EQ(inside->mask(), mask.get());
  EXPECT_EQ(edge->mask(), mask.get());
  EXPECT_EQ(above->mask(), nullptr);
  EXPECT_EQ(mask->mask(), nullptr);
  clip->gotoAndStop(2);
  EXPECT_EQ(inside->mask(), nullptr);
  EXPECT_EQ(edge->mask(), nullptr);
}

}  // namespace
