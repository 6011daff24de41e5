#pragma once
// The Main that goes on the stage: it is added to its container before
// Main's construction runs, since that uses the stage.

#include <memory>

#include "platform/display/DisplayObjectContainer.hpp"

#include "Main.hpp"

class DocumentClass : public Main {
 public:
  // Makes the object, adds it on top of current's children, runs Main's
  // construction and sends it "addedToStage".
  static std::shared_ptr<DocumentClass> create(platform::DisplayObjectContainer& current);
};
