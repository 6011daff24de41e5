// Every frame is the frame of a plain redraw. Each case is built twice from
// nothing, in a window of its size with the 800 x 600 stage scaled and
// centred into it as the game does: once drawn with every drawing shortcut
// on (and drawn three times over, as passes of an unchanged list), once with
// every shortcut off; the frames must be the same byte for byte.
//
// And every frame drawn through damage is that of a plain redraw: each case
// is changed pass after pass on one renderer, which draws only what changed,
// and at every pass its frame must be the frame a renderer drawing the list
// from nothing with every shortcut off gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/Bitmap.hpp"
#include "platform/pixels/Painting.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/text/TextField.hpp"

using namespace platform;

namespace {

using Random = std::mt19937;

// Draws a real number from low up to but not including high, with a fresh distribution on each
// call, so every call moves the shared generator and changes every later draw.
double between(Random& random, double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(random);
}

// Draws an integer from low to high with both ends included: whole(random, -1, 1) gives -1, 0 or
// 1.
int whole(Random& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

// Opaque pixels that differ from their neighbours, so that a sample taken
// one pixel off shows.
std::shared_ptr<BitmapData> noise(int width, int height, Random& random) {
  // Built opaque, so every pixel keeps full alpha; only the low 24 bits of each draw become the
  // colour.
  auto picture = std::make_shared<BitmapData>(width, height, false, 0xFF000000u);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture->setPixel32(x, y, 0xFF000000u | (random() & 0xFFFFFF));
  }
  return picture;
}

// A picture painted only in its middle: a clear border of a few pixels,
// half-clear pixels here and there, a clear hole.
std::shared_ptr<BitmapData> partlyPainted(int width, int height, Random& random) {
  // Starts transparent and fully clear, so whatever the loops skip stays clear.
  auto picture = std::make_shared<BitmapData>(width, height, true, 0);
  // Each border is 1 to 6 pixels wide, drawn apart for each side. A 20-pixel width with left 3 and
  // right offset 6 paints columns 3 to 13.
  const int left = whole(random, 1, 6), top = whole(random, 1, 6);
  const int right = width - whole(random, 1, 6), bottom = height - whole(random, 1, 6);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      uint32_t alpha = 0xFF;
      // About one pixel in nine, along diagonals, gets an odd alpha from 1 to 255; forcing the low
      // bit keeps it from ever being zero.
      if ((x + 2 * y) % 9 == 0) alpha = (random() & 0xFE) | 1;
      // The hole is the 3 x 2 pixels just past the middle, for example x 11 to 13 and y 6 to 7 in
      // a 20 x 10 picture. The draw for alpha above is still taken for those pixels, so the hole
      // does not shift later random values.
      if (x > width / 2 && x < width / 2 + 4 && y > height / 2 && y < height / 2 + 3) continue;
      // Each painted pixel takes a fresh random colour under its alpha; the picture keeps it
      // premultiplied, so a half-clear pixel reads back rounded.
      picture->setPixel32(x, y, (alpha << 24) | (random() & 0xFFFFFF));
    }
  }
  return picture;
}

std::shared_ptr<Bitmap> placed(std::shared_ptr<BitmapData> picture, double x, double y, bool smoothing = false) {
  // Snapping stays AUTO for every bitmap the tests place; only smoothing is chosen by the caller,
  // and it defaults to off.
  auto bitmap = std::make_shared<Bitmap>(std::move(picture), PixelSnapping::AUTO, smoothing);
  bitmap->setX(x);
  bitmap->setY(y);
  return bitmap;
}

// The four multipliers come first, then the red, green, blue and alpha offsets. With colourClear
// the alpha offset is 1 to 90, which adds alpha even where the picture is clear; without it the
// offset is -40 to 0 and can only thin what is there.
ColorTransform withOffsets(Random& random, bool colourClear) {
  return ColorTransform(between(random, 0.4, 1.3), between(random, 0.4, 1.3), between(random, 0.4, 1.3),
                        between(random, 0.5, 1), whole(random, -60, 80), whole(random, -60, 80), whole(random, -60, 80),
                        colourClear ? whole(random, 1, 90) : whole(random, -40, 0));
}

// What each case puts on the 800 x 600 stage, and what it changes at every
// pass beside the random changes (none when empty).
struct SceneCase {
  // Used as the printed case name, as the first part of the test name, and as part of the random
  // seed, so names must stay distinct.
  const char* name;
  // Fills the stage-size root before it is scaled into the window; all placement is in 800 x 600
  // stage units.
  std::function<void(Sprite& stage, Random& random)> build;
  // Runs at the start of every damage pass, before the random changes, on the same root that build
  // filled.
  std::function<void(Sprite& stage, Random& random)> eachPass = nullptr;
};

// A stage-size overlay, clear but for a few stamps, as the falling
// decoration keeps it: cleared and stamped again at every tick.
void restamp(BitmapData& overlay, const BitmapData& stamp, Random& random) {
  // Clearing the whole overlay first means stamps from the previous tick never linger.
  overlay.fillRect(overlay.rect(), 0);
  for (int i = 0; i < 5; ++i) {
    // Positions run from -20 up to the full width and height, so a stamp can hang off any edge and
    // be cut there.
    const Point at(whole(random, -20, overlay.width()), whole(random, -20, overlay.height()));
    // The stamp serves as its own alpha source at an offset of one pixel, and mergeAlpha is on, so
    // each stamp is blended into the overlay rather than copied over what is already there.
    overlay.copyPixels(stamp, stamp.rect(), at, &stamp, Point(1, 1), true);
  }
}

// The overlay is the last picture of that size on the stage.
BitmapData* overlayOf(Sprite& stage) {
  // Searching from the top child down finds the overlay laid last. The backdrop is also 800 wide
  // but opaque, so the transparent test keeps it from matching.
  for (int i = stage.numChildren() - 1; i >= 0; --i) {
    if (auto* bitmap = dynamic_cast<Bitmap*>(stage.getChildAt(i).get());
        bitmap && bitmap->bitmapData() && bitmap->bitmapData()->transparent() && bitmap->bitmapData()->width() == 800) {
      // Hands back a raw pointer into the bitmap's picture; the stage still owns it, so it is
      // valid only while that bitmap keeps it.
      return bitmap->bitmapData().get();
    }
  }
  // None is found when the overlay has been removed or replaced; every caller checks for this
  // before restamping.
  return nullptr;
}

