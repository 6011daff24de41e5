/*
 * Tests of the event dispatcher as game objects use it: listeners keyed by type, receiver and
 * operation, their run order, the list a dispatch runs, typed listeners, bubbling and its stops,
 * and preventDefault. Node is the dispatcher under test; its overrides report each listener change
 * and each event prepared on it, and give the parent that bubbling climbs. Listener objects write
 * one line per call into a Log shared by the test, so each expectation compares the whole sequence
 * of calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/events/EventDispatcher.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/events/TimerEvent.hpp"

using platform::Event;
using platform::EventDispatcher;
using platform::EventPhase;
using platform::MouseEvent;

namespace {

using Log = std::vector<std::string>;

// An object in a tree, as the display list makes them: bubbling events go up
// through parent.
class Node : public EventDispatcher {
 public:
  explicit Node(std::string name, Node* parent = nullptr) : name(std::move(name)), parent(parent) {}
  std::string name;
  // The parent is not owned; each test declares parents before children, so every parent outlives
  // the nodes that point to it.
  Node* parent;
  // Counts listenersChanged calls, which the listener tests use to tell a real change from an add
  // or remove that altered nothing.
  int changes = 0;
  int prepared = 0;

 protected:
  // Gives the next object up the bubbling path; a null parent, as on the stage, ends the path.
  EventDispatcher* eventParent() const override { return parent; }
  void prepareEvent(Event&) override { ++prepared; }
  void listenersChanged(const platform::String&) override { ++changes; }
};

// A game object whose member operations are its listeners.
class Listener {
 public:
  // The log is held by reference, so it must outlive the listener; each test declares its Log
  // first.
  Listener(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  void onEvent(Event& e) { log_.push_back(name_ + " " + platform::toUtf8(e.type)); }
  void other(Event& e) { log_.push_back(name_ + " other " + platform::toUtf8(e.type)); }
  // Takes a MouseEvent, so a dispatch of a plain Event of the same type makes the dispatcher throw
  // platform::Error instead of calling it.
  void onMouse(MouseEvent& e) { log_.push_back(name_ + " mouse " + std::to_string(static_cast<int>(e.stageX))); }

 private:
  std::string name_;
  Log& log_;
};

const platform::String kType = u"mouseUp";

}  // namespace

TEST(Listeners, AddingARegisteredListenerAddsNothing) {
  Log log;
  Node button("button");
  Listener main("main", log), event("event", log);
  button.addEventListener(kType, &main, &Listener::onEvent);
  button.addEventListener(kType, &main, &Listener::onEvent);   // same pair: nothing
  button.addEventListener(kType, &main, &Listener::other);     // same receiver, other operation
  button.addEventListener(kType, &event, &Listener::onEvent);  // other receiver, same operation
  // Three changes, not four: the repeated receiver and operation pair is ignored, while another
  // operation or another receiver counts as a new listener.
  EXPECT_EQ(button.changes, 3);
  button.dispatchEvent(Event(kType));
  EXPECT_EQ(log, (Log{"main mouseUp", "main other mouseUp", "event mouseUp"}));
}

TEST(Listeners, RemovingAnAbsentListenerDoesNothing) {
  Log log;
  Node button("button");
  Listener main("main", log), event("event", log);
  button.addEventListener(kType, &main, &Listener::onEvent);
  button.removeEventListener(kType, &event, &Listener::onEvent);    // never added
  button.removeEventListener(kType, &main, &Listener::other);       // other operation
  button.removeEventListener(u"click", &main, &Listener::onEvent);  // other type
  // Only the add counts here; a removal changes nothing unless its type, receiver and operation
  // all match a registered listener.
  EXPECT_EQ(button.changes, 1);
  EXPECT_TRUE(button.hasEventListener(kType));
  EXPECT_FALSE(button.hasEventListener(u"click"));
  button.removeEventListener(kType, &main, &Listener::onEvent);
  button.removeEventListener(kType, &main, &Listener::onEvent);  // second time: nothing
  EXPECT_EQ(button.changes, 2);
  EXPECT_FALSE(button.hasEventListener(kType));
  button.dispatchEvent(Event(kType));
  EXPECT_TRUE(log.empty());
}

TEST(Listeners, RunInTheOrderAddedAndReAddingKeepsThePlace) {
  Log log;
  Node node("node");
  Listener a("a", log), b("b", log), c("c", log);
  node.addEventListener(kType, &a, &Listener::onEvent);
  node.addEventListener(kType, &b, &Listener::onEvent);
  node.addEventListener(kType, &c, &Listener::onEvent);
  // Adding a pair that is already present keeps its first place, so the run below is still a, b,
  // c.
  node.addEventListener(kType, &a, &Listener::onEvent);
  node.dispatchEvent(Event(kType));
  EXPECT_EQ(log, (Log{"a mouseUp", "b mouseUp", "c mouseUp"}));
  log.clear();
  node.removeEventListener(kType, &a, &Listener::onEvent);
  node.addEventListener(kType, &a, &Listener::onEvent);  // removed and added again: now last
  node.dispatchEvent(Event(kType));
  EXPECT_EQ(log, (Log{"b mouseUp", "c mouseUp", "a mouseUp"}));
}

TEST(Listeners, DispatchRunsTheListWithWhichItBegan) {
  Log log;
  Node node("node");
  Listener later("later", log), removed("removed", log);
  // The first listener removes the second and adds a third; this dispatch
  // still runs the second and not the third; the next one the reverse.
  node.addEventListener(kType, [&](Event&) {
    log.push_back("first");
    node.removeEventListener(kType, &removed, &Listener::onEvent);
    node.addEventListener(kType, &later, &Listener::onEvent);
  });
  node.addEventListener(kType, &removed, &Listener::onEvent);
  node.dispatchEvent(Event(kType));
  // The removed listener still runs and the newly added one does not, because this dispatch runs
  // the list as it stood when it began.
  EXPECT_EQ(log, (Log{"first", "removed mouseUp"}));
  log.clear();
  node.dispatchEvent(Event(kType));
  EXPECT_EQ(log, (Log{"first", "later mouseUp"}));
}

TEST(Listeners, ListenerMayRemoveItselfDuringDispatch) {
  Log log;
  Node node("node");
  // Declared before the lambda so that the lambda captures it by reference; add returns the key
  // before any dispatch reads it.
  platform::ListenerKey self;
  self = node.addEventListener(kType, [&](Event&) {
    log.push_back("once");
    // Removing by key during the listener's own call ends it for later dispatches only, so the log
    // gets a single entry.
    node.removeEventListener(kType, self);
  });
  node.dispatchEvent(Event(kType));
  node.dispatchEvent(Event(kType));
  EXPECT_EQ(log, Log{"once"});
}

TEST(Listeners, TypedListenerGetsItsEventAndRejectsAnother) {
  Log log;
  Node node("node");
  Listener main("main", log);
  node.addEventListener(kType, &main, &Listener::onMouse);
  node.dispatchEvent(MouseEvent(kType, false, false, 42, 7));
  EXPECT_EQ(log, Log{"main mouse 42"});
  EXPECT_THROW(node.dispatchEvent(Event(kType)), platform::Error);
}

TEST(Bubbling, GoesFromTheTargetUpThroughEveryParent) {
  Log log;
  Node stage("stage"), layer("layer", &stage), button("button", &layer);
  for (Node* node : {&stage, &layer, &button}) {
    node->addEventListener(kType, [&log, node](Event& e) {
      const auto* target = static_cast<Node*>(e.target);
      const auto* current = static_cast<Node*>(e.currentTarget);
      log.push_back(node->name + " target=" + target->name + " current=" + current->name +
                    " phase=" + std::to_string(static_cast<int>(e.eventPhase)));
    });
  }
  button.dispatchEvent(MouseEvent(kType));
  // Phase 2 is logged at the target and phase 3 at each ancestor; target stays the button while
  // currentTarget walks up.
  EXPECT_EQ(log, (Log{"button target=button current=button phase=2", "layer target=button current=layer phase=3",
                      "stage target=button current=stage phase=3"}));
  // Preparation happens once at the target and once at the top parent, not once per listener.
  EXPECT_EQ(button.prepared, 1);
  EXPECT_EQ(stage.prepared, 1);
}

TEST(Bubbling, EventThatDoesNotBubbleStaysAtItsTarget) {
  Log log;
  Node stage("stage"), button("button", &stage);
  stage.addEventListener(platform::TimerEvent::TIMER, [&](Event&) { log.push_back("stage"); });
  button.addEventListener(platform::TimerEvent::TIMER, [&](Event&) { log.push_back("button"); });
  // A timer event does not bubble, so the stage's listener for the same type never runs.
  button.dispatchEvent(platform::TimerEvent(platform::TimerEvent::TIMER));
  EXPECT_EQ(log, Log{"button"});
}

TEST(Bubbling, StopPropagationEndsAfterTheCurrentObjectImmediateAtOnce) {
  struct Case {
    bool immediate;
    Log expected;
  };
  // stopPropagation still lets the button's second listener run but keeps the event from the
  // stage; stopImmediatePropagation stops both.
  const Case cases[] = {{false, {"button 1", "button 2"}}, {true, {"button 1"}}};
  for (const Case& c : cases) {
    Log log;
    Node stage("stage"), button("button", &stage);
    button.addEventListener(kType, [&](Event& e) {
      log.push_back("button 1");
      if (c.immediate)
        e.stopImmediatePropagation();
      else
        e.stopPropagation();
    });
    button.addEventListener(kType, [&](Event&) { log.push_back("button 2"); });
    stage.addEventListener(kType, [&](Event&) { log.push_back("stage"); });
    button.dispatchEvent(MouseEvent(kType));
    EXPECT_EQ(log, c.expected);
  }
}

TEST(Bubbling, PathIsFixedWhenTheDispatchBegins) {
  Log log;
  Node stage("stage"), other("other"), button("button", &stage);
  // The listener moves the button under another parent mid-dispatch, yet the stage still gets the
  // event and the new parent does not.
  button.addEventListener(kType, [&](Event&) { button.parent = &other; });
  stage.addEventListener(kType, [&](Event&) { log.push_back("stage"); });
  other.addEventListener(kType, [&](Event&) { log.push_back("other"); });
  button.dispatchEvent(MouseEvent(kType));
  EXPECT_EQ(log, Log{"stage"});
}

TEST(Events, PreventDefaultCountsOnlyForCancelableEvents) {
  Node node("node");
  node.addEventListener(kType, [](Event& e) { e.preventDefault(); });
  // dispatchEvent returns false only when the event is cancelable and a listener called
  // preventDefault; on a non-cancelable event the call is ignored.
  EXPECT_TRUE(node.dispatchEvent(Event(kType, false, false)));
  EXPECT_FALSE(node.dispatchEvent(Event(kType, false, true)));
}
