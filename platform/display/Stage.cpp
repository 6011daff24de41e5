/*
 * Turns the window's mouse input into mouse events. targetAt searches the display list for the
 * object under the pointer. Each input method then updates the pointer, finds the target, sends
 * out and over through moveOver when the target changes, sets button states and dispatches the
 * event. over_ and pressed_ remember objects between inputs through Held, so an object freed in
 * between gets no more states or events.
 */
#include "platform/display/Stage.hpp"

#include "platform/events/MouseEvent.hpp"

namespace platform {

namespace {

// The inverse of the child's local matrix maps a point in the parent into the child's coordinates.
Point toChild(const DisplayObject& child, double x, double y) {
  Matrix m = child.localMatrix();
  m.invert();
  return m.transformPoint({x, y});
}

// The search of one container, in its own coordinates: the target found in
// it, or null when nothing interactive in it is under the point.
InteractiveObject* search(DisplayObjectContainer& container, double x, double y) {
  // contentHit records that something drawn by this container or one of its non-interactive
  // children is under the point. In that case the container itself becomes the target when no
  // interactive object is found.
  bool contentHit = false;
  if (container.mouseChildren()) {
    contentHit = container.hitTestContent(x, y);
    const auto& children = container.children();
    // The search runs from the last child, the topmost, down. Masks and hidden children, with
    // everything inside them, are skipped.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      DisplayObject& child = **it;
      if (!child.visible() || child.isMask()) continue;
      const Point p = toChild(child, x, y);
      // A button that is disabled or not mouse-enabled neither stops the search nor counts as
      // content.
      if (auto* button = dynamic_cast<SimpleButton*>(&child)) {
        if (button->mouseEnabled() && button->enabled() && button->hitTestHitArea(p.x, p.y)) return button;
      } else if (auto* inner = dynamic_cast<DisplayObjectContainer*>(&child)) {
        // A nested container that finds nothing returns null, and the search goes on beneath it
        // without marking this container as hit.
        if (InteractiveObject* found = search(*inner, p.x, p.y)) return found;
      } else if (child.isInteractive()) {
        auto& interactive = static_cast<InteractiveObject&>(child);
        if (child.hitTestTree(p.x, p.y)) {
          // An interactive object that does not take the mouse still counts as content, so this
          // container can become the target instead.
          if (interactive.mouseEnabled()) return &interactive;
          contentHit = true;
        }
      } else if (child.hitTestTree(p.x, p.y)) {
        // A picture or a shape: the search goes on beneath it, and the
        // container is the target if nothing interactive is found.
        contentHit = true;
      }
    }
  } else {
    // With mouseChildren off, the whole subtree is tested as one and only the container can be the
    // target.
    contentHit = container.hitTestTree(x, y);
  }
  // When the container is not mouse-enabled it returns null, so its parent goes on searching
  // beneath it.
  return contentHit && container.mouseEnabled() ? &container : nullptr;
}

}  // namespace

Stage::Stage(int width, int height, uint32_t color)
    : stageWidth_(width), stageHeight_(height), color_(color & 0xFFFFFF) {
  setName(u"stage");
}

void Stage::setStageSize(int width, int height) {
  DisplayChanges::assign(stageWidth_, width);
  DisplayChanges::assign(stageHeight_, height);
}

InteractiveObject* Stage::targetAt(double x, double y) {
  InteractiveObject* found = search(*this, x, y);
  return found ? found : this;
}

// The stage is kept by raw pointer alone. Any other object also gets a weak pointer, so that get
// can tell when it has been freed.
Stage::Held Stage::hold(InteractiveObject* object) {
  Held held;
  held.raw = object;
  if (object && object != this) held.weak = object->weak_from_this();
  return held;
}

// The raw pointer is returned only while the weak one is alive.
InteractiveObject* Stage::get(const Held& held) const {
  if (!held.raw) return nullptr;
  if (held.raw == this) return const_cast<Stage*>(this);
  if (held.weak.expired()) return nullptr;
  return static_cast<InteractiveObject*>(held.raw);
}

