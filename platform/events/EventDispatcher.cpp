/*
 * Keeps listener lists per event type and delivers an event first to its target, then, for
 * bubbling events, to each ancestor in turn. dispatchEvent fixes the path, and runListeners copies
 * the current list and calls each handler. addListener and removeListener keep keys unique per
 * type and report each change through listenersChanged.
 */
#include "platform/events/EventDispatcher.hpp"

#include <algorithm>
#include <atomic>

namespace platform {

ListenerKey EventDispatcher::addEventListener(const String& type, Handler handler) {
  // Shared by all dispatchers, so every handler added this way gets a distinct operation string,
  // e.g. "function#1", then "function#2", while its receiver stays null.
  static std::atomic<unsigned long long> counter{0};
  ListenerKey key;
  key.operation = "function#" + std::to_string(++counter);
  addListener(type, key, std::move(handler));
  return key;
}

void EventDispatcher::addListener(const String& type, const ListenerKey& key, Handler handler) {
  auto& list = listeners_[type];
  const bool known = std::any_of(list.begin(), list.end(), [&](const Listener& l) { return l.key == key; });
  if (known) return;
  list.push_back(Listener{key, std::make_shared<Handler>(std::move(handler))});
  listenersChanged(type);
}

void EventDispatcher::removeListener(const String& type, const ListenerKey& key) {
  auto found = listeners_.find(type);
  if (found == listeners_.end()) return;
  auto& list = found->second;
  auto at = std::find_if(list.begin(), list.end(), [&](const Listener& l) { return l.key == key; });
  if (at == list.end()) return;
  list.erase(at);
  // Drops the type's entry once its last listener goes, so later lookups never find an empty list.
  if (list.empty()) listeners_.erase(found);
  listenersChanged(type);
}

bool EventDispatcher::hasEventListener(const String& type) const {
  auto found = listeners_.find(type);
  return found != listeners_.end() && !found->second.empty();
}

void EventDispatcher::runListeners(Event& event) {
  auto found = listeners_.find(event.type);
  if (found == listeners_.end()) return;
  // The list as it stands now: listeners added or removed meanwhile change
  // only later dispatches.
  const std::vector<Listener> snapshot = found->second;
  event.currentTarget = this;
  prepareEvent(event);
  for (const Listener& listener : snapshot) {
    (*listener.handler)(event);
    if (event.immediatePropagationStopped()) break;
  }
}

bool EventDispatcher::dispatchEvent(Event& event) {
  event.target = this;
  event.eventPhase = EventPhase::AtTarget;
  // The bubbling path is fixed when the dispatch begins.
  std::vector<EventDispatcher*> path;
  if (event.bubbles) {
    for (EventDispatcher* up = eventParent(); up; up = up->eventParent()) path.push_back(up);
  }
  runListeners(event);
  for (EventDispatcher* up : path) {
    // Checked before each parent, so stopPropagation lets the rest of the current object's
    // listeners run but reaches no ancestor.
    if (event.propagationStopped()) break;
    event.eventPhase = EventPhase::Bubbling;
    up->runListeners(event);
  }
  event.currentTarget = nullptr;
  return !event.isDefaultPrevented();
}

}  // namespace platform
