#pragma once
// How loud a channel plays and where it sits between the speakers.

namespace platform {

struct SoundTransform {
  // 1 is the sound as recorded; above 1 amplifies (the mix clips, it never
  // wraps). Pan runs from -1 (left only) through 0 (both) to 1 (right only).
  double volume = 1.0;
  double pan = 0.0;

  SoundTransform() = default;
  SoundTransform(double volume, double pan) : volume(volume), pan(pan) {}

  // The gains of the left and right output for this transform: panning
  // towards one side turns the other side down.
  double leftGain() const;
  double rightGain() const;
};

}  // namespace platform