std::shared_ptr<BitmapData> theStamp() {
  // Only the first call uses this generator, to make the static stamp; later calls build and drop
  // it, so the stamp is the same 24 x 36 picture in every case and every run.
  Random random(3);
  static const auto stamp = partlyPainted(24, 36, random);
  // Every caller gets the same shared picture, so a change to it would show in every overlay
  // stamped later.
  return stamp;
}

// Typing draws both whole words and single letters from this list.
const char16_t* const typedWords[] = {u"rain ", u"lamps ", u"river, ", u"and ", u"the ", u"evening ", u"came. "};

std::shared_ptr<TextField> field(double x, double y, double width, double height, const TextFormat& format) {
  auto text = std::make_shared<TextField>();
  text->setX(x);
  text->setY(y);
  text->setFieldWidth(width);
  text->setFieldHeight(height);
  text->setWordWrap(true);
  text->setDefaultTextFormat(format);
  // Every field starts with the same sentence, 40 characters long, so the cut and replace branches
  // of typeInto can fire from the first pass.
  text->setText(u"The rain had not stopped since morning, ");
  return text;
}

// One more letter in every text field, now and then a word changed in the
// middle or the text cut short.
void typeInto(DisplayObject& object, Random& random) {
  // A text field is handled first and then also tried as a container; the two casts are tested
  // apart.
  if (auto* text = dynamic_cast<TextField*>(&object)) {
    String now = text->text();
    const String word = typedWords[whole(random, 0, int(std::size(typedWords)) - 1)];
    // One draw picks the edit: 0 replaces, 1 halves, 2 to 9 append, so about eight passes in ten
    // add one letter.
    const int what = whole(random, 0, 9);
    if (what == 0 && now.size() > 12) {
      // Four characters from a point at least six before the end are swapped for a whole word;
      // with 40 characters the point is 0 to 34.
      now.replace(size_t(whole(random, 0, int(now.size()) - 6)), 4, word);
    } else if (what == 1 && now.size() > 30) {
      // Halving only above 30 characters keeps the text from shrinking to nothing; 41 characters
      // become 20.
      now.resize(now.size() / 2);
    } else {
      // Appends one random letter of the chosen word, the space included, not the whole word.
      now += word[size_t(whole(random, 0, int(word.size()) - 1))];
    }
    text->setText(now);
  }
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object)) {
    // Recurses through every container, so fields inside scaled holders are typed into too.
    for (const auto& child : container->children()) typeInto(*child, random);
  }
}

// A full-stage opaque noise at the origin; most cases lay it first so every stage pixel is
// covered.
void backdrop(Sprite& stage, Random& random) { stage.addChild(placed(noise(800, 600, random), 0, 0)); }