// The walk fails at the first hidden object, the object itself included, or when the chain ends
// without reaching this stage.
bool Stage::reachable(const DisplayObject* object) const {
  for (const DisplayObject* at = object; at; at = at->parent()) {
    if (at == this) return true;
    if (!at->visible()) return false;
  }
  return false;
}

void Stage::setButtonState(InteractiveObject* object, SimpleButton::State state) {
  if (auto* button = dynamic_cast<SimpleButton*>(object)) button->setMouseState(state);
}

void Stage::send(InteractiveObject* target, const String& type) {
  if (!target || !reachable(target)) return;
  // The target must outlive its own listeners.
  const auto keep = target == this ? nullptr : target->weak_from_this().lock();
  MouseEvent event(type, true, false, pointerX_, pointerY_);
  event.buttonDown = buttonDown_;
  // The point in the target's own coordinates, the same for every listener
  // up the bubbling path.
  const Point local = target->globalToLocal({pointerX_, pointerY_});
  event.localX = local.x;
  event.localY = local.y;
  target->dispatchEvent(event);
}

void Stage::updatePointer(double x, double y) {
  pointerX_ = x;
  pointerY_ = y;
}

// Nothing is sent when the target is unchanged, so out and over come only on a change. If the
// button is pressed and the pointer returns to the object it was pressed on, that button shows
// down again rather than over.
void Stage::moveOver(InteractiveObject* target) {
  InteractiveObject* old = get(over_);
  if (old == target) return;
  over_ = hold(target);
  if (old) {
    setButtonState(old, SimpleButton::State::Up);
    send(old, MouseEvent::MOUSE_OUT);
  }
  const bool pressedHere = buttonDown_ && get(pressed_) == target;
  setButtonState(target, pressedHere ? SimpleButton::State::Down : SimpleButton::State::Over);
  send(target, MouseEvent::MOUSE_OVER);
}

void Stage::mouseMove(double x, double y) {
  updatePointer(x, y);
  InteractiveObject* target = targetAt(x, y);
  // The target is held before moveOver, because the out and over listeners run first and could
  // drop it.
  const auto keep = target == this ? nullptr : target->weak_from_this().lock();
  moveOver(target);
  send(target, MouseEvent::MOUSE_MOVE);
}

void Stage::mouseDown(double x, double y) {
  updatePointer(x, y);
  InteractiveObject* target = targetAt(x, y);
  const auto keep = target == this ? nullptr : target->weak_from_this().lock();
  moveOver(target);
  buttonDown_ = true;
  pressed_ = hold(target);
  setButtonState(target, SimpleButton::State::Down);
  send(target, MouseEvent::MOUSE_DOWN);
}

void Stage::mouseUp(double x, double y) {
  updatePointer(x, y);
  InteractiveObject* target = targetAt(x, y);
  const auto keep = target == this ? nullptr : target->weak_from_this().lock();
  moveOver(target);
  // pressed is read before it is cleared. For example, pressing on A and releasing over B sets A
  // up and sends B a mouse-up but no click.
  InteractiveObject* pressed = get(pressed_);
  buttonDown_ = false;
  pressed_ = Held{};
  if (pressed && pressed != target) setButtonState(pressed, SimpleButton::State::Up);
  setButtonState(target, SimpleButton::State::Over);
  send(target, MouseEvent::MOUSE_UP);
  if (pressed == target) send(target, MouseEvent::CLICK);
}

void Stage::rightMouseDown(double x, double y) {
  updatePointer(x, y);
  InteractiveObject* target = targetAt(x, y);
  const auto keep = target == this ? nullptr : target->weak_from_this().lock();
  moveOver(target);
  send(target, MouseEvent::RIGHT_MOUSE_DOWN);
}

void Stage::rightMouseUp(double x, double y) {
  updatePointer(x, y);
  InteractiveObject* target = targetAt(x, y);
  const auto keep = target == this ? nullptr : target->weak_from_this().lock();
  moveOver(target);
  send(target, MouseEvent::RIGHT_MOUSE_UP);
  // A right click is sent on every right release, with no check of where the right press was made.
  send(target, MouseEvent::RIGHT_CLICK);
}

}  // namespace platform
