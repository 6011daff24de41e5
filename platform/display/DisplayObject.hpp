#pragma once
// Anything that can sit in the display list: position, scale, rotation,
// visibility, alpha, colour transform, name, parent.
//
// How a new leaf type plugs in (a text field, the glyphs of a clip): derive
// from DisplayObject (or InteractiveObject when the mouse should reach it) and
// override the three content operations below. They work in the object's own
// coordinates; the traversal does the rest (matrices, colour transforms,
// visibility, blend modes, masks, bounds of children, mouse routing).
//   - drawContent(state): draw with cairo into state.cairo, whose matrix is
//     already the concatenated one (RenderState.hpp says what else holds).
//   - contentBounds(): the rectangle the content covers.
//   - hitTestContent(x, y): whether a point lies on the content.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/pixels/BitmapFilter.hpp"
#include "platform/pixels/BlendMode.hpp"
#include "platform/pixels/DisplayChanges.hpp"
#include "platform/pixels/DrawingSource.hpp"
#include "platform/pixels/PictureDrawing.hpp"
#include "platform/display/RenderState.hpp"
#include "platform/display/Transform.hpp"
#include "platform/events/EventDispatcher.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"

namespace platform {

class DisplayObjectContainer;
class Stage;

class DisplayObject : public EventDispatcher, public DrawingSource, public std::enable_shared_from_this<DisplayObject> {
 public:
  DisplayObject();
  ~DisplayObject() override;

  double x() const { return x_; }
  double y() const { return y_; }
  void setX(double value) { DisplayChanges::assignSeen(x_, value); }
  void setY(double value) { DisplayChanges::assignSeen(y_, value); }
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  void setScaleX(double value) { DisplayChanges::assignSeen(scaleX_, value); }
  void setScaleY(double value) { DisplayChanges::assignSeen(scaleY_, value); }
  double rotation() const { return rotation_; }  // degrees
  void setRotation(double degrees);

  // The size of the bounds in the parent's coordinates; setting one scales.
  double width() const;
  double height() const;
  virtual void setWidth(double value);
  virtual void setHeight(double value);

  bool visible() const { return visible_; }
  void setVisible(bool value) { DisplayChanges::assignSeen(visible_, value); }
  double alpha() const { return alpha_; }
  void setAlpha(double value);

  const String& name() const { return name_; }
  void setName(const String& value) { name_ = value; }

  BlendMode blendMode() const { return blendMode_; }
  void setBlendMode(BlendMode mode) { DisplayChanges::assignSeen(blendMode_, mode); }
  // Drawn on the object's finished picture (FilterPainting.hpp).
  const std::vector<BitmapFilter>& filters() const { return filters_; }
  void setFilters(std::vector<BitmapFilter> filters) {
    filters_ = std::move(filters);
    filtersStamp_ = DisplayChanges::newStamp();
  }
  bool cacheAsBitmap() const { return cacheAsBitmap_; }
  void setCacheAsBitmap(bool value) { DisplayChanges::assignSeen(cacheAsBitmap_, value); }
  // An object whose shape cuts this one: only where the mask has content is
  // this object drawn. The mask itself is not drawn.
  DisplayObject* mask() const { return mask_.get(); }
  void setMask(std::shared_ptr<DisplayObject> mask);
  bool isMask() const { return maskUsers_ > 0; }

  DisplayObjectContainer* parent() const { return parent_; }
  // The stage this object is on, or null.
  Stage* stage() const;
  DisplayObject* root() const;

  Transform transform() { return Transform(*this); }
  // The local matrix made of x, y, scale and rotation.
  Matrix localMatrix() const;
  void setLocalMatrix(const Matrix& matrix);
  const ColorTransform& colorTransform() const { return colorTransform_; }
  void setColorTransform(const ColorTransform& colorTransform);
  // From this object's coordinates to the topmost parent's.
  Matrix concatenatedMatrix() const;
  ColorTransform concatenatedColorTransform() const;

  // The bounds of this object and everything inside it in the coordinates
  // of `targetSpace` (its own when null).
  Rectangle getBounds(const DisplayObject* targetSpace) const;
  Rectangle getRect(const DisplayObject* targetSpace) const { return getBounds(targetSpace); }
  Point localToGlobal(const Point& point) const;
  Point globalToLocal(const Point& point) const;
  // Whether a stage point lies on the object's bounds, or with shapeFlag on
  // its drawn content.
  bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;
  bool hitTestObject(const DisplayObject& other) const;
  // The pointer in this object's coordinates.
  double mouseX() const;
  double mouseY() const;

  // --- the content operations of a leaf type (see the top of this file) ---
  virtual void drawContent(const RenderState& /*state*/) const {}
  virtual Rectangle contentBounds() const { return {}; }
  virtual bool hitTestContent(double /*localX*/, double /*localY*/) const { return false; }

  // What drawContent draws under this matrix and colour transform (with
  // `smoothing`, in a drawing that smooths every picture), when that is one
  // picture: what it covers and how it is drawn quickest are found from
  // that (PictureDrawing.hpp). Nothing when it is anything else.
  virtual std::optional<PictureDrawing> drawnPicture(const Matrix& /*toTarget*/,
                                                     const ColorTransform& /*colorTransform*/,
                                                     bool /*smoothing*/) const {
    return std::nullopt;
  }