// Each case uses only its own random stream, so the same seed rebuilds the same scene for the
// shortcut and the plain drawings.
const SceneCase sceneCases[] = {
    {"RotatedPartlyPainted",
     [](Sprite& stage, Random& random) {
       backdrop(stage, random);
       for (int i = 0; i < 24; ++i) {
         auto bitmap = placed(partlyPainted(whole(random, 20, 90), whole(random, 20, 90), random),
                              between(random, 0, 760), between(random, 0, 560), i % 3 == 0);
         bitmap->setRotation(between(random, -180, 180));
         bitmap->setScaleX(between(random, 0.5, 2.2));
         bitmap->setScaleY(between(random, 0.5, 2.2));
         stage.addChild(bitmap);
       }
     }},
    {"SkewedPartlyPainted",
     [](Sprite& stage, Random& random) {
       backdrop(stage, random);
       for (int i = 0; i < 12; ++i) {
         // A rotated picture in a container scaled unevenly is skewed.
         auto holder = std::make_shared<Sprite>();
         holder->setX(between(random, 50, 700));
         holder->setY(between(random, 50, 500));
         holder->setScaleX(between(random, 0.4, 2));
         holder->setScaleY(between(random, 0.4, 2));
         auto bitmap = placed(partlyPainted(whole(random, 30, 80), whole(random, 30, 80), random), 0, 0, i % 2 == 0);
         bitmap->setRotation(between(random, 10, 80));
         holder->addChild(bitmap);
         stage.addChild(holder);
       }
     }},
    {"NegativeScales",
     [](Sprite& stage, Random& random) {
       backdrop(stage, random);
       for (int i = 0; i < 16; ++i) {
         // Odd pictures are opaque noise and even ones partly painted, so flipping is tried on
         // both kinds.
         auto picture = i % 2 ? noise(whole(random, 20, 70), whole(random, 20, 70), random)
                              : partlyPainted(whole(random, 20, 70), whole(random, 20, 70), random);
         auto bitmap = placed(picture, between(random, 80, 720), between(random, 80, 520), i % 4 == 1);
         // scaleX is negative unless i is a multiple of three; scaleY is negative unless i leaves
         // one over three, and its size stays 1 except when i is a multiple of five. For i = 4
         // both are flipped and scaleY is -1.
         bitmap->setScaleX((i % 3 ? -1 : 1) * between(random, 0.6, 1.8));
         bitmap->setScaleY((i % 3 == 1 ? 1 : -1) * (i % 5 ? 1.0 : between(random, 0.6, 1.8)));
         // Every fourth bitmap from the fourth on sits at a whole x, so flipped pictures are also
         // tried on the pixel grid.
         if (i % 4 == 3) bitmap->setX(std::round(bitmap->x()));
         stage.addChild(bitmap);
       }
     }},
    {"SmoothedOpaqueUnderColourTransform",
     [](Sprite& stage, Random& random) {
       backdrop(stage, random);
       // Answer plates, one hovered: brightened by offsets, smoothed.
       for (int i = 0; i < 4; ++i) {
         // Plates alternate between x 250 and 250.5, so smoothing is tried both on and off the
         // pixel grid.
         auto plate = placed(noise(300, 60, random), 250 + (i % 2) * 0.5, 150 + 90 * i, true);
         // Plates 0 and 2 take pure offsets; plate 3 takes its own multipliers and offsets; plate
         // 1 stays plain.
         if (i % 2 == 0) plate->setColorTransform(ColorTransform(1, 1, 1, 1, 40, 30, 20, 0));
         if (i == 3) plate->setColorTransform(ColorTransform(0.8, 1.1, 1, 1, -20, 10, 60, 0));
         stage.addChild(plate);
       }
     }},
    {"SmoothedOpaqueOverSibling",
     [](Sprite& stage, Random& random) {
       backdrop(stage, random);
       // The one above covers the one beneath at its size and place, but its
       // smoothed edges are not opaque once scaled.
       for (int i = 0; i < 4; ++i) {
         const double x = 100 + 160 * i, y = 120 + 100 * i;
         // Only the second lower picture is smoothed, so both kinds of picture are tried beneath.
         stage.addChild(placed(noise(200, 150, random), x, y, i == 1));
         auto above = placed(noise(200, 150, random), x, y, true);
         // Brightened, it is laid over rather than copied.
         if (i >= 2) above->setColorTransform(ColorTransform(1, 1, 1, 1, 30, 10, 0, 0));
         stage.addChild(above);
       }
       // A last smoothed picture over the whole stage covers everything beneath at the stage size,
       // but once scaled into the window its edges are smoothed.
       stage.addChild(placed(noise(800, 600, random), 0, 0, true));
     }},
    {"ColourTransformsWithOffsets",
     [](Sprite& stage, Random& random) {
       backdrop(stage, random);
       for (int i = 0; i < 16; ++i) {
         auto picture = i % 3 ? partlyPainted(whole(random, 30, 120), whole(random, 30, 120), random)
                              : noise(whole(random, 30, 120), whole(random, 30, 120), random);
         auto bitmap = placed(picture, whole(random, 0, 700), whole(random, 0, 500), i % 4 == 0);
         // One bitmap in five, i = 0, 5, 10 and 15, takes the positive alpha offset that shows its
         // clear pixels.
         bitmap->setColorTransform(withOffsets(random, i % 5 == 0));
         if (i % 6 == 1) bitmap->setRotation(between(random, -40, 40));
         stage.addChild(bitmap);
       }
     }},
    {"Faded",
     [](Sprite& stage, Random& random) {
       backdrop(stage, random);
       for (int i = 0; i < 16; ++i) {
         auto picture = i % 2 ? partlyPainted(whole(random, 30, 160), whole(random, 30, 160), random)
                              : noise(whole(random, 30, 160), whole(random, 30, 160), random);
         auto bitmap = placed(picture, between(random, 0, 700), between(random, 0, 500), i % 3 == 0);
         // Every fourth is moved back to a whole x, after its alpha-free placement, so fading is
         // tried on and off the grid.
         if (i % 4 == 0) bitmap->setX(std::round(bitmap->x()));
         bitmap->setAlpha(between(random, 0.1, 0.95));
         stage.addChild(bitmap);
       }
     }},
    {"CrossFade",
     [](Sprite& stage, Random& random) {
       // No backdrop call here; the first noise serves as one, with the second at 0.4 alpha over
       // it.
       stage.addChild(placed(noise(800, 600, random), 0, 0));
       auto above = placed(noise(800, 600, random), 0, 0);
       above->setAlpha(0.4);
       stage.addChild(above);
       auto smoothed = placed(noise(300, 200, random), 120, 80, true);
       stage.addChild(smoothed);
       // Stacked on the smoothed picture at the same place, so a faded smoothed picture lies over
       // an opaque smoothed one.
       auto fadedSmoothed = placed(noise(300, 200, random), 120, 80, true);
       fadedSmoothed->setAlpha(0.6);
       stage.addChild(fadedSmoothed);
     }},
    {"BackdropFadingInOverStageColour",
     [](Sprite& stage, Random& random) {
       // Nothing opaque lies beneath this faded picture, so the stage colour shows through it.
       auto picture = placed(noise(800, 600, random), 0, 0);
       picture->setAlpha(0.55);
       stage.addChild(picture);
       // Placed at a half and a quarter pixel, so its clear border and hole fall off the grid.
       stage.addChild(placed(partlyPainted(200, 100, random), 300.5, 200.25));
     }},
    {"Masked",
     [](Sprite& stage, Random& random) {
       backdrop(stage, random);
       for (int i = 0; i < 3; ++i) {
         auto holder = std::make_shared<Sprite>();
         holder->addChild(placed(noise(220, 160, random), 40 + 250 * i, 100, i == 1));
         auto mask = std::make_shared<Shape>();
         mask->graphics().beginFill(0xFFFFFF);
         mask->graphics().drawCircle(150 + 250 * i, 180, 60 + 10 * i);
         mask->graphics().endFill();
         // The mask is put on the stage before its holder and is set only after both are added.
         stage.addChild(mask);
         stage.addChild(holder);
         // Each holder is cut by its own circle, which grows by 10 for each next one; the second
         // picture inside is smoothed.
         holder->setMask(mask);
       }
       // A partly painted picture serves as a mask, so its clear border, hole and half-clear
       // pixels decide what shows of the turned noise.
       auto pictureMask = placed(partlyPainted(300, 200, random), 250, 350);
       auto masked = placed(noise(400, 240, random), 200, 330);
       masked->setRotation(5);
       stage.addChild(pictureMask);
       stage.addChild(masked);
       // The mask is set after both are on the stage, with the mask beneath the picture it cuts.
       masked->setMask(pictureMask);
     }},
    {"Filtered",
     [](Sprite& stage, Random& random) {
       backdrop(stage, random);
       // Each filter kind is used twice: i % 3 cycles blur, glow and drop shadow.
       const BitmapFilter::Kind kinds[] = {BitmapFilter::Kind::Blur, BitmapFilter::Kind::Glow,
                                           BitmapFilter::Kind::DropShadow};
       for (int i = 0; i < 6; ++i) {
         auto bitmap = placed(partlyPainted(whole(random, 60, 140), whole(random, 60, 140), random),
                              whole(random, 20, 640), whole(random, 20, 440), i % 2 == 1);
         BitmapFilter filter;
         filter.kind = kinds[i % 3];
         // The same blur radius of 2 to 10 is used in both directions.
         filter.blurX = filter.blurY = whole(random, 2, 10);
         filter.color = random() & 0xFFFFFF;
         filter.alpha = between(random, 0.5, 1);
         bitmap->setFilters({filter});
         // Only the last three filtered pictures are turned.
         if (i >= 3) bitmap->setRotation(between(random, -30, 30));
         stage.addChild(bitmap);
       }
     }},
    {"ClearedAndPaintedAgain",
     [](Sprite& stage, Random& random) {
       backdrop(stage, random);
       for (int i = 0; i < 8; ++i) {
         auto picture = partlyPainted(90, 70, random);
         // Part of it wiped and painted again elsewhere: its painted area moves.
         picture->fillRect(Rectangle(whole(random, 0, 40), whole(random, 0, 30), 40, 30), 0);
         // The block painted again has alpha 0xC0 forced in over a random colour, so it is neither
         // clear nor opaque.
         picture->fillRect(Rectangle(whole(random, 0, 60), whole(random, 0, 50), 20, 15), 0xC0000000u | random());
         auto bitmap = placed(picture, between(random, 0, 700), between(random, 0, 520), i % 2 == 0);
         if (i % 3 == 0) bitmap->setRotation(between(random, -90, 90));
         stage.addChild(bitmap);
       }
     }},
    {"ShapesAndPictures",
     [](Sprite& stage, Random& random) {
       // This case has no backdrop: the stage colour shows around and through the shapes.
       auto shape = std::make_shared<Shape>();
       // Both fills are partly clear, and the rectangle sits at fractions of a pixel, so shape
       // edges are tried off the grid.
       shape->graphics().beginFill(0x204060, 0.8);
       shape->graphics().drawRect(10.5, 20.25, 500, 300);
       shape->graphics().endFill();
       shape->graphics().beginFill(0xE0A030, 0.5);
       shape->graphics().drawEllipse(300, 200, 400, 300);
       shape->graphics().endFill();
       stage.addChild(shape);
       // A smoothed, turned picture at half-pixel place laid over the shapes.
       auto bitmap = placed(noise(200, 120, random), 401.5, 300.5, true);
       bitmap->setRotation(12);
       stage.addChild(bitmap);
       // An unsmoothed picture at whole place that the shapes do not reach.
       stage.addChild(placed(noise(160, 90, random), 40, 480));
     }},
    {"RestampedOverlay",
     [](Sprite& stage, Random& random) {
       backdrop(stage, random);
       for (int i = 0; i < 6; ++i) {
         stage.addChild(placed(noise(whole(random, 20, 90), whole(random, 20, 90), random), whole(random, 0, 700),
                               whole(random, 0, 500), i % 3 == 0));
       }
       // A clear stage-size overlay made fresh in this case, unlike the stamp, which every case
       // shares.
       auto overlay = std::make_shared<BitmapData>(800, 600, true, 0);
       // The overlay is stamped once here; each later pass restamps it through overlayOf.
       restamp(*overlay, *theStamp(), random);
       stage.addChild(placed(overlay, 0, 0));
     },
     [](Sprite& stage, Random& random) {
       // Finds the overlay again by its size, as the root may have been changed in earlier passes.
       if (BitmapData* overlay = overlayOf(stage)) restamp(*overlay, *theStamp(), random);
     }},
    {"TintedUnderAMovingPrompt",
     [](Sprite& stage, Random& random) {
       backdrop(stage, random);
       // Two full-stage pictures lie over the backdrop; the lower one hides it entirely.
       stage.addChild(placed(noise(800, 600, random), 0, 0));
       auto tinted = placed(noise(800, 600, random), 0, 0);
       // The tint lowers alpha to 0.6, so the picture beneath shows through.
       tinted->setColorTransform(ColorTransform(1, 0.8, 0.9, 0.6, 20, 0, 10, 0));
       stage.addChild(tinted);
       auto partly = placed(partlyPainted(400, 300, random), 200, 150);
       partly->setColorTransform(withOffsets(random, false));
       stage.addChild(partly);
       auto overlay = std::make_shared<BitmapData>(800, 600, true, 0);
       restamp(*overlay, *theStamp(), random);
       stage.addChild(placed(overlay, 0, 0));
       // A white text field over the tinted pictures and the overlay.
       stage.addChild(field(40, 400, 720, 160, TextFormat(u"_sans", 16, 0xFFFFFF)));
       // The prompt must stay the last child of the stage: the pass change finds it by that place
       // alone.
       auto prompt = placed(std::make_shared<BitmapData>(30, 30, true, 0xC0FFEE00), 740, 540);
       stage.addChild(prompt);
     },
     [](Sprite& stage, Random& random) {
       // The prompt bobs by a pixel or two, the decoration falls.
       if (stage.numChildren() == 0) return;
       // This is the last child, which after random changes in the damage test may be another
       // object than the prompt.
       DisplayObject& prompt = *stage.getChildAt(stage.numChildren() - 1);
       // The prompt ends at y 540 to 542 and x 739 to 741 from its base, not from where it was, so
       // it stays near its corner.
       prompt.setY(540 + whole(random, 0, 2));
       prompt.setX(740 + whole(random, -1, 1));
       if (BitmapData* overlay = overlayOf(stage)) restamp(*overlay, *theStamp(), random);
     }},
    {"TypedText",
     [](Sprite& stage, Random& random) {
       backdrop(stage, random);
       TextFormat large(u"_sans", 22, 0x203040, true, false);
       // Extra leading spreads the lines of the large field.
       large.leading = 4;
       stage.addChild(field(40, 380, 720, 200, TextFormat(u"_sans", 14, 0xFFFFFF)));
       stage.addChild(field(60.5, 40.25, 300, 160, large));
       auto framed = field(420, 60, 330, 180, TextFormat(u"_serif", 12, 0x802010, false, true));
       framed->setBackground(true);
       framed->setBackgroundColor(0xF0E0C0);
       framed->setBorder(true);
       stage.addChild(framed);
       // Fields at scales of their own.
       for (int i = 0; i < 3; ++i) {
         auto holder = std::make_shared<Sprite>();
         // A third of a pixel more for each next holder, so the scaled fields start off the grid.
         holder->setX(whole(random, 0, 500) + i * 0.3);
         holder->setY(whole(random, 200, 400));
         holder->setScaleX(between(random, 0.6, 2.2));
         holder->setScaleY(between(random, 0.6, 2.2));
         holder->addChild(field(0, 0, 200, 80, TextFormat(u"_sans", 10 + 3 * i, random() & 0xFFFFFF)));
         stage.addChild(holder);
       }
     },
     [](Sprite& stage, Random& random) { typeInto(stage, random); }},
    {"TextCutBySmallMoves",
     [](Sprite& stage, Random& random) {
       backdrop(stage, random);
       // Fields plain, at fractions of a pixel, scaled, turned and framed,
       // each crossed by small pictures that move at every pass, so that
       // the damage cuts the text at ever other places.
       stage.addChild(field(40, 380, 720, 200, TextFormat(u"_sans", 16, 0xFFFFFF)));
       stage.addChild(field(60.5, 40.25, 300, 160, TextFormat(u"_sans", 22, 0x203040, true, false)));
       auto framed = field(420, 60, 330, 180, TextFormat(u"_serif", 13, 0x802010, false, true));
       framed->setBackground(true);
       framed->setBackgroundColor(0xF0E0C0);
       framed->setBorder(true);
       stage.addChild(framed);
       auto turned = field(300, 250, 260, 90, TextFormat(u"_sans", 15, 0x10E020));
       turned->setRotation(between(random, -40, 40));
       stage.addChild(turned);
       // The scaled field starts at a random x of 0 to 300 and is scaled apart in each direction.
       auto scaled = field(between(random, 0, 300), 280, 200, 80, TextFormat(u"_sans", 12, 0xE0E0E0));
       scaled->setScaleX(between(random, 0.6, 2.2));
       scaled->setScaleY(between(random, 0.6, 2.2));
       stage.addChild(scaled);
       auto faded = field(100, 500, 500, 60, TextFormat(u"_sans", 14, 0x000000));
       faded->setAlpha(0.6);
       stage.addChild(faded);
       // The ten small pictures are added last, as the pass change picks the last ten children.
       for (int i = 0; i < 10; ++i) {
         stage.addChild(placed(partlyPainted(whole(random, 8, 30), whole(random, 8, 30), random),
                               between(random, 0, 780), between(random, 0, 580)));
       }
     },
     [](Sprite& stage, Random& random) {
       // In a freshly built scene these last ten children are the small pictures; the guard skips
       // negative places when there are fewer than ten.
       for (int i = stage.numChildren() - 10; i < stage.numChildren(); ++i) {
         if (i < 0) continue;
         DisplayObject& moving = *stage.getChildAt(i);
         // Half the moves go by whole pixels and half by fractions, so the damage edges fall both
         // on and off the grid.
         const bool wholePixels = random() % 2;
         moving.setX(
             std::clamp(moving.x() + (wholePixels ? whole(random, -30, 30) : between(random, -30, 30)), 0.0, 780.0));
         moving.setY(
             std::clamp(moving.y() + (wholePixels ? whole(random, -30, 30) : between(random, -30, 30)), 0.0, 580.0));
       }
     }},
    {"ManySmallMoves",
     [](Sprite& stage, Random& random) {
       backdrop(stage, random);
       // Forty small pictures spread over the whole stage, so a pass moves pictures far apart.
       for (int i = 0; i < 40; ++i) {
         auto picture = i % 2 ? noise(whole(random, 4, 30), whole(random, 4, 30), random)
                              : partlyPainted(whole(random, 8, 30), whole(random, 8, 30), random);
         // One in seven is smoothed.
         stage.addChild(placed(picture, whole(random, 0, 780), whole(random, 0, 580), i % 7 == 0));
       }
     },
     [](Sprite& stage, Random& random) {
       // A few of them, far apart: a damage of many rectangles.
       for (int i = 0; i < whole(random, 2, 24) && stage.numChildren() > 1; ++i) {
         // Choosing from place 1 on leaves the backdrop at place 0 where it is.
         DisplayObject& moved = *stage.getChildAt(whole(random, 1, stage.numChildren() - 1));
         // Each move first rounds to a whole pixel and then steps by up to three pixels, so small
         // moved areas stay on the grid.
         moved.setX(std::round(moved.x()) + whole(random, -3, 3));
         moved.setY(std::round(moved.y()) + whole(random, -3, 3));
       }
     }},
};

