/*
 * Implements the display object's geometry, hit testing, drawing traversal and enter-frame
 * bookkeeping. Matrices and colour transforms are rebuilt from the parent chain on every call
 * rather than cached. Drawing enters through renderAsChild or renderAsRoot; both reach renderWith,
 * which either draws straight through drawMasked or wraps drawMasked in a cairo group when a blend
 * mode, mask, layer alpha or filters call for one, and drawMasked draws the object's content and
 * then its children. Objects listening for enterFrame are kept in one file-wide list, in the order
 * they began to listen, which listenersChanged and the destructor maintain and broadcastEnterFrame
 * walks.
 */
#include "platform/display/DisplayObject.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/pixels/FilterPainting.hpp"
#include "platform/pixels/Painting.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/MouseEvent.hpp"

namespace platform {

namespace {

// Deeper nesting than this is not drawn: it can only come from a list that
// reaches itself.
constexpr int maxRenderDepth = 256;

// Holds raw pointers only; an object leaves the list when it stops listening or in its destructor,
// so no entry outlives its object.
std::vector<DisplayObject*>& enterFrameListeners() {
  static std::vector<DisplayObject*> listeners;
  return listeners;
}

// Pre-increment makes the first number 1, so the first default name is instance1.
unsigned long long nextInstanceNumber() {
  static unsigned long long counter = 0;
  return ++counter;
}

// Linear search, used by broadcastEnterFrame to skip objects dropped during the same broadcast.
bool isRegistered(const DisplayObject* object) {
  const auto& listeners = enterFrameListeners();
  return std::find(listeners.begin(), listeners.end(), object) != listeners.end();
}

}  // namespace

DisplayObject::DisplayObject() : name_(u"instance" + integerText(static_cast<long long>(nextInstanceNumber()))) {}

DisplayObject::~DisplayObject() {
  if (listensToEnterFrame_) {
    auto& listeners = enterFrameListeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), this), listeners.end());
  }
  // Releases this object's claim on its mask, so that the mask is drawn again once no object uses
  // it.
  if (mask_) --mask_->maskUsers_;
}

void DisplayObject::setRotation(double degrees) {
  // Kept in -180..180 as the display list reports it.
  double r = std::fmod(degrees, 360.0);
  if (r > 180) r -= 360;
  if (r < -180) r += 360;
  DisplayChanges::assignSeen(rotation_, r);
}

void DisplayObject::setAlpha(double value) { DisplayChanges::assignSeen(alpha_, std::clamp(value, 0.0, 1.0)); }

// The stored transform keeps its alphaMultiplier, but drawing and concatenatedColorTransform read
// alpha_ instead, so the multiplier is copied there and clamped to 0..1.
void DisplayObject::setColorTransform(const ColorTransform& colorTransform) {
  DisplayChanges::assignSeen(colorTransform_, colorTransform);
  setAlpha(colorTransform.alphaMultiplier);
}

// maskUsers_ counts the objects that use an object as a mask, and renderAsChild skips any object
// whose count is above zero. The old mask is released before the new one is counted, and passing
// the current mask returns early so that nothing is counted twice.
void DisplayObject::setMask(std::shared_ptr<DisplayObject> mask) {
  if (mask == mask_) return;
  if (mask_) --mask_->maskUsers_;
  mask_ = std::move(mask);
  if (mask_) ++mask_->maskUsers_;
  DisplayChanges::markSeen();
}

// Scale comes before rotation: (a, b) is scaleX times (cos, sin) and (c, d) is scaleY times (-sin,
// cos). The zero-rotation branch avoids trigonometric rounding, so an unrotated object keeps its
// exact scales.
Matrix DisplayObject::localMatrix() const {
  Matrix m;
  if (rotation_ == 0) {
    m = Matrix(scaleX_, 0, 0, scaleY_, x_, y_);
  } else {
    const double radians = rotation_ * std::numbers::pi / 180.0;
    const double cosine = std::cos(radians), sine = std::sin(radians);
    m = Matrix(scaleX_ * cosine, scaleX_ * sine, -scaleY_ * sine, scaleY_ * cosine, x_, y_);
  }
  return m;
}

// Inverse of localMatrix for a matrix without skew. scaleX is the length of (a, b), scaleY is the
// length of (c, d) with the sign of the determinant, and rotation is the angle of (a, b). For
// example a=0, b=2, c=-3, d=0 gives scaleX 2, scaleY 3 (determinant 6) and rotation 90. A mirror
// ends up in scaleY, and skew cannot be represented.
void DisplayObject::setLocalMatrix(const Matrix& m) {
  double scaleY = std::sqrt(m.c * m.c + m.d * m.d);
  if (m.a * m.d - m.b * m.c < 0) scaleY = -scaleY;
  DisplayChanges::assignSeen(x_, m.tx);
  DisplayChanges::assignSeen(y_, m.ty);
  DisplayChanges::assignSeen(scaleX_, std::sqrt(m.a * m.a + m.b * m.b));
  DisplayChanges::assignSeen(scaleY_, scaleY);
  DisplayChanges::assignSeen(rotation_, (m.a == 0 && m.b == 0) ? 0 : std::atan2(m.b, m.a) * 180.0 / std::numbers::pi);
}

