/*
 * Implements a display object that owns an ordered list of children, with index 0 drawn first.
 * Insertion, removal and reordering keep each child's parent_ pointer and orderStamp_ in step with
 * the list, and they refuse cycles. Bounds and hit tests recurse through each child's local
 * matrix. renderChildren draws the children in order, but it asks firstDrawnChild, childHidden and
 * coveredAbove to skip children hidden beneath an opaque plain sibling, and it draws cross-fading
 * neighbours together in one pass.
 */
#include "platform/display/DisplayObjectContainer.hpp"

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "platform/core/Error.hpp"
#include "platform/pixels/DisplayChanges.hpp"
#include "platform/pixels/Painting.hpp"

namespace platform {

DisplayObjectContainer::~DisplayObjectContainer() {
  // Children can outlive the container through other owners, so their back-pointers are cleared.
  for (auto& child : children_) child->parent_ = nullptr;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
  // A child already here is taken out inside addChildAt first, so the top index is one less: with
  // 3 children, re-adding one of them puts it at index 2.
  const int top = numChildren() - ((child && child->parent_ == this) ? 1 : 0);
  return addChildAt(std::move(child), top);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
  if (!child) throw Error("Parameter child must be non-null.");
  // Walks up from this container; if the child is this container or one of its ancestors, adding
  // it would make a cycle.
  for (const DisplayObject* up = this; up; up = up->parent_) {
    if (up == child.get()) throw Error("An object cannot be added as a child of itself or one of its children.");
  }
  // The child is detached first, so the index is checked against the list with the child already
  // taken out.
  if (child->parent_) child->parent_->removeChild(child.get());
  if (index < 0 || index > numChildren()) throw Error("Invalid index position " + std::to_string(index));
  children_.insert(children_.begin() + index, child);
  child->parent_ = this;
  // The new stamp marks the child's new place among its siblings for the renderer.
  child->orderStamp_ = DisplayChanges::newStamp();
  return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const std::shared_ptr<DisplayObject>& child) {
  removeChild(child.get());
  return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject* child) {
  const int index = getChildIndex(child);
  // When the object is not a child, nothing is thrown: the result is the object as a shared
  // pointer when one exists, else null.
  if (index < 0) return child ? child->weak_from_this().lock() : nullptr;
  return removeChildAt(index);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
  // An index out of range gives null rather than an error.
  if (index < 0 || index >= numChildren()) return nullptr;
  std::shared_ptr<DisplayObject> child = children_[index];
  children_.erase(children_.begin() + index);
  child->parent_ = nullptr;
  DisplayChanges::markSeen();
  return child;
}

void DisplayObjectContainer::removeChildren() {
  while (!children_.empty()) removeChildAt(numChildren() - 1);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return children_[index];
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(const String& name) const {
  for (const auto& child : children_) {
    if (child->name() == name) return child;
  }
  return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
  for (int i = 0; i < numChildren(); ++i) {
    if (children_[i].get() == child) return i;
  }
  return -1;
}

// index is a position in the final list, reached by erase and then insert: moving index 0 of
// [A,B,C] to 2 gives [B,C,A].
void DisplayObjectContainer::setChildIndex(const std::shared_ptr<DisplayObject>& child, int index) {
  const int from = getChildIndex(child.get());
  if (from < 0) throw Error("The supplied DisplayObject must be a child of the caller.");
  if (index < 0 || index >= numChildren()) throw Error("Invalid index position " + std::to_string(index));
  if (from == index) return;
  children_.erase(children_.begin() + from);
  children_.insert(children_.begin() + index, child);
  child->orderStamp_ = DisplayChanges::newStamp();
}

void DisplayObjectContainer::swapChildrenAt(int first, int second) {
  if (first < 0 || second < 0 || first >= numChildren() || second >= numChildren()) {
    throw Error("Invalid index position");
  }
  if (first == second) return;
  std::swap(children_[first], children_[second]);
  // Both children get new stamps because both changed place.
  children_[first]->orderStamp_ = DisplayChanges::newStamp();
  children_[second]->orderStamp_ = DisplayChanges::newStamp();
}

void DisplayObjectContainer::forEachDrawnChild(const std::function<void(const DisplayObject&)>& visit) const {
  for (const auto& child : children_) visit(*child);
}

// Also true for the container itself, since the walk starts at the object.
bool DisplayObjectContainer::contains(const DisplayObject* object) const {
  for (const DisplayObject* at = object; at; at = at->parent_) {
    if (at == this) return true;
  }
  return false;
}

// Invisible children and children used as masks are included, because every child's subtree bounds
// are joined in.
Rectangle DisplayObjectContainer::boundsUnder(const Matrix& toTarget) const {
  Rectangle result = DisplayObject::boundsUnder(toTarget);
  for (const auto& child : children_) {
    Matrix m = child->localMatrix();
    m.concat(toTarget);
    result = result.unionWith(child->boundsUnder(m));
  }
  return result;
}

// The container's own content is tested first. Invisible children are skipped, and the point is
// mapped into each child's coordinates through the inverse of its local matrix.
bool DisplayObjectContainer::hitTestTree(double localX, double localY) const {
  if (hitTestContent(localX, localY)) return true;
  for (const auto& child : children_) {
    if (!child->visible()) continue;
    Matrix m = child->localMatrix();
    m.invert();
    const Point p = m.transformPoint({localX, localY});
    if (child->hitTestTree(p.x, p.y)) return true;
  }
  return false;
}

void DisplayObjectContainer::advanceClipsInTree(double elapsedMs) {
  advanceClip(elapsedMs);
  // Clips change their children as they play: walk a copy.
  const auto snapshot = children_;
  for (const auto& child : snapshot) child->advanceClipsInTree(elapsedMs);
}

bool DisplayObjectContainer::coversOpaquely(const Matrix& toTarget, const ColorTransform& colorTransform,
                                            const Rectangle& area) const {
  // Topmost child first. A single plain child must cover the whole area by itself; coverage by
  // several children is not combined.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    const DisplayObject& child = **it;
    if (child.drawnPlainly() &&
        child.coversOpaquely(child.childMatrix(toTarget), child.childColorTransform(colorTransform), area)) {
      return true;
    }
  }
  return false;
}

namespace {
// The whole pixels an object can draw on inside the drawing area.
Rectangle reachedPixels(const DisplayObject& child, const Matrix& matrix, const Rectangle& area) {
  // Clipped to area and rounded out to whole pixels: a span from 2.5 to 7.2 gives x 2 and width 6.
  const Rectangle bounds = child.boundsUnder(matrix).intersection(area);
  if (bounds.isEmpty()) return {};
  const double left = std::floor(bounds.x), top = std::floor(bounds.y);
  return Rectangle(left, top, std::ceil(bounds.right()) - left, std::ceil(bounds.bottom()) - top);
}
}  // namespace

// Returns the index of the topmost child above `below` that plainly and opaquely covers `part`, or
// `below` when none does.
size_t DisplayObjectContainer::coveredAbove(size_t below, const Matrix& matrix, const ColorTransform& colorTransform,
                                            bool smoothing, const Rectangle& part) const {
  // A drawing that smooths every picture knows no opaque edges.
  if (smoothing || children_.empty()) return below;
  // children_ is not empty here, so size()-1 cannot wrap, and the loop never reaches `below`
  // itself.
  for (size_t i = children_.size() - 1; i > below; --i) {
    const DisplayObject& child = *children_[i];
    if (child.drawnPlainly() &&
        child.coversOpaquely(child.childMatrix(matrix), child.childColorTransform(colorTransform), part)) {
      return i;
    }
  }
  return below;
}

size_t DisplayObjectContainer::firstDrawnChild(const Matrix& matrix, const ColorTransform& colorTransform,
                                               bool smoothing, const Rectangle& area) const {
  // Drawing starts at the topmost child that covers the whole clip area, since everything beneath
  // it is hidden.
  if (children_.size() < 2 || !drawingShortcuts()) return 0;
  return coveredAbove(0, matrix, colorTransform, smoothing, area);
}

bool DisplayObjectContainer::childHidden(size_t index, const Matrix& matrix, const ColorTransform& colorTransform,
                                         bool smoothing, const Rectangle& area) const {
  // The last child has nothing above it. Only a plain child that draws within its bounds
  // qualifies, because only then do its bounds tell where it paints.
  if (index + 1 >= children_.size() || !drawingShortcuts()) return false;
  const DisplayObject& child = *children_[index];
  if (!child.drawnPlainly() || !child.drawsWithinBounds()) return false;
  const Rectangle reached = reachedPixels(child, child.childMatrix(matrix), area);
  // Hidden when the child reaches no pixel of the area, or when some child above covers every
  // pixel it reaches.
  return reached.isEmpty() || coveredAbove(index, matrix, colorTransform, smoothing, reached) != index;
}

void DisplayObjectContainer::renderChildren(const RenderState& state) const {
  // With fewer than two children there is nothing to skip or pair.
  if (children_.size() < 2) {
    for (const auto& child : children_) child->renderAsChild(state);
    return;
  }
  double x0, y0, x1, y1;
  cairo_save(state.cairo);
  // The clip extents are read under the identity matrix, so that area is in target pixels, the
  // same space state.matrix maps into.
  cairo_identity_matrix(state.cairo);
  cairo_clip_extents(state.cairo, &x0, &y0, &x1, &y1);
  cairo_restore(state.cairo);
  const Rectangle area(x0, y0, x1 - x0, y1 - y0);
  for (size_t i = firstDrawnChild(state.matrix, state.colorTransform, state.smoothing, area); i < children_.size();
       ++i) {
    const DisplayObject& child = *children_[i];
    if (childHidden(i, state.matrix, state.colorTransform, state.smoothing, area)) continue;
    // A picture with another fading over it (a cross-fade) is drawn with it
    // in one pass.
    if (i + 1 < children_.size() && drawingShortcuts() && child.renderWithNextAsChildren(state, *children_[i + 1])) {
      // The next child was already drawn as part of the pair.
      ++i;
      continue;
    }
    child.renderAsChild(state);
  }
}

}  // namespace platform