// Googletest prints a case by its name alone rather than its bytes.
void PrintTo(const SceneCase& scene, std::ostream* out) { *out << scene.name; }

struct WindowSize {
  int width, height;
};

// Printed as, for example, 1000 x 700.
void PrintTo(const WindowSize& size, std::ostream* out) { *out << size.width << " x " << size.height; }

std::vector<WindowSize> windowSizes() {
  // Wide, tall, odd and exact-stage sizes; 800 x 600 draws the stage unscaled.
  std::vector<WindowSize> sizes = {{1000, 700}, {600, 900},  {1111, 777},  {1280, 720},
                                   {800, 600},  {1600, 900}, {1600, 1200}, {1920, 1080}};
  // A fixed seed makes the four extra sizes, from 320 to 2000 wide and 240 to 1300 high, the same
  // in every run and every instantiation.
  Random random(23);
  for (int i = 0; i < 4; ++i) sizes.push_back({whole(random, 320, 2000), whole(random, 240, 1300)});
  return sizes;
}

// The 800 x 600 scene built on the stage, scaled to fit its window and centred;
// gives the scene's root.
std::shared_ptr<Sprite> placeScene(Stage& stage, const SceneCase& scene, WindowSize size, Random& random) {
  auto root = std::make_shared<Sprite>();
  // The scene is built first and scaled after, so build places everything in stage units.
  scene.build(*root, random);
  // The scale follows the width when the window is taller than wide, and otherwise the height. For
  // 1000 x 700 it is 700 / 600, about 1.167; for 600 x 900 it is 0.75.
  const double scale = size.width < size.height ? size.width / 800.0 : size.height / 600.0;
  root->setScaleX(scale);
  root->setScaleY(scale);
  // Centres the scaled stage: 1000 x 700 gives x (1000 - 933.3) / 2, about 33.3, and y 0; 600 x
  // 900 gives x 0 and y (900 - 450) / 2 = 225.
  root->setX((size.width - 800 * scale) * 0.5);
  root->setY((size.height - 600 * scale) * 0.5);
  stage.addChild(root);
  return root;
}