Matrix DisplayObject::concatenatedMatrix() const {
  Matrix m = localMatrix();
  // Each ancestor's local matrix is concatenated in turn, nearest first, up to the topmost
  // ancestor, which need not be a stage.
  for (const DisplayObject* up = parent_; up; up = up->parent_) m.concat(up->localMatrix());
  return m;
}

// The chain is collected upward and then walked in reverse, so the outermost transform is
// concatenated first. Every level uses alpha_ as its multiplier, even a LAYER, which
// childColorTransform treats differently.
ColorTransform DisplayObject::concatenatedColorTransform() const {
  std::vector<const DisplayObject*> chain;
  for (const DisplayObject* at = this; at; at = at->parent_) chain.push_back(at);
  ColorTransform result;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    ColorTransform own = (*it)->colorTransform_;
    own.alphaMultiplier = (*it)->alpha_;
    result.concat(own);
  }
  return result;
}

Stage* DisplayObject::stage() const {
  const DisplayObject* top = this;
  while (top->parent_) top = top->parent_;
  // Null when the topmost ancestor is not a Stage, for example for an object that has not yet been
  // added to the stage.
  return const_cast<Stage*>(dynamic_cast<const Stage*>(top));
}

DisplayObject* DisplayObject::root() const {
  const DisplayObject* top = this;
  while (top->parent_) top = top->parent_;
  return const_cast<DisplayObject*>(top);
}

Rectangle DisplayObject::boundsUnder(const Matrix& toTarget) const {
  const Rectangle content = contentBounds();
  // A leaf with no content reports an empty rectangle instead of a point at its origin; content
  // with zero width but some height still counts.
  if (content.width <= 0 && content.height <= 0) return {};
  return toTarget.transformRect(content);
}

// With a target space, bounds are mapped through the topmost coordinates: this object's
// concatenated matrix, then the inverse of the target's. A null target, or the object itself,
// gives its own coordinates through the identity.
Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
  Matrix toTarget;
  if (targetSpace && targetSpace != this) {
    toTarget = concatenatedMatrix();
    Matrix fromTarget = targetSpace->concatenatedMatrix();
    fromTarget.invert();
    toTarget.concat(fromTarget);
  }
  return boundsUnder(toTarget);
}

double DisplayObject::width() const { return boundsUnder(localMatrix()).width; }
double DisplayObject::height() const { return boundsUnder(localMatrix()).height; }

// Scales against the unscaled, unrotated bounds: own width 50 and value 100 give scaleX 2. Empty
// content leaves the scale unchanged.
void DisplayObject::setWidth(double value) {
  const Rectangle own = boundsUnder(Matrix());
  if (own.width > 0) DisplayChanges::assignSeen(scaleX_, value / own.width);
}

void DisplayObject::setHeight(double value) {
  const Rectangle own = boundsUnder(Matrix());
  if (own.height > 0) DisplayChanges::assignSeen(scaleY_, value / own.height);
}

Point DisplayObject::localToGlobal(const Point& point) const { return concatenatedMatrix().transformPoint(point); }

Point DisplayObject::globalToLocal(const Point& point) const {
  Matrix m = concatenatedMatrix();
  m.invert();
  return m.transformPoint(point);
}

// The leaf version tests only its own content; containers override it to recurse into their
// children.
bool DisplayObject::hitTestTree(double localX, double localY) const { return hitTestContent(localX, localY); }

// Without shapeFlag the point is tested against axis-aligned bounds in the topmost coordinates;
// with it, the point is mapped into local coordinates and tested against the drawn content.
bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag) const {
  if (shapeFlag) {
    const Point local = globalToLocal({stageX, stageY});
    return hitTestTree(local.x, local.y);
  }
  return boundsUnder(concatenatedMatrix()).contains(stageX, stageY);
}

// Both sides are compared as axis-aligned bounds, so rotated objects can report an overlap where
// their shapes do not touch.
bool DisplayObject::hitTestObject(const DisplayObject& other) const {
  const Rectangle overlap =
      boundsUnder(concatenatedMatrix()).intersection(other.boundsUnder(other.concatenatedMatrix()));
  return !overlap.isEmpty();
}

double DisplayObject::mouseX() const {
  // Off the stage there is no pointer, and the answer is 0.
  const Stage* on = stage();
  return on ? globalToLocal({on->pointerX(), on->pointerY()}).x : 0;
}

