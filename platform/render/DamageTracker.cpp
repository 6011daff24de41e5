#include "platform/render/DamageTracker.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/display/Bitmap.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/pixels/FilterPainting.hpp"
#include "platform/pixels/Painting.hpp"
#include "platform/text/TextField.hpp"

namespace platform {

namespace {

// As deep as the renderer draws (DisplayObject.cpp).
constexpr int maxDepth = 256;

uint64_t bitsOf(double value) { return std::bit_cast<uint64_t>(value); }

uint64_t combineMatrix(uint64_t seed, const Matrix& m) {
  for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) seed = DisplayChanges::combine(seed, bitsOf(v));
  return seed;
}

uint64_t combineColorTransform(uint64_t seed, const ColorTransform& ct) {
  for (double v : {ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier, ct.alphaMultiplier, ct.redOffset,
                   ct.greenOffset, ct.blueOffset, ct.alphaOffset}) {
    seed = DisplayChanges::combine(seed, bitsOf(v));
  }
  return seed;
}

// Everything about an object and what it holds that can change how it
// draws, as a mask draws it.
uint64_t treeStamp(const DisplayObject& object, int depth) {
  uint64_t stamp = DisplayChanges::combine(object.serial(), object.orderStamp());
  stamp = combineMatrix(stamp, object.localMatrix());
  stamp = combineColorTransform(stamp, object.colorTransform());
  for (uint64_t v :
       {uint64_t(object.visible()), uint64_t(object.isMask()), bitsOf(object.alpha()), uint64_t(object.blendMode()),
        object.filtersStamp(), object.drawnContentStamp(), uint64_t(reinterpret_cast<uintptr_t>(object.mask()))}) {
    stamp = DisplayChanges::combine(stamp, v);
  }
  if (depth < maxDepth) {
    object.forEachDrawnChild(
        [&](const DisplayObject& child) { stamp = DisplayChanges::combine(stamp, treeStamp(child, depth + 1)); });
  }
  return stamp;
}

// The whole pixels a rectangle touches, with one pixel to spare on every
// side; false when it is not finite.
bool pixelsOf(const Rectangle& r, PixelBox& box) {
  const double x0 = std::floor(r.x) - 1, y0 = std::floor(r.y) - 1;
  const double x1 = std::ceil(r.right()) + 1, y1 = std::ceil(r.bottom()) + 1;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
  constexpr double limit = 1 << 30;
  box = {int(std::clamp(x0, -limit, limit)), int(std::clamp(y0, -limit, limit)), int(std::clamp(x1, -limit, limit)),
         int(std::clamp(y1, -limit, limit))};
  return true;
}

PixelBox unite(const PixelBox& a, const PixelBox& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

PixelBox intersect(const PixelBox& a, const PixelBox& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool inside(const PixelBox& inner, const PixelBox& outer) {
  return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

bool overlap(const PixelBox& a, const PixelBox& b) { return !intersect(a, b).empty(); }

// Merges rectangles that overlap until none do.
void mergeOverlapping(PixelRegion& region) {
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < region.size() && !merged; ++i) {
      for (size_t j = i + 1; j < region.size(); ++j) {
        if (!overlap(region[i], region[j])) continue;
        region[i] = unite(region[i], region[j]);
        region.erase(region.begin() + std::ptrdiff_t(j));
        merged = true;  // the grown one may overlap those already passed
        break;
      }
    }
  }
}

// Keeps the region to `most` rectangles: the two whose merging adds the
// least area are merged first.
void keepTo(PixelRegion& region, size_t most) {
  mergeOverlapping(region);
  while (region.size() > most) {
    size_t bestI = 0, bestJ = 1;
    long long bestCost = -1;
    for (size_t i = 0; i < region.size(); ++i) {
      for (size_t j = i + 1; j < region.size(); ++j) {
        const long long cost = unite(region[i], region[j]).area() - region[i].area() - region[j].area();
        if (bestCost < 0 || cost < bestCost) {
          bestCost = cost;
          bestI = i;
          bestJ = j;
        }
      }
    }
    region[bestI] = unite(region[bestI], region[bestJ]);
    region.erase(region.begin() + std::ptrdiff_t(bestJ));
    mergeOverlapping(region);
  }
}

// What of an object's content can say where it changed: the picture a
// bitmap shows. The rest of what the content is drawn from goes into the
// stamp.
void notePart(const DisplayObject& object, uint64_t path, const void*& source, uint64_t& partStamp, uint64_t& stamp) {
  if (const auto* bitmap = dynamic_cast<const Bitmap*>(&object)) {
    source = bitmap->bitmapData().get();
    partStamp = bitmap->bitmapData() ? bitmap->bitmapData()->changeStamp() : 0;
    stamp = DisplayChanges::combine(path, bitmap->DisplayObject::drawnContentStamp());
  } else {
    stamp = DisplayChanges::combine(path, object.drawnContentStamp());
  }
}

// Where, in the object's own units, its content changed since it was drawn
// at that part stamp; false when that is not known.
bool changedPart(const DisplayObject& object, uint64_t since, std::vector<Rectangle>& part) {
  if (const auto* bitmap = dynamic_cast<const Bitmap*>(&object)) {
    if (!bitmap->bitmapData() || !bitmap->bitmapData()->changedSince(since, part)) return false;
    // A smoothed sample reaches the picture pixels beside it.
    for (Rectangle& r : part) r = Rectangle(r.x - 1, r.y - 1, r.width + 2, r.height + 2);
    return true;
  }
  return false;
}

}  // namespace

PixelBox boundsOf(const PixelRegion& region) {
  PixelBox box;
  for (const PixelBox& r : region) box = unite(box, r);
  return box;
}

long long areaOf(const PixelRegion& region) {
  long long area = 0;
  for (const PixelBox& r : region) area += r.area();
  return area;
}

struct DamageTracker::Walk {
  Rectangle frame;  // the whole frame, in its pixels
  PixelRegion damage;
  bool wholeStage = false;
  std::vector<const Drawn*> drawnNow;

