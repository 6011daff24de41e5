#pragma once
// Listeners by event type. A listener is a member operation of a receiver and
// is known by that pair: adding it again adds nothing, removing one that is
// not there does nothing. A dispatch runs the listeners registered when it
// began, in the order they were added. Events that bubble travel from their
// target up through eventParent() (the display list sets that).

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <type_traits>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/events/Event.hpp"

namespace platform {

// Who a listener is: the receiver and the operation, compared by value.
struct ListenerKey {
  const void* receiver = nullptr;
  std::string operation;

  bool operator==(const ListenerKey&) const = default;

  template <class Receiver, class Operation>
  static ListenerKey of(const Receiver* receiver, Operation operation) {
    ListenerKey key;
    key.receiver = receiver;
    key.operation.assign(typeid(Operation).name());
    key.operation.push_back('/');
    char bytes[sizeof(Operation)];
    std::memcpy(bytes, &operation, sizeof(Operation));
    key.operation.append(bytes, sizeof(Operation));
    return key;
  }
};

class EventDispatcher {
 public:
  using Handler = std::function<void(Event&)>;

  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  virtual ~EventDispatcher() = default;

  template <class Receiver, class E>
  void addEventListener(const String& type, Receiver* receiver, void (Receiver::*operation)(E&)) {
    static_assert(std::is_base_of_v<Event, E>, "a listener takes an event");
    addListener(type, ListenerKey::of(receiver, operation), [receiver, operation](Event& event) {
      if constexpr (std::is_same_v<E, Event>) {
        (receiver->*operation)(event);
      } else {
        auto* typed = dynamic_cast<E*>(&event);
        if (!typed) throw Error("Type Coercion failed: cannot convert the event of type " + toUtf8(event.type));
        (receiver->*operation)(*typed);
      }
    });
  }

  template <class Receiver, class E>
  void removeEventListener(const String& type, Receiver* receiver, void (Receiver::*operation)(E&)) {
    removeListener(type, ListenerKey::of(receiver, operation));
  }

  // A listener that is no member operation; the key it returns removes it.
  ListenerKey addEventListener(const String& type, Handler handler);
  void removeEventListener(const String& type, const ListenerKey& key) { removeListener(type, key); }

  bool hasEventListener(const String& type) const;

  // Sends the event to this object (and, when it bubbles, to the parents);
  // false when a listener prevented its default.
  bool dispatchEvent(Event& event);
  bool dispatchEvent(Event&& event) { return dispatchEvent(event); }

  // Registers under an explicit identity; adding a known key does nothing.
  void addListener(const String& type, const ListenerKey& key, Handler handler);
  void removeListener(const String& type, const ListenerKey& key);

 protected:
  // The next object up for bubbling; the display list answers the parent.
  virtual EventDispatcher* eventParent() const { return nullptr; }
  // Called before this object's listeners see the event (for coordinates).
  virtual void prepareEvent(Event&) {}
  // Called after a listener of the type was added or removed.
  virtual void listenersChanged(const String& /*type*/) {}

 private:
  struct Listener {
    ListenerKey key;
    std::shared_ptr<Handler> handler;
  };

  void runListeners(Event& event);

  std::map<String, std::vector<Listener>> listeners_;
};

}  // namespace platform
