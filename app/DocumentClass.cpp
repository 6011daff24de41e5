/*
 * Order matters: the document is added before construct, which uses the stage, and addedToStage is
 * sent only once Main is built.
 */
#include "DocumentClass.hpp"

std::shared_ptr<DocumentClass> DocumentClass::create(platform::DisplayObjectContainer& current) {
  auto document = std::make_shared<DocumentClass>();
  current.addChild(document);
  document->construct();
  platform::Event added(platform::Event::ADDED_TO_STAGE);
  document->dispatchEvent(added);
  return document;
}