// The case built from nothing in a window of that size, drawn `drawings` times.
std::vector<std::vector<uint8_t>> drawnFrames(const SceneCase& scene, WindowSize size, bool shortcuts, int drawings) {
  // The shortcut setting is global, so it is set before anything is built or drawn and put back on
  // at the end.
  setDrawingShortcuts(shortcuts);
  // The seed mixes the case name with the window size, so both drawings of a case build the same
  // scene and each size gets its own.
  Random random(std::hash<std::string>()(scene.name) ^ (size_t(size.width) << 16) ^ size_t(size.height));
  Stage stage(size.width, size.height, 0x102030);
  placeScene(stage, scene, size, random);
  Renderer renderer;
  std::vector<std::vector<uint8_t>> frames;
  for (int i = 0; i < drawings; ++i) {
    // The renderer keeps the frame, so its bytes are copied out before the next drawing.
    const BitmapData& frame = renderer.render(stage);
    // Flushing makes pending cairo drawing reach the memory read next.
    cairo_surface_flush(frame.surface());
    const auto* data = cairo_image_surface_get_data(frame.surface());
    // A frame is stride times height bytes, row padding included, so sizes match between frames of
    // the same window.
    frames.emplace_back(data, data + size_t(cairo_image_surface_get_stride(frame.surface())) * frame.height());
  }
  setDrawingShortcuts(true);
  return frames;
}

