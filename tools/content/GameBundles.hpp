#pragma once
// The game's five library bundles, "loading", "GameStage", "QuestButton",
// "Bar" and "Bar_back", built around a set of pictures. The clips have what
// the game takes from them:
//  - "loading": the root's child 0 is the loading clip (30 frames at 24 a
//    second), whose child 0 is a clip (the backdrop) and which has a child at
//    index 1 (the click prompt, itself a bobbing clip) from frame 5 and
//    children at 1 and 2 on frame 8; frames 3 to 29 are the closing animation
//    (the bar fills, the prompt and a caption come in).
//  - "GameStage": the root's child 0 is the (empty) picture holder; above it
//    the frame drawn around the pictures, with the text window.
//  - "QuestButton": the answer plate; "Bar": the bar (grows from its left
//    edge); "Bar_back": the bar's track.
// The loading clip stands at x 200 in its root, so that inside the loading
// screen (placed at x -200) its coordinates are the stage's.

#include <map>
#include <string>
#include <vector>

#include "tools/content/ClipLibrary.hpp"

namespace content {

// PNG bytes by picture role; every role of pictureRoles() is needed.
using BundlePictures = std::map<std::string, Bytes>;

struct PictureRole {
  std::string role;  // also the picture's path in its bundle
  int width;
  int height;
};

// "loading/backdrop.png" (800 x 600), "loading/label.png", "loading/track.png",
// "loading/fill.png", "loading/prompt.png", "loading/caption.png",
// "stage/frame.png" (800 x 600, transparent where the pictures show),
// "quest/plate.png", "bar/fill.png", "bar/back.png".
const std::vector<PictureRole>& pictureRoles();

// Plain pictures of one colour each, for fixtures.
BundlePictures plainBundlePictures();

// frames: the loading clip's length (30 in the game; at least 2). A shorter
// clip keeps what falls on its frames, for tests of short loading clips.
Bundle loadingBundle(const BundlePictures& pictures, int frames = 30);
Bundle gameStageBundle(const BundlePictures& pictures);
Bundle questButtonBundle(const BundlePictures& pictures);
Bundle barBundle(const BundlePictures& pictures);
Bundle barBackBundle(const BundlePictures& pictures);

// All five, in the order "loading", "GameStage", "QuestButton", "Bar", "Bar_back".
std::vector<Bundle> gameBundles(const BundlePictures& pictures);

// Where the bundle pieces sit on the stage (the information file of the demo
// uses the same numbers).
namespace layout {
inline constexpr double promptX = 728, promptY = 548;  // the click prompt's icon
inline constexpr double plateOffsetX = -16, plateOffsetY = -4;
inline constexpr double barBackOffset = -4;
}  // namespace layout

}  // namespace content