double DisplayObject::mouseY() const {
  const Stage* on = stage();
  return on ? globalToLocal({on->pointerX(), on->pointerY()}).y : 0;
}

// --- drawing ---

Matrix DisplayObject::childMatrix(const Matrix& parentMatrix) const {
  Matrix m = localMatrix();
  m.concat(parentMatrix);
  return m;
}

ColorTransform DisplayObject::childColorTransform(const ColorTransform& parentColorTransform) const {
  ColorTransform own = colorTransform_;
  // A layer takes its alpha as a whole; otherwise alpha reaches the leaves.
  own.alphaMultiplier = blendMode_ == BlendMode::LAYER ? 1.0 : alpha_;
  ColorTransform result = parentColorTransform;
  result.concat(own);
  return result;
}

bool DisplayObject::drawnPlainly() const {
  return visible_ && maskUsers_ == 0 && !mask_ && blendMode_ == BlendMode::NORMAL && filters_.empty();
}

// Masks are skipped because they show only through the object they cut. A LAYER passes its alpha
// to renderWith as the layer alpha; every other mode passes 1, since alpha already sits in the
// colour transform.
void DisplayObject::renderAsChild(const RenderState& parentState) const {
  if (!visible_ || maskUsers_ > 0) return;
  RenderState state = parentState;
  state.matrix = childMatrix(parentState.matrix);
  state.colorTransform = childColorTransform(parentState.colorTransform);
  renderWith(state, blendMode_, blendMode_ == BlendMode::LAYER ? alpha_ : 1.0);
}

// The caller's state is used as given, so this object's own matrix, colour transform, alpha and
// visibility are ignored; its mask and filters still apply in renderWith.
void DisplayObject::renderAsRoot(const RenderState& state, BlendMode blendMode) const {
  renderWith(state, blendMode, 1.0);
}

void DisplayObject::drawInto(cairo_t* target, const Matrix& matrix, const ColorTransform& colorTransform,
                             BlendMode blendMode, bool smoothing) const {
  RenderState state;
  state.cairo = target;
  state.matrix = matrix;
  state.colorTransform = colorTransform;
  state.smoothing = smoothing;
  renderAsRoot(state, blendMode);
}

// state is taken by value so that the depth increment counts only this branch of the tree.
void DisplayObject::renderWith(RenderState state, BlendMode blendMode, double layerAlpha) const {
  if (++state.depth > maxRenderDepth) return;
  const ColorTransform& ct = state.colorTransform;
  if (ct.alphaMultiplier <= 0 && ct.alphaOffset <= 0) return;  // nothing of it can show
  if (layerAlpha <= 0) return;
  cairo_t* cairo = state.cairo;
  // A layer is needed whenever the result must be composited as a whole: a non-normal blend mode,
  // a mask, partial layer alpha or filters.
  const bool layered = blendMode != BlendMode::NORMAL || mask_ || layerAlpha < 1 || !filters_.empty();
  if (!layered) {
    drawMasked(state);
    return;
  }
  // Paired with the restore at the end, which also undoes the clip and the operator.
  cairo_save(cairo);
  // The layer needs to cover only what the object can reach.
  Rectangle area = boundsUnder(state.matrix);
  const double reach = filterReach(filters_);
  // Target-pixel bounds grown by the filters' reach on every side and then rounded out: bounds
  // 10,10,20x20 with reach 4 become 6,6,28x28.
  area = Rectangle(area.x - reach, area.y - reach, area.width + 2 * reach, area.height + 2 * reach);
  // The identity matrix is set because area is already in target pixels.
  cairo_identity_matrix(cairo);
  cairo_rectangle(cairo, std::floor(area.x), std::floor(area.y), std::ceil(area.right()) - std::floor(area.x),
                  std::ceil(area.bottom()) - std::floor(area.y));
  cairo_clip(cairo);
  cairo_push_group(cairo);
  drawMasked(state);
  cairo_pattern_t* content = cairo_pop_group(cairo);
  cairo_surface_t* layerSurface = nullptr;
  // Filters are applied only when the group is backed by an image surface; otherwise the layer is
  // composited without them.
  if (!filters_.empty() && cairo_pattern_get_surface(content, &layerSurface) == CAIRO_STATUS_SUCCESS &&
      cairo_surface_get_type(layerSurface) == CAIRO_SURFACE_TYPE_IMAGE) {
    applyFilters(layerSurface, filters_);
  }
  cairo_set_source(cairo, content);
  if (mask_) {
    // The mask is placed where it stands in the display list, relative to us.
    Matrix toTarget = mask_->concatenatedMatrix();
    // The mask's concatenated matrix, then the inverse of ours, then our matrix in this drawing,
    // so the mask follows us even under the different matrix of a BitmapData draw.
    Matrix ours = concatenatedMatrix();
    ours.invert();
    toTarget.concat(ours);
    toTarget.concat(state.matrix);
    cairo_push_group(cairo);
    RenderState maskState;
    maskState.cairo = cairo;
    maskState.matrix = toTarget;
    // The depth is carried over so that a chain of masks still meets the limit.
    maskState.depth = state.depth;
    mask_->drawMasked(maskState);
    cairo_pattern_t* shape = cairo_pop_group(cairo);
    cairo_set_operator(cairo, cairoOperator(blendMode));
    cairo_mask(cairo, shape);
    cairo_pattern_destroy(shape);
  } else {
    cairo_set_operator(cairo, cairoOperator(blendMode));
    cairo_paint_with_alpha(cairo, layerAlpha);
  }
  // The source set above keeps its own reference, so the pattern can be released here.
  cairo_pattern_destroy(content);
  cairo_restore(cairo);
}