// How many pixels differ, and the first of them.
std::string difference(const std::vector<uint8_t>& fast, const std::vector<uint8_t>& plain, int width) {
  // Frames from windows of different sizes cannot be compared pixel by pixel.
  if (fast.size() != plain.size()) return "frames of different sizes";
  const auto* a = reinterpret_cast<const uint32_t*>(fast.data());
  const auto* b = reinterpret_cast<const uint32_t*>(plain.data());
  // Each pixel is read as one 32-bit word, four bytes of the frame.
  const size_t count = fast.size() / 4;
  size_t differing = 0, first = count;
  for (size_t i = 0; i < count; ++i) {
    if (a[i] == b[i]) continue;
    if (differing++ == 0) first = i;
  }
  if (differing == 0) return "";
  std::ostringstream text;
  // The first pixel's place is its index modulo and divided by the width: with width 800, index
  // 1603 is (3, 2).
  text << differing << " pixels differ, the first at (" << first % width << ", " << first / width << "): 0x" << std::hex
       << a[first] << " drawn, 0x" << b[first] << " in the plain redraw";
  return text.str();
}

class ExactFrames : public testing::TestWithParam<std::tuple<SceneCase, WindowSize>> {};

TEST_P(ExactFrames, AreTheFramesOfAPlainRedraw) {
  const auto& [scene, size] = GetParam();
  // One plain drawing serves as the reference for all three fast ones.
  const auto plain = drawnFrames(scene, size, false, 1).front();
  // The second and third fast drawings redraw an unchanged list, so shortcuts kept between
  // drawings must still give the same frame.
  const auto fast = drawnFrames(scene, size, true, 3);
  for (size_t i = 0; i < fast.size(); ++i) {
    // EXPECT keeps comparing the later drawings after a failure, and the message names which
    // drawing failed.
    EXPECT_EQ(difference(fast[i], plain, size.width), "") << "drawing " << i + 1;
  }
}

// Every scene case is run in every window size.
INSTANTIATE_TEST_SUITE_P(Scenes, ExactFrames,
                         testing::Combine(testing::ValuesIn(sceneCases), testing::ValuesIn(windowSizes())),
                         [](const auto& info) {
                           const WindowSize size = std::get<1>(info.param);
                           // Names the test as the case and size, for example Faded_1000x700.
                           return std::string(std::get<0>(info.param).name) + "_" + std::to_string(size.width) + "x" +
                                  std::to_string(size.height);
                         });

// --- frames drawn through damage, pass after pass ---

// Every object under the root, the root left out; kept alive for the pass
// though a change takes them off the list.
void collectTree(DisplayObject& object, std::vector<std::shared_ptr<DisplayObject>>& into) {
  // Leaf objects add nothing; containers add each child before its own children, depth first.
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object)) {
    for (const auto& child : container->children()) {
      // Holding each child by shared pointer keeps it alive for the pass even after a change
      // removes it from its parent.
      into.push_back(child);
      collectTree(*child, into);
    }
  }
}

struct Scene {
  // The scene's root, which changes add new objects to.
  Sprite& root;
  // The objects collected at the start of the pass; objects added during the pass are not in it.
  std::vector<std::shared_ptr<DisplayObject>> objects;
  std::vector<std::shared_ptr<BitmapData>> pictures;  // shown now, some by two bitmaps
  // Picks any collected object at random; the list must not be empty, which the pass loop checks
  // before every change.
  DisplayObject& any(Random& random) { return *objects[size_t(whole(random, 0, int(objects.size()) - 1))]; }
  DisplayObjectContainer& anyContainer(Random& random) {
    // The root is always a choice, so a container is there even when no collected object is one.
    std::vector<DisplayObjectContainer*> containers{&root};
    for (const auto& object : objects) {
      if (auto* container = dynamic_cast<DisplayObjectContainer*>(object.get())) containers.push_back(container);
    }
    return *containers[size_t(whole(random, 0, int(containers.size()) - 1))];
  }
};

struct ChangeCase {
  const char* name;
  std::function<void(Scene& scene, Random& random)> change;
};