  void add(const Drawn& drawn) {
    if (drawn.wholeStage) {
      wholeStage = true;
    } else if (!drawn.extents.empty()) {
      damage.push_back(drawn.extents);
    }
  }

  // Notes one object and everything it draws, as DisplayObject::renderWith
  // draws it.
  void visit(DamageTracker& tracker, const DisplayObject& object, const Matrix& matrix,
             const ColorTransform& colorTransform, BlendMode blendMode, double layerAlpha, uint64_t path, int depth) {
    if (depth > maxDepth) return;
    path = DisplayChanges::combine(DisplayChanges::combine(path, object.serial()), object.orderStamp());
    const uintptr_t address = reinterpret_cast<uintptr_t>(&object);
    if (blendMode != BlendMode::NORMAL || object.mask() || layerAlpha < 1 || !object.filters().empty()) {
      // A layer: drawn apart inside its bounds and its filters' reach, then
      // laid on what lies beneath it.
      Drawn layer;
      const Rectangle bounds = object.boundsUnder(matrix);
      const double reach = filterReach(object.filters());
      layer.wholeStage =
          !pixelsOf(Rectangle(bounds.x - reach, bounds.y - reach, bounds.width + 2 * reach, bounds.height + 2 * reach),
                    layer.extents);
      layer.matrix = matrix;
      layer.colorTransform = colorTransform;
      uint64_t stamp = DisplayChanges::combine(path, uint64_t(blendMode));
      stamp = DisplayChanges::combine(stamp, bitsOf(layerAlpha));
      stamp = DisplayChanges::combine(stamp, object.filtersStamp());
      stamp = DisplayChanges::combine(stamp, uint64_t(object.cacheAsBitmap()));
      if (const DisplayObject* mask = object.mask()) {
        // The mask is placed where it stands in the list, relative to us.
        stamp = combineMatrix(stamp, mask->concatenatedMatrix());
        stamp = combineMatrix(stamp, object.concatenatedMatrix());
        stamp = DisplayChanges::combine(stamp, treeStamp(*mask, depth));
      }
      layer.stamp = stamp;
      tracker.note(address << 1 | 1, nullptr, layer, *this);
    }
    // A text field draws only where its lines are, though all of it takes
    // the mouse.
    const auto* field = dynamic_cast<const TextField*>(&object);
    Rectangle content = field ? field->drawnBounds() : object.contentBounds();
    // A clear picture draws nothing (its transparent pixels stay so).
    if (const auto* bitmap = dynamic_cast<const Bitmap*>(&object);
        bitmap && bitmap->bitmapData() && bitmap->bitmapData()->knownClear() && keepsClear(colorTransform)) {
      content = Rectangle();
    }
    if (content.width > 0 || content.height > 0) {
      Drawn own;
      const double reach = object.drawReach();
      own.wholeStage = !std::isfinite(reach) ||
                       !pixelsOf(matrix.transformRect(Rectangle(content.x - reach, content.y - reach,
                                                                content.width + 2 * reach, content.height + 2 * reach)),
                                 own.extents);
      own.exact = object.drawsExactlyUnderPixelClip(matrix);
      own.matrix = matrix;
      own.colorTransform = colorTransform;
      notePart(object, path, own.partSource, own.partStamp, own.stamp);
      tracker.note(address << 1, &object, own, *this);
    }
    const auto visitChild = [&](const DisplayObject& child) {
      if (!child.visible() || child.isMask()) return;
      const BlendMode mode = child.blendMode();
      visit(tracker, child, child.childMatrix(matrix), child.childColorTransform(colorTransform), mode,
            mode == BlendMode::LAYER ? child.alpha() : 1.0, path, depth + 1);
    };
    if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object)) {
      // What an opaque picture hides in the whole frame is drawn in no part
      // of it: it neither damages nor grows the damage.
      const auto& children = container->children();
      for (size_t i = container->firstDrawnChild(matrix, colorTransform, false, frame); i < children.size(); ++i) {
        if (!container->childHidden(i, matrix, colorTransform, false, frame)) visitChild(*children[i]);
      }
    } else {
      object.forEachDrawnChild(visitChild);
    }
  }
};