bool DisplayObject::coversOpaquely(const Matrix& toTarget, const ColorTransform& colorTransform,
                                   const Rectangle& area) const {
  // Only an object drawn as one picture can claim opaque coverage; anything else answers false.
  const auto drawing = drawnPicture(toTarget, colorTransform, false);
  return drawing && drawing->coversOpaquely(area);
}

bool DisplayObject::drawsExactlyUnderPixelClip(const Matrix& toTarget) const {
  const auto drawing = drawnPicture(toTarget, ColorTransform(), false);
  return drawing && drawing->drawsExactlyUnderPixelClip();
}

bool DisplayObject::renderWithNextAsChildren(const RenderState& parentState, const DisplayObject& above) const {
  // The depth check mirrors the increment in renderWith. Nothing is drawn unless both objects are
  // plain and each gives a single picture.
  if (parentState.depth + 1 > maxRenderDepth || !drawnPlainly() || !above.drawnPlainly()) return false;
  const auto beneath = drawnPicture(childMatrix(parentState.matrix), childColorTransform(parentState.colorTransform),
                                    parentState.smoothing);
  if (!beneath) return false;
  const auto over = above.drawnPicture(above.childMatrix(parentState.matrix),
                                       above.childColorTransform(parentState.colorTransform), parentState.smoothing);
  return over && beneath->drawWithFadeOver(parentState.cairo, *over);
}

void DisplayObject::drawMasked(const RenderState& state) const {
  cairo_t* cairo = state.cairo;
  // Content is drawn under the object's matrix inside save/restore, so that children start from
  // the unchanged cairo matrix and build their own from state.matrix.
  cairo_save(cairo);
  setCairoMatrix(cairo, state.matrix);
  drawContent(state);
  cairo_restore(cairo);
  renderChildren(state);
}

// --- events ---

EventDispatcher* DisplayObject::eventParent() const { return parent_; }

void DisplayObject::prepareEvent(Event& event) {
  // A mouse event made by hand gets its target's coordinates when it
  // reaches that target.
  auto* mouse = dynamic_cast<MouseEvent*>(&event);
  // Only coordinates still both at 0 are filled in.
  if (mouse && event.target == this && event.eventPhase == EventPhase::AtTarget && mouse->localX == 0 &&
      mouse->localY == 0) {
    const Point local = globalToLocal({mouse->stageX, mouse->stageY});
    mouse->localX = local.x;
    mouse->localY = local.y;
  }
}

void DisplayObject::listenersChanged(const String& type) {
  // Only enterFrame is tracked. Membership follows hasEventListener, so adding a second listener
  // or removing one of two changes nothing, and the flag keeps the object in the list at most
  // once.
  if (type != Event::ENTER_FRAME) return;
  const bool listens = hasEventListener(type);
  if (listens == listensToEnterFrame_) return;
  listensToEnterFrame_ = listens;
  auto& listeners = enterFrameListeners();
  if (listens) {
    listeners.push_back(this);
  } else {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), this), listeners.end());
  }
}

void DisplayObject::broadcastEnterFrame() {
  // Walks a copy because listeners may add or remove listeners while the broadcast runs; an object
  // added meanwhile waits for the next pass.
  const std::vector<DisplayObject*> snapshot = enterFrameListeners();
  for (DisplayObject* object : snapshot) {
    // A listener may have dropped another listener meanwhile.
    if (!isRegistered(object)) continue;
    // Holds a shared reference so that a listener dropping the last owner cannot destroy the
    // object during dispatch; an object not owned by a shared_ptr yields null here.
    const std::shared_ptr<DisplayObject> keep = object->weak_from_this().lock();
    Event event(Event::ENTER_FRAME);
    object->dispatchEvent(event);
  }
}

}  // namespace platform
