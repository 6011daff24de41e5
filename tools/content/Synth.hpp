#pragma once
// Music and sound effects from a written score: voices of notes played by a
// few synthesized instruments (piano, pluck, pad, bass, bell, flute), mixed in
// stereo with a little reverb. A looping track wraps its reverb tail to its
// start so that it loops without a seam.
//
// Score text: tokens separated by blanks; "|" marks bars and is ignored.
//   E5:1        the note E5 for one beat
//   C4+E4+G4:4  a chord for four beats
//   r:0.5       a rest of half a beat
//   A4:2@0.6    velocity 0.6 (default 1)

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace content {

struct Voice {
  std::string instrument = "piano";
  double volume = 0.5;
  double pan = 0;     // -1 left .. 1 right
  double octave = 0;  // shift in octaves
  std::string notes;
};

struct Track {
  double tempo = 100;  // beats a minute
  double beats = 0;    // length in beats; 0: the longest voice
  double reverb = 0.2;
  bool loop = false;
  double tail = 1.5;  // seconds of decay kept after a non-looping sound
  std::vector<Voice> voices;

  static Track fromJson(const nlohmann::ordered_json& description);
};

// Interleaved stereo samples.
std::vector<float> renderTrack(const Track& track, int sampleRate);

// Frequency in hertz of a pitch name such as "A4", "C#5", "Bb3"; throws on a
// name that is no pitch.
double pitchFrequency(const std::string& name);

}  // namespace content
