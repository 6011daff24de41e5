#include "platform/render/DamageTracker.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/pixels/FilterPainting.hpp"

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

}  // namespace

struct DamageTracker::Walk {
  PixelBox damage;
  bool wholeStage = false;
  std::vector<const Drawn*> drawnNow;

  void add(const Drawn& drawn) {
    if (drawn.wholeStage) {
      wholeStage = true;
    } else {
      damage = unite(damage, drawn.extents);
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
      tracker.note(address << 1 | 1, layer, *this);
    }
    const Rectangle content = object.contentBounds();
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
      own.stamp = DisplayChanges::combine(path, object.drawnContentStamp());
      tracker.note(address << 1, own, *this);
    }
    object.forEachDrawnChild([&](const DisplayObject& child) {
      if (!child.visible() || child.isMask()) return;
      const BlendMode mode = child.blendMode();
      visit(tracker, child, child.childMatrix(matrix), child.childColorTransform(colorTransform), mode,
            mode == BlendMode::LAYER ? child.alpha() : 1.0, path, depth + 1);
    });
  }
};

void DamageTracker::note(uint64_t key, const Drawn& now, Walk& walk) {
  auto [at, added] = drawn_.try_emplace(key, now);
  Drawn& kept = at->second;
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
  } else if (kept.stamp != now.stamp || !(kept.matrix == now.matrix) || !(kept.colorTransform == now.colorTransform) ||
             !(kept.extents == now.extents) || kept.wholeStage != now.wholeStage) {
    walk.add(kept);
    walk.add(now);
    kept = now;
  } else {
    kept.exact = now.exact;
  }
  kept.pass = pass_;
  walk.drawnNow.push_back(&kept);
}

PixelBox DamageTracker::collect(const Stage& stage, int width, int height) {
  Walk walk;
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
  if (walk.wholeStage) return frame;
  PixelBox damage = intersect(walk.damage, frame);
  if (damage.empty()) return {};
  // Whatever is not exact under the clip and touches the damage is drawn
  // whole: the damage grows over it, until it touches nothing more.
  for (bool grown = true; grown;) {
    grown = false;
    for (const Drawn* drawn : walk.drawnNow) {
      if (drawn->exact) continue;
      if (drawn->wholeStage) {
        if (!intersect(damage, frame).empty()) return frame;
        continue;
      }
      const PixelBox extents = intersect(drawn->extents, frame);
      if (extents.empty() || intersect(extents, damage).empty() || inside(extents, damage)) continue;
      damage = unite(damage, extents);
      grown = true;
    }
  }
  return damage;
}

}  // namespace platform
