/*
 * Draws the preload bar and ends it once: update redraws the filled part from the loaded fraction,
 * and start removes the bar and calls onComplete.
 */
#include "DefaultPreloader.hpp"

#include <algorithm>

DefaultPreloader::DefaultPreloader(platform::Stage& stage) : stage_(stage) { drawBar(0); }

void DefaultPreloader::update(std::int64_t loaded, std::int64_t total) {
  // A zero total draws an empty bar; a loaded count above the total clamps to full.
  drawBar(total > 0 ? std::clamp(static_cast<double>(loaded) / static_cast<double>(total), 0.0, 1.0) : 0.0);
}

void DefaultPreloader::drawBar(double fraction) {
  // 60% of the stage width, centred: on an 800-wide stage the bar is 480 wide from x 160.
  const double width = stage_.stageWidth() * 0.6;
  const double x = (stage_.stageWidth() - width) / 2;
  const double y = stage_.stageHeight() / 2.0 - 4;
  auto& g = graphics();
  g.clear();
  g.beginFill(0xD8D8D8);
  g.drawRect(x, y, width, 8);
  g.endFill();
  g.beginFill(0x5A6E8C);
  g.drawRect(x, y, width * fraction, 8);
  g.endFill();
}

void DefaultPreloader::start() {
  // A second call neither removes the bar again nor starts the game twice.
  if (started_) return;
  started_ = true;
  if (parent()) parent()->removeChild(this);
  if (onComplete) onComplete();
}