void DamageTracker::note(uint64_t key, const DisplayObject* object, const Drawn& now, Walk& walk) {
  auto [at, added] = drawn_.try_emplace(key, now);
  Drawn& kept = at->second;
  thread_local std::vector<Rectangle> part;
  if (added) {
    walk.add(now);
  } else if (kept.pass == pass_) {
    // Drawn twice in one pass (a button's state shown by two buttons).
    walk.add(kept);
    walk.add(now);
    kept.wholeStage = kept.wholeStage || now.wholeStage;
    kept.extents = unite(kept.extents, now.extents);
    kept.exact = kept.exact && now.exact;
    kept.stamp = DisplayChanges::combine(kept.stamp, now.stamp);
    kept.partStamp = DisplayChanges::combine(kept.partStamp, now.partStamp);
  } else if (kept.stamp != now.stamp || !(kept.matrix == now.matrix) || !(kept.colorTransform == now.colorTransform) ||
             !(kept.extents == now.extents) || kept.wholeStage != now.wholeStage || kept.partSource != now.partSource) {
    walk.add(kept);
    walk.add(now);
    kept = now;
  } else if (kept.partStamp != now.partStamp) {
    // Only the content changed, in the same place: where it says it did,
    // through the matrix, or all of it.
    part.clear();
    if (!now.wholeStage && object && changedPart(*object, kept.partStamp, part)) {
      for (const Rectangle& r : part) {
        PixelBox box;
        if (!pixelsOf(now.matrix.transformRect(r), box)) {
          walk.wholeStage = true;
        } else {
          box = intersect(box, now.extents);
          if (!box.empty()) walk.damage.push_back(box);
        }
      }
    } else {
      walk.add(kept);
      walk.add(now);
    }
    kept = now;
  } else {
    kept.exact = now.exact;
  }
  kept.pass = pass_;
  walk.drawnNow.push_back(&kept);
}

PixelRegion DamageTracker::collect(const Stage& stage, int width, int height) {
  Walk walk;
  walk.frame = Rectangle(0, 0, width, height);
  const PixelBox frame{0, 0, width, height};
  ++pass_;
  // The stage itself draws as the content it holds, without its own matrix.
  walk.visit(*this, stage, Matrix(), ColorTransform(), BlendMode::NORMAL, 1.0, 0, 0);
  for (auto it = drawn_.begin(); it != drawn_.end();) {
    if (it->second.pass != pass_) {
      walk.add(it->second);  // no longer drawn
      it = drawn_.erase(it);
    } else {
      ++it;
    }
  }
  const uint64_t unbounded = DisplayChanges::unboundedCount();
  if (forgotten_ || unbounded != unbounded_ || stage.color() != color_ || width != width_ || height != height_) {
    walk.wholeStage = true;
  }
  forgotten_ = false;
  unbounded_ = unbounded;
  color_ = stage.color();
  width_ = width;
  height_ = height;
  if (walk.wholeStage) return {frame};
  PixelRegion damage;
  for (const PixelBox& r : walk.damage) {
    const PixelBox cut = intersect(r, frame);
    if (!cut.empty()) damage.push_back(cut);
  }
  if (damage.empty()) return {};
  // Many small changes are kept as their bounds before they are merged.
  if (damage.size() > 8 * maxRectangles) damage = {boundsOf(damage)};
  keepTo(damage, maxRectangles);
  // Whatever is not exact under the clip and touches a damaged rectangle is
  // drawn whole: the rectangle grows over it, until none touches anything
  // more.
  for (bool grown = true; grown;) {
    grown = false;
    for (const Drawn* drawn : walk.drawnNow) {
      if (drawn->exact) continue;
      if (drawn->wholeStage) return {frame};
      const PixelBox extents = intersect(drawn->extents, frame);
      if (extents.empty()) continue;
      for (PixelBox& r : damage) {
        if (!overlap(extents, r) || inside(extents, r)) continue;
        r = unite(r, extents);
        grown = true;
      }
    }
    if (grown) keepTo(damage, maxRectangles);
  }
  return damage;
}

}  // namespace platform
