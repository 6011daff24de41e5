/*
 * Builds each library bundle's ClipLibrary from PNG pictures keyed by role. Every bundle function
 * calls start to name the bundle, set its frame rate and copy the pictures of its roles, then adds
 * bitmaps and sprites and finally sets the root sprite. New children are placed with place (type
 * 0) and changed on later frames with update (type 1). A sprite must be added before any sprite
 * that places it, because place takes the id that addSprite returned. plainBundlePictures supplies
 * fixture pictures for every role in pictureRoles.
 */
#include "tools/content/GameBundles.hpp"

#include <stdexcept>

#include "tools/content/Picture.hpp"

namespace content {

namespace {

// Throws when the role is absent, so a BundlePictures missing any role a bundle lists fails before
// any clip of that bundle is built.
const Bytes& picture(const BundlePictures& pictures, const std::string& role) {
  auto found = pictures.find(role);
  if (found == pictures.end()) throw std::runtime_error("no bundle picture " + role);
  return found->second;
}

// The pictures are stored in the order of `roles`; the frame rate defaults to 30, and only the
// loading bundle passes 24.
Bundle start(const std::string& name, const BundlePictures& pictures, const std::vector<std::string>& roles,
             double frameRate = 30) {
  Bundle bundle;
  bundle.name = name;
  bundle.library = ClipLibrary(frameRate);
  for (const std::string& role : roles) bundle.pictures.push_back({role, picture(pictures, role)});
  return bundle;
}

// Type 0 puts a new object with the given id at the depth, moved to (x, y), with an optional name.
FrameObject place(int id, int symbol, int depth, double x, double y, std::optional<std::string> name = {}) {
  FrameObject object;
  object.type = 0;
  object.id = id;
  object.symbol = symbol;
  object.depth = depth;
  object.matrix = ClipMatrix::at(x, y);
  object.name = std::move(name);
  return object;
}

// Type 1 changes the object already at the depth, so it carries no symbol; callers set its matrix
// or colour transform afterwards.
FrameObject update(int id, int depth) {
  FrameObject object;
  object.type = 1;
  object.id = id;
  object.depth = depth;
  return object;
}

}  // namespace

const std::vector<PictureRole>& pictureRoles() {
  static const std::vector<PictureRole> roles = {
      {"loading/backdrop.png", 800, 600}, {"loading/label.png", 320, 48}, {"loading/track.png", 420, 18},
      {"loading/fill.png", 412, 10},      {"loading/prompt.png", 40, 32}, {"loading/caption.png", 480, 56},
      {"stage/frame.png", 800, 600},      {"quest/plate.png", 300, 44},   {"bar/fill.png", 520, 10},
      {"bar/back.png", 528, 18},
  };
  return roles;
}

BundlePictures plainBundlePictures() {
  BundlePictures pictures;
  // Each role gets the colour that the previous role left behind, so neighbouring fixtures differ.
  std::uint32_t color = 0xFF336699;
  for (const PictureRole& role : pictureRoles()) {
    if (role.role == "stage/frame.png") {
      // Transparent inside, so the pictures show through the frame.
      Picture frame(role.width, role.height);
      setSourceArgb(frame.cr(), 0xFF202020);
      cairo_set_line_width(frame.cr(), 8);
      cairo_rectangle(frame.cr(), 4, 4, role.width - 8, role.height - 8);
      cairo_stroke(frame.cr());
      pictures[role.role] = frame.png();
    } else {
      pictures[role.role] = solidPng(role.width, role.height, color);
    }
    // Multiplies the colour, keeps only the low 24 bits and forces the alpha to 0xFF, so every
    // fixture stays opaque.
    color = 0xFF000000u | ((color * 2654435761u) & 0x00FFFFFFu);
  }
  return pictures;
}

Bundle loadingBundle(const BundlePictures& pictures, int frameCount) {
  // With fewer than two frames, the "ready" label below would index before the first frame.
  if (frameCount < 2) throw std::invalid_argument("a loading clip needs two frames or more");
  Bundle bundle = start("loading", pictures,
                        {"loading/backdrop.png", "loading/label.png", "loading/track.png", "loading/fill.png",
                         "loading/prompt.png", "loading/caption.png"},
                        24);
  ClipLibrary& lib = bundle.library;
  const int backdrop = lib.addBitmap("loading/backdrop.png");
  const int label = lib.addBitmap("loading/label.png");
  const int track = lib.addBitmap("loading/track.png");
  const int fill = lib.addBitmap("loading/fill.png");
  const int promptIcon = lib.addBitmap("loading/prompt.png");
  const int caption = lib.addBitmap("loading/caption.png");

  // The backdrop clip, the loading clip's child 0 (the loading screen stops it).
  const int backdropClip = lib.addSprite({ClipFrame{{}, {place(1, backdrop, 1, 0, 0, "backdrop")}}});

  // The click prompt: the icon bobbing up and down, 12 frames. The loading
  // clip places it at (-180, -30), where the stage button's copy stands too,
  // so its icon is drawn 180 right and 30 down of the wanted place.
  std::vector<ClipFrame> bob;
  for (int frame = 0; frame < 12; ++frame) {
    // lift climbs from 0 at frame 0 to 6 at frame 6 and falls back to 1 at frame 11, so the loop
    // restarts one pixel from its start.
    const double lift = frame < 6 ? frame : 12 - frame;
    // Only frame 0 places the icon; each later frame moves the object that is already there.
    FrameObject icon = frame == 0 ? place(1, promptIcon, 1, 0, 0, "icon") : update(1, 1);
    icon.matrix = ClipMatrix::at(layout::promptX + 180, layout::promptY + 30 - lift);
    bob.push_back(ClipFrame{{}, {icon}});
  }
  const int prompt = lib.addSprite(std::move(bob));

  // The loading clip. Depths: 1 backdrop clip, 2 prompt (from frame 5), 3 the
  // "now loading" label, 4 the bar's track, 5 its fill, 6 the caption.
  const double trackX = 190, trackY = 470;
  // Built with at least 30 frames so the fixed indices up to 19 exist, then cut to frameCount;
  // frames[k] is frame k + 1.
  std::vector<ClipFrame> frames(static_cast<std::size_t>(std::max(frameCount, 30)));
  frames[0].label = "loading";
  frames[0].objects = {place(1, backdropClip, 1, 0, 0, "backdrop"), place(3, label, 3, 240, 400, "label"),
                       place(4, track, 4, trackX, trackY, "track")};
  FrameObject firstFill = place(5, fill, 5, trackX + 4, trackY + 4, "fill");
  // The fill starts at 0.12 of its width, scaled horizontally from its left edge.
  firstFill.matrix = ClipMatrix::scaled(trackX + 4, trackY + 4, 0.12, 1);
  frames[0].objects.push_back(firstFill);
  frames[2].label = "closing";
  // Frames 3 to 8: the bar fills up.
  for (int frame = 3; frame <= 8; ++frame) {
    FrameObject grow = update(5, 5);
    // Frame 3 gives 0.12 + 0.88 / 6, about 0.27; frame 8 gives 1.0, a full bar.
    grow.matrix = ClipMatrix::scaled(trackX + 4, trackY + 4, 0.12 + 0.88 * (frame - 2) / 6.0, 1);
    frames[frame - 1].objects.push_back(grow);
  }
  frames[4].objects.push_back(place(2, prompt, 2, -180, -30, "prompt"));
  // Frame 9 takes the label away itself: a clip that passes frame 8 between
  // two frame events (the platform advances by the time elapsed) would keep
  // it otherwise.
  FrameObject dropLabel;
  // Type 2 takes away the object with id 3 at depth 3, the label placed on frame 1.
  dropLabel.type = 2;
  dropLabel.id = 3;
  dropLabel.depth = 3;
  frames[8].objects.push_back(dropLabel);
  // From frame 9: the bar fades away and the caption comes in.
  for (int frame = 9; frame <= 20; ++frame) {
    // The caption's alpha runs from 1/12 at frame 9 up to 1 at frame 20.
    const double t = (frame - 8) / 12.0;
    FrameObject caption_ = frame == 9 ? place(6, caption, 6, 160, 380, "caption") : update(6, 6);
    caption_.colorTransform = ClipColor::alpha(t);
    frames[frame - 1].objects.push_back(caption_);
    if (frame <= 14) {
      // The track and fill fade from 5/6 at frame 9 down to 0 at frame 14.
      const double fade = 1.0 - (frame - 8) / 6.0;
      FrameObject trackFade = update(4, 4);
      trackFade.colorTransform = ClipColor::alpha(fade);
      FrameObject fillFade = update(5, 5);
      fillFade.colorTransform = ClipColor::alpha(fade);
      frames[frame - 1].objects.push_back(trackFade);
      frames[frame - 1].objects.push_back(fillFade);
    }
  }
  frames.resize(static_cast<std::size_t>(frameCount));
  // The label goes on the second-to-last frame; with 30 frames that is frame 29.
  frames[frameCount - 2].label = "ready";
  const int loadingClip = lib.addSprite(std::move(frames));

  const int root = lib.addSprite({ClipFrame{{}, {place(1, loadingClip, 1, 200, 0, "loadingClip")}}});
  lib.setRoot(root);
  return bundle;
}

Bundle gameStageBundle(const BundlePictures& pictures) {
  Bundle bundle = start("GameStage", pictures, {"stage/frame.png"});
  ClipLibrary& lib = bundle.library;
  const int frame = lib.addBitmap("stage/frame.png");
  // A dark ground under the pictures, for the moment before the first one.
  const int ground = lib.addRectShape(0, 0, 800, 600, 0x14141C, 1);
  const int holder = lib.addSprite({ClipFrame{{}, {place(1, ground, 1, 0, 0, "ground")}}});
  // The holder is named "pictures" at depth 1, and the frame above it at depth 2 covers its edges.
  const int root =
      lib.addSprite({ClipFrame{{}, {place(1, holder, 1, 0, 0, "pictures"), place(2, frame, 2, 0, 0, "frame")}}});
  lib.setRoot(root);
  return bundle;
}

Bundle questButtonBundle(const BundlePictures& pictures) {
  Bundle bundle = start("QuestButton", pictures, {"quest/plate.png"});
  ClipLibrary& lib = bundle.library;
  const int plate = lib.addBitmap("quest/plate.png");
  lib.setRoot(
      lib.addSprite({ClipFrame{{}, {place(1, plate, 1, layout::plateOffsetX, layout::plateOffsetY, "plate")}}}));
  return bundle;
}

Bundle barBundle(const BundlePictures& pictures) {
  Bundle bundle = start("Bar", pictures, {"bar/fill.png"});
  ClipLibrary& lib = bundle.library;
  const int fill = lib.addBitmap("bar/fill.png");
  lib.setRoot(lib.addSprite({ClipFrame{{}, {place(1, fill, 1, 0, 0, "fill")}}}));
  return bundle;
}

Bundle barBackBundle(const BundlePictures& pictures) {
  Bundle bundle = start("Bar_back", pictures, {"bar/back.png"});
  ClipLibrary& lib = bundle.library;
  const int back = lib.addBitmap("bar/back.png");
  lib.setRoot(
      lib.addSprite({ClipFrame{{}, {place(1, back, 1, layout::barBackOffset, layout::barBackOffset, "track")}}}));
  return bundle;
}

std::vector<Bundle> gameBundles(const BundlePictures& pictures) {
  return {loadingBundle(pictures), gameStageBundle(pictures), questButtonBundle(pictures), barBundle(pictures),
          barBackBundle(pictures)};
}

}  // namespace content
