/*
 * Turns volume and pan into a gain for each side.
 */
#include "platform/media/SoundTransform.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
double clampedPan(double pan) { return std::isnan(pan) ? 0.0 : std::clamp(pan, -1.0, 1.0); }
}  // namespace

double SoundTransform::leftGain() const {
  const double p = clampedPan(pan);
  // A pan of 0.5 at volume 1 gives left 0.5 and right 1; a NaN pan counts as centre.
  return volume * (p > 0 ? 1.0 - p : 1.0);
}

double SoundTransform::rightGain() const {
  const double p = clampedPan(pan);
  return volume * (p < 0 ? 1.0 + p : 1.0);
}

}  // namespace platform