const ChangeCase changeCases[] = {
    {"MovesByFractions",
     [](Scene& s, Random& r) {
       // Moves by up to 40 stage units each way, at fractions.
       DisplayObject& o = s.any(r);
       o.setX(o.x() + between(r, -40, 40));
       o.setY(o.y() + between(r, -40, 40));
     }},
    {"MovesByWholePixels",
     [](Scene& s, Random& r) {
       DisplayObject& o = s.any(r);
       // Rounds first, so the object ends on a whole pixel however it stood.
       o.setX(std::round(o.x()) + whole(r, -30, 30));
       o.setY(std::round(o.y()) + whole(r, -30, 30));
     }},
    {"Turns", [](Scene& s, Random& r) { s.any(r).setRotation(between(r, -180, 180)); }},
    {"ScalesNegatively",
     [](Scene& s, Random& r) {
       DisplayObject& o = s.any(r);
       // Flips the horizontal sign on every call and scales both sides by 0.7 to 1.3, so two flips
       // bring the sign back.
       o.setScaleX(-o.scaleX() * between(r, 0.7, 1.3));
       o.setScaleY(o.scaleY() * between(r, 0.7, 1.3));
     }},
    {"Fades", [](Scene& s, Random& r) { s.any(r).setAlpha(between(r, 0.1, 1)); }},
    {"TakesColourOffsets",
     [](Scene& s, Random& r) {
       // Alpha offsets run from -40 to 60, so some changes show clear pixels and some thin painted
       // ones.
       s.any(r).setColorTransform(ColorTransform(between(r, 0.4, 1.3), between(r, 0.4, 1.3), between(r, 0.4, 1.3),
                                                 between(r, 0.5, 1), whole(r, -60, 80), whole(r, -60, 80),
                                                 whole(r, -60, 80), whole(r, -40, 60)));
     }},
    {"Hides", [](Scene& s, Random& r) { s.any(r).setVisible(false); }},
    {"Shows",
     [](Scene& s, Random&) {
       // Shows every collected object, undoing all hides so far.
       for (const auto& o : s.objects) o->setVisible(true);
     }},
    {"Disappears",
     [](Scene& s, Random& r) {
       DisplayObject& o = s.any(r);
       // Masks stay on the list, and an object already taken off in this pass has no parent and is
       // skipped.
       if (o.parent() && !o.isMask()) o.parent()->removeChild(&o);
     }},
    {"Appears",
     [](Scene& s, Random& r) {
       auto picture = r() % 2 ? noise(whole(r, 10, 120), whole(r, 10, 90), r)
                              : partlyPainted(whole(r, 12, 120), whole(r, 12, 90), r);
       // One in three of the new bitmaps is smoothed; half are turned; one in three is put at a
       // whole x.
       auto bitmap = placed(picture, between(r, -20, 780), between(r, -20, 580), r() % 3 == 0);
       if (r() % 2) bitmap->setRotation(between(r, -60, 60));
       if (r() % 3 == 0) bitmap->setX(std::round(bitmap->x()));
       DisplayObjectContainer& into = s.anyContainer(r);
       // Inserted at any place from the bottom to the top of a random container.
       into.addChildAt(bitmap, whole(r, 0, into.numChildren()));
       // The same picture shown twice: a change of its pixels shows in both.
       auto twin = std::make_shared<Bitmap>(picture);
       twin->setX(whole(r, 0, 700));
       twin->setY(whole(r, 0, 500));
       s.root.addChild(twin);
     }},
    {"IsReparented",
     [](Scene& s, Random& r) {
       DisplayObject& o = s.any(r);
       DisplayObjectContainer& into = s.anyContainer(r);
       // Masks are not moved; nor is an object put into itself.
       if (o.isMask() || &into == &o) return;
       // An object is not moved into a container that lies within it.
       if (auto* container = dynamic_cast<DisplayObjectContainer*>(&o); container && container->contains(&into)) return;
       // When the object is already a child of the target, the highest place is one lower, as its
       // own place counts once.
       into.addChildAt(o.shared_from_this(), whole(r, 0, into.numChildren() - (o.parent() == &into ? 1 : 0)));
     }},
    {"IsReordered",
     [](Scene& s, Random& r) {
       DisplayObjectContainer& in = s.anyContainer(r);
       if (in.numChildren() < 2) return;
       if (r() % 2) {
         // The two places may be the same, which leaves the order as it was.
         in.swapChildrenAt(whole(r, 0, in.numChildren() - 1), whole(r, 0, in.numChildren() - 1));
       } else {
         // Moves a random child to a random place in the same container.
         in.setChildIndex(in.getChildAt(whole(r, 0, in.numChildren() - 1)), whole(r, 0, in.numChildren() - 1));
       }
     }},
    {"PicturePixelsChange",
     [](Scene& s, Random& r) {
       // A scene may show no pictures, when every bitmap was taken off or none was laid.
       if (s.pictures.empty()) return;
       BitmapData& picture = *s.pictures[size_t(whole(r, 0, int(s.pictures.size()) - 1))];
       // The rectangle may start up to five pixels before the picture and reach past its edges, so
       // fills cut at the edges are tried.
       const double x = whole(r, -5, picture.width()), y = whole(r, -5, picture.height());
       // Three fills in four are opaque random colours and one in four clears.
       picture.fillRect(Rectangle(x, y, whole(r, 1, 30), whole(r, 1, 30)), r() % 4 ? (0xFF000000u | r()) : 0);
       // The single pixel takes a full random 32-bit colour, alpha included.
       picture.setPixel32(whole(r, 0, picture.width()), whole(r, 0, picture.height()), r());
     }},
    {"IsFiltered",
     [](Scene& s, Random& r) {
       BitmapFilter filter;
       filter.kind = r() % 2 ? BitmapFilter::Kind::Blur : BitmapFilter::Kind::Glow;
       filter.blurX = filter.blurY = whole(r, 2, 8);
       filter.color = r() & 0xFFFFFF;
       // One time in three the filters are removed instead.
       s.any(r).setFilters(r() % 3 ? std::vector<BitmapFilter>{filter} : std::vector<BitmapFilter>{});
     }},
    {"IsMasked",
     [](Scene& s, Random& r) {
       DisplayObject& o = s.any(r);
       if (o.isMask()) {
         // An object that already masks another is only moved, which moves the cut it makes.
         o.setX(o.x() + between(r, -20, 20));  // a mask that moves
         return;
       }
       auto mask = std::make_shared<Shape>();
       mask->graphics().beginFill(0xFFFFFF);
       mask->graphics().drawCircle(between(r, 0, 800), between(r, 0, 600), between(r, 20, 120));
       mask->graphics().endFill();
       // The circle goes on top of the root and is set as the object's mask.
       s.root.addChild(mask);
       o.setMask(mask);
     }},
    {"BlendsAsALayer",
     [](Scene& s, Random& r) {
       DisplayObject& o = s.any(r);
       // Half the time the blend goes back to normal, with a new alpha either way.
       o.setBlendMode(r() % 2 ? BlendMode::LAYER : BlendMode::NORMAL);
       o.setAlpha(between(r, 0.3, 1));
     }},
    {"PictureIsRestamped",
     [](Scene& s, Random& r) {
       if (s.pictures.empty()) return;
       BitmapData& picture = *s.pictures[size_t(whole(r, 0, int(s.pictures.size()) - 1))];
       // Leaves the shared stamp alone: restamping it would clear and alter the source every later
       // restamp copies from.
       if (&picture != theStamp().get()) restamp(picture, *theStamp(), r);
     }},
    {"TextIsTyped", [](Scene& s, Random& r) { typeInto(s.root, r); }},
    {"TogglesSmoothing",
     [](Scene& s, Random& r) {
       // Only bitmaps change; any other pick does nothing.
       if (auto* bitmap = dynamic_cast<Bitmap*>(&s.any(r))) bitmap->setSmoothing(!bitmap->smoothing());
     }},
    {"ShapeIsDrawnAgain",
     [](Scene& s, Random& r) {
       auto shape = std::make_shared<Shape>();
       // A new shape with an outline of 1 to 6 units at partial alpha, laid on top of the root.
       shape->graphics().lineStyle(whole(r, 1, 6), r() & 0xFFFFFF, between(r, 0.3, 1));
       shape->graphics().beginFill(r() & 0xFFFFFF, between(r, 0.2, 1));
       shape->graphics().drawRect(between(r, 0, 700), between(r, 0, 500), between(r, 5, 200), between(r, 5, 200));
       shape->graphics().endFill();
       s.root.addChild(shape);
       // About half of the shapes in the collected list are cleared and drawn again as an ellipse;
       // the new shape is not in that list.
       for (const auto& o : s.objects) {
         if (auto* other = dynamic_cast<Shape*>(o.get()); other && r() % 2) {
           other->graphics().clear();
           other->graphics().beginFill(r() & 0xFFFFFF, 0.7);
           other->graphics().drawEllipse(between(r, 0, 700), between(r, 0, 500), 90, 60);
           other->graphics().endFill();
         }
       }
     }},
};