  // Whether drawing the object under this matrix and colour transform paints
  // every pixel of `area` (target pixels) fully opaque. The traversal skips
  // whatever lies beneath such an object; answering false is always safe. A
  // leaf's answer is its picture's; a container's, its children's.
  virtual bool coversOpaquely(const Matrix& toTarget, const ColorTransform& colorTransform,
                              const Rectangle& area) const;

  // Whether everything the object draws lies inside its bounds (rounded out
  // to whole pixels), so that an opaque object over those bounds hides it.
  // Leaves that may draw beyond them (text, filters) keep the default.
  virtual bool drawsWithinBounds() const { return false; }

  // --- what the renderer compares from pass to pass (DamageTracker.hpp) ---
  // A number no other object has, for the object's whole life.
  uint64_t serial() const { return serial_; }
  // Changes whenever the object takes a new place among its siblings.
  uint64_t orderStamp() const { return orderStamp_; }
  // Changes whenever the filters are set.
  uint64_t filtersStamp() const { return filtersStamp_; }
  // Changes whenever the content drawContent draws changes (never reused).
  virtual uint64_t drawnContentStamp() const { return contentStamp_; }
  // How far, in the object's own units, drawContent may draw beyond
  // contentBounds(); infinity when that is not known (the whole stage is
  // then drawn again whenever the object changes).
  virtual double drawReach() const { return std::numeric_limits<double>::infinity(); }
  // Whether drawContent under this matrix gives every target pixel the same
  // value whether or not the target is clipped to a whole-pixel rectangle
  // around it; false is always safe. Found from drawnPicture; an object
  // that draws no picture says so itself when it knows (a text field that
  // draws nothing).
  virtual bool drawsExactlyUnderPixelClip(const Matrix& toTarget) const;
  // Calls `visit` for every object renderChildren may draw, in drawing order.
  virtual void forEachDrawnChild(const std::function<void(const DisplayObject&)>& /*visit*/) const {}

  // --- the traversal ---
  // The matrix and colour transform this object is drawn with inside a
  // parent drawn with the given ones.
  Matrix childMatrix(const Matrix& parentMatrix) const;
  ColorTransform childColorTransform(const ColorTransform& parentColorTransform) const;
  // Whether the object is drawn plainly: visible, no mask, no blend mode,
  // no filters.
  bool drawnPlainly() const;
  // Draws this object as a child: its own matrix, colour transform, alpha,
  // blend mode and visibility applied on top of the parent's state.
  void renderAsChild(const RenderState& parentState) const;
  // Draws this object's content and children as they are, with the given
  // state and blend mode in place of its own (BitmapData::draw).
  void renderAsRoot(const RenderState& state, BlendMode blendMode) const;
  // The same, as a source that BitmapData::draw draws.
  void drawInto(cairo_t* target, const Matrix& matrix, const ColorTransform& colorTransform, BlendMode blendMode,
                bool smoothing) const override;
  // Bounds of the whole subtree under a matrix to some target space.
  virtual Rectangle boundsUnder(const Matrix& toTarget) const;
  // Whether a point in local coordinates lies on the drawn content of this
  // object or anything visible inside it.
  virtual bool hitTestTree(double localX, double localY) const;
  // Whether the mouse can reach this object as a target.
  virtual bool isInteractive() const { return false; }

  // --- the pass ---
  // Delivers "enterFrame" to every object listening to it, in the order they
  // began to listen, on or off the stage.
  static void broadcastEnterFrame();
  // Advances a playing clip by the time since the last pass; the display list
  // calls it for everything on the stage, parents before children.
  virtual void advanceClip(double /*elapsedMs*/) {}
  virtual void advanceClipsInTree(double elapsedMs) { advanceClip(elapsedMs); }

  EventDispatcher* eventParent() const override;

 protected:
  void prepareEvent(Event& event) override;
  void listenersChanged(const String& type) override;
  // A leaf calls this whenever what drawContent draws changes.
  void contentChanged() { contentStamp_ = DisplayChanges::newStamp(); }
  // A container draws its children here; a leaf draws none.
  virtual void renderChildren(const RenderState& /*state*/) const {}

 private:
  friend class DisplayObjectContainer;
  void renderWith(RenderState state, BlendMode blendMode, double layerAlpha) const;
  void drawMasked(const RenderState& state) const;
  // Draws this child and `above`, the next one, as renderAsChild would one
  // after the other, in one pass where both are pictures fading into each
  // other (PictureDrawing::drawWithFadeOver); false, having drawn nothing,
  // where that does not apply.
  bool renderWithNextAsChildren(const RenderState& parentState, const DisplayObject& above) const;

  double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
  bool visible_ = true;
  double alpha_ = 1;
  String name_;
  BlendMode blendMode_ = BlendMode::NORMAL;
  std::vector<BitmapFilter> filters_;
  bool cacheAsBitmap_ = false;
  std::shared_ptr<DisplayObject> mask_;
  ColorTransform colorTransform_;
  DisplayObjectContainer* parent_ = nullptr;
  int maskUsers_ = 0;
  bool listensToEnterFrame_ = false;
  uint64_t serial_ = DisplayChanges::newStamp();
  uint64_t contentStamp_ = DisplayChanges::newStamp();
  uint64_t orderStamp_ = 0;
  uint64_t filtersStamp_ = 0;
};

}  // namespace platform
