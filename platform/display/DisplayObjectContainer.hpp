#pragma once
// A display object holding children, drawn in order (child 0 lowest).

#include <memory>
#include <vector>

#include "platform/display/InteractiveObject.hpp"

namespace platform {

class DisplayObjectContainer : public InteractiveObject {
 public:
  ~DisplayObjectContainer() override;

  // Adds on top. A child that has a parent is taken from it first. Adding
  // the container itself or one of its parents is an error.
  std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
  // index 0..numChildren; another index is an error.
  std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
  // A child of another parent (or none) is left alone and returned.
  std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child);
  std::shared_ptr<DisplayObject> removeChild(DisplayObject* child);
  std::shared_ptr<DisplayObject> removeChildAt(int index);
  void removeChildren();
  // Null for an index out of range or a name no child has (the lowest first).
  std::shared_ptr<DisplayObject> getChildAt(int index) const;
  std::shared_ptr<DisplayObject> getChildByName(const String& name) const;
  // -1 for an object that is no child.
  int getChildIndex(const DisplayObject* child) const;
  void setChildIndex(const std::shared_ptr<DisplayObject>& child, int index);
  void swapChildrenAt(int first, int second);
  bool contains(const DisplayObject* object) const;
  int numChildren() const { return static_cast<int>(children_.size()); }
  const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

  // Off: the mouse stops at this container and never reaches its children.
  bool mouseChildren() const { return mouseChildren_; }
  void setMouseChildren(bool value) { mouseChildren_ = value; }

  Rectangle boundsUnder(const Matrix& toTarget) const override;
  bool coversOpaquely(const Matrix& toTarget, const ColorTransform& colorTransform,
                      const Rectangle& area) const override;
  bool hitTestTree(double localX, double localY) const override;
  void advanceClipsInTree(double elapsedMs) override;
  void forEachDrawnChild(const std::function<void(const DisplayObject&)>& visit) const override;

  // The children a drawing of `area` (target pixels) under this matrix and
  // colour transform leaves out, with the drawing shortcuts on: all beneath
  // the first one drawn, which hides the whole area, and each child whose
  // every pixel a later one hides. What is left out of a drawing of an area
  // is left out of a drawing of any part of it too.
  size_t firstDrawnChild(const Matrix& matrix, const ColorTransform& colorTransform, bool smoothing,
                         const Rectangle& area) const;
  bool childHidden(size_t index, const Matrix& matrix, const ColorTransform& colorTransform, bool smoothing,
                   const Rectangle& area) const;

 protected:
  void renderChildren(const RenderState& state) const override;

 private:
  // The topmost child above `below` that hides `part` opaquely, or `below`.
  size_t coveredAbove(size_t below, const Matrix& matrix, const ColorTransform& colorTransform, bool smoothing,
                      const Rectangle& part) const;

  std::vector<std::shared_ptr<DisplayObject>> children_;
  bool mouseChildren_ = true;
};

}  // namespace platform