std::vector<uint8_t> bytesOf(const BitmapData& frame) {
  // Flushing makes pending cairo drawing reach memory before it is copied.
  cairo_surface_flush(frame.surface());
  const auto* data = cairo_image_surface_get_data(frame.surface());
  return std::vector<uint8_t>(data, data + size_t(cairo_image_surface_get_stride(frame.surface())) * frame.height());
}

void gatherPictures(const DisplayObject& object, std::vector<std::shared_ptr<BitmapData>>& into) {
  // Bitmaps without a picture add nothing.
  if (const auto* bitmap = dynamic_cast<const Bitmap*>(&object); bitmap && bitmap->bitmapData()) {
    into.push_back(bitmap->bitmapData());
  }
  // Only drawn children are searched; a picture shown by two bitmaps is listed twice.
  object.forEachDrawnChild([&](const DisplayObject& child) { gatherPictures(child, into); });
}

class DamagedFrames : public testing::TestWithParam<std::tuple<SceneCase, WindowSize>> {};

TEST_P(DamagedFrames, AreTheFramesOfAPlainRedrawAtEveryPass) {
  const auto& [sceneCase, size] = GetParam();
  // Another seed mix than the plain frames test, so the scenes here differ from theirs.
  Random random(std::hash<std::string>()(sceneCase.name) ^ (size_t(size.width) << 20) ^ size_t(size.height) ^ 77);
  Stage stage(size.width, size.height, 0x102030);
  const auto root = placeScene(stage, sceneCase, size, random);
  Renderer damaged;
  // The first drawing is of the whole scene; the passes after it draw only damage.
  damaged.render(stage);
  for (int pass = 1; pass <= 8; ++pass) {
    Scene scene{*root, {}, {}};
    // The objects and pictures are collected before the pass changes, and the list keeps removed
    // objects alive until the pass ends.
    collectTree(*root, scene.objects);
    gatherPictures(*root, scene.pictures);
    std::string changes;
    // The case's own change runs before the random ones.
    if (sceneCase.eachPass) sceneCase.eachPass(*root, random);
    for (int i = 0; i < 3 && !scene.objects.empty(); ++i) {
      // Three changes drawn from all change cases; their names form the failure message.
      const ChangeCase& change = changeCases[size_t(whole(random, 0, int(std::size(changeCases)) - 1))];
      change.change(scene, random);
      changes += std::string(" ") + change.name;
    }
    // The renderer that has drawn every pass draws only what changed since the last.
    const auto drawn = bytesOf(damaged.render(stage));
    setDrawingShortcuts(false);
    // A new renderer, with shortcuts off, has no earlier frame to reuse and draws the whole list.
    Renderer fromNothing;
    const auto plain = bytesOf(fromNothing.render(stage));
    // Shortcuts go back on before the next pass draws through damage.
    setDrawingShortcuts(true);
    // ASSERT ends the test at the first wrong pass, as later passes would change a frame already
    // wrong.
    ASSERT_EQ(difference(drawn, plain, size.width), "") << "pass " << pass << " after" << changes;
  }
}

// Fewer sizes than the plain test, with no random ones, and an odd 1366 x 651.
INSTANTIATE_TEST_SUITE_P(Scenes, DamagedFrames,
                         testing::Combine(testing::ValuesIn(sceneCases),
                                          testing::Values(WindowSize{1000, 700}, WindowSize{600, 900},
                                                          WindowSize{1111, 777}, WindowSize{1280, 720},
                                                          WindowSize{800, 600}, WindowSize{1920, 1080},
                                                          WindowSize{1366, 651})),
                         [](const auto& info) {
                           const WindowSize size = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) + "_" + std::to_string(size.width) + "x" +
                                  std::to_string(size.height);
                         });

// A drawing into a picture that smooths every picture smooths the edges of
// an opaque one too, and what lies beneath them shows through.
TEST(ExactPictureDrawing, SmoothingEveryPictureHidesNothingBeneathAnOpaqueOne) {
  // Builds and draws the same picture with shortcuts on or off, as chosen.
  const auto drawn = [](bool shortcuts) {
    setDrawingShortcuts(shortcuts);
    Random random(5);
    Sprite root;
    root.addChild(placed(noise(60, 40, random), 0, 0));
    // It covers the whole target, but smoothed its edge pixels are not opaque.
    auto above = placed(noise(40, 30, random), -0.25, -0.25);
    above->setScaleX(1.6);
    above->setScaleY(1.6);
    root.addChild(above);
    BitmapData target(60, 45, true, 0);
    // The last argument asks for smoothing on every picture drawn, unsmoothed bitmaps included.
    target.draw(root, std::nullopt, std::nullopt, BlendMode::NORMAL, std::nullopt, true);
    setDrawingShortcuts(true);
    cairo_surface_flush(target.surface());
    const auto* data = cairo_image_surface_get_data(target.surface());
    // Reads all 45 rows, row padding included.
    return std::vector<uint8_t>(data, data + size_t(cairo_image_surface_get_stride(target.surface())) * 45);
  };
  // The shortcut drawing must match the plain one byte for byte.
  EXPECT_EQ(difference(drawn(true), drawn(false), 60), "");
}

}  // namespace
