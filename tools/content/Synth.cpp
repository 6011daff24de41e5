/*
 * Turns a Track into interleaved stereo float samples. renderTrack has parseScore read each
 * voice's score, using pitchFrequency for every pitch, and turns it into timed notes. renderNote
 * renders each note into a mono buffer for that voice, either as a Karplus-Strong pluck or by
 * additive synthesis with partials chosen per instrument. Each buffer is then panned into left and
 * right, and the mix gets reverb, a loop wrap or an end fade, and peak normalization. All sines
 * come from one lookup table, and the pluck noise comes from a generator with a fixed seed.
 */
#include "tools/content/Synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <sstream>
#include <stdexcept>

namespace content {

namespace {

// Table resolution. The table holds one extra entry so interpolation can read the entry after the
// last step of a turn without wrapping.
constexpr int tableSize = 4096;

const std::array<float, tableSize + 1>& sineTable() {
  // Built on the first call only. A function-local static is initialised once, and C++ makes that
  // first initialisation thread-safe.
  static const auto table = [] {
    std::array<float, tableSize + 1> t{};
    // Entry i is the sine of i/tableSize turns, so the last entry repeats the first.
    for (int i = 0; i <= tableSize; ++i) t[i] = static_cast<float>(std::sin(2 * M_PI * i / tableSize));
    return t;
  }();
  return table;
}

// Sine of a phase given in turns.
inline float sine(double phase) {
  const auto& table = sineTable();
  // Keeps only the fractional turn, so accumulated or negative phases work: -0.25 becomes 0.75.
  phase -= std::floor(phase);
  const double position = phase * tableSize;
  const int index = static_cast<int>(position);
  const float fraction = static_cast<float>(position - index);
  // Linear interpolation between neighbouring entries. For a phase in [0, 1), index stays below
  // tableSize, so index + 1 is still inside the table.
  return table[index] + (table[index + 1] - table[index]) * fraction;
}

// One sounding pitch. A chord in the score becomes several Notes with the same start and length,
// and velocity scales the whole note.
struct Note {
  double start = 0;   // seconds
  double length = 0;  // seconds
  double frequency = 0;
  double velocity = 1;
};

// One sine component of an additive voice. ratio multiplies the note frequency, amplitude is its
// starting level, and decay is an exponential rate.
struct Partial {
  double ratio;
  double amplitude;
  double decay;  // per second
};

// How long an instrument rings after its note ends.
double releaseOf(const std::string& instrument) {
  if (instrument == "pad") return 0.9;
  if (instrument == "bell") return 2.0;
  if (instrument == "pluck") return 0.6;
  if (instrument == "flute") return 0.12;
  if (instrument == "bass") return 0.15;
  // Names that are not listed also get this value. renderNote rejects unknown names, and
  // renderPluck uses its own fixed ring instead.
  return 0.35;  // piano
}

// Mixes one note into out by adding, so overlapping notes sum. The note has a linear attack, a
// linear fade over release after the note ends, optional vibrato, and a sum of exponentially
// decaying partials.
void renderAdditive(std::vector<float>& out, const Note& note, const std::vector<Partial>& partials, double attack,
                    double release, bool sustain, double vibrato, int rate) {
  // Frame positions, truncated: a start of 1.25 s at 44100 Hz gives frame 55125.
  const long begin = static_cast<long>(note.start * rate);
  const long noteEnd = static_cast<long>((note.start + note.length) * rate);
  // The release rings past the note end, but never past the buffer.
  const long end = std::min<long>(static_cast<long>(out.size()), noteEnd + static_cast<long>(release * rate));
  // Running phases and decays: one multiplication a sample instead of exp().
  std::vector<double> phase(partials.size(), 0.0), decay(partials.size(), 1.0), factor(partials.size());
  // factor[k] = exp(-decay/rate), so after n samples decay[k] equals exp(-decay·n/rate). For
  // example, a rate of 1.2 per second leaves 0.301 after one second.
  for (std::size_t k = 0; k < partials.size(); ++k) factor[k] = std::exp(-partials[k].decay / rate);
  for (long i = std::max<long>(0, begin); i < end; ++i) {
    // t counts from the note's own start, even when rendering begins at frame 0 for a note that
    // starts earlier.
    const double t = static_cast<double>(i - begin) / rate;
    // Linear attack: with attack 0.01 s, t = 0.005 gives 0.5.
    double envelope = t < attack ? t / attack : 1.0;
    // The release ramp multiplies the attack envelope and reaches 0 after release seconds; halfway
    // through it is 0.5.
    if (i >= noteEnd) envelope *= std::max(0.0, 1.0 - static_cast<double>(i - noteEnd) / (release * rate));
    // Frequency swings by ±vibrato at 5.5 Hz (0.004 gives ±0.4%). The depth grows over the first
    // half second through min(1, 2t).
    const double wobble = vibrato > 0 ? 1.0 + vibrato * sine(5.5 * t) * std::min(1.0, t * 2) : 1.0;
    double sample = 0;
    for (std::size_t k = 0; k < partials.size(); ++k) {
      const Partial& p = partials[k];
      // With sustain, a partial starts at full amplitude and settles to 60% of it. Without
      // sustain, it fades toward zero.
      const double level = sustain ? p.amplitude * (0.6 + 0.4 * decay[k]) : p.amplitude * decay[k];
      // Decay and phase advance even for partials skipped below, so they stay in step with time.
      decay[k] *= factor[k];
      // Phase is kept in turns and advances by frequency/rate per sample.
      phase[k] += note.frequency * p.ratio * wobble / rate;
      // Partials quieter than 1e-4 skip the sine lookup.
      if (level < 1e-4) continue;
      sample += level * sine(phase[k]);
    }
    out[i] += static_cast<float>(sample * envelope * note.velocity);
  }
}

// Plucked string: a one-period delay line filled with smoothed noise is read in a loop while its
// values are averaged, so the tone decays and mellows.
void renderPluck(std::vector<float>& out, const Note& note, int rate, std::mt19937& random) {
  // Karplus-Strong: a burst of filtered noise in a delay line of one period.
  const int period = std::max(2, static_cast<int>(std::lround(rate / note.frequency)));
  // The period is in samples. At 44100 Hz, A4 (440 Hz) gives 100.2, rounded to 100, which sounds
  // at 441 Hz.
  std::vector<float> line(period);
  std::uniform_real_distribution<float> noise(-1, 1);
  float previous = 0;
  for (float& v : line) {
    // One-pole low-pass on the noise burst: each value averages the previous one with new noise.
    previous = 0.5f * previous + 0.5f * noise(random);
    v = previous;
  }
  const long begin = static_cast<long>(note.start * rate);
  const long noteEnd = static_cast<long>((note.start + note.length) * rate);
  // The ring after the note end is fixed at 0.6 s here.
  const long end = std::min<long>(static_cast<long>(out.size()), noteEnd + static_cast<long>(0.6 * rate));
  int index = 0;
  for (long i = std::max<long>(0, begin); i < end; ++i) {
    const int next = (index + 1) % period;
    const float value = line[index];
    // Averaging with the next value damps high frequencies first. The 0.498 factor takes a further
    // 0.4% off on each pass, so the string dies away.
    line[index] = 0.498f * (line[index] + line[next]);
    index = next;
    double envelope = 1.0;
    // Linear fade over the 0.6 s after the note end.
    if (i >= noteEnd) envelope = std::max(0.0, 1.0 - static_cast<double>(i - noteEnd) / (0.6 * rate));
    out[i] += static_cast<float>(value * envelope * note.velocity * 0.8);
  }
}

// Picks the synthesis for an instrument name and throws std::runtime_error for any other name.
// Only pluck draws from random, so note order decides which noise each pluck gets.
void renderNote(std::vector<float>& out, const std::string& instrument, const Note& note, int rate,
                std::mt19937& random) {
  if (instrument == "pluck") return renderPluck(out, note, rate, random);
  if (instrument == "pad") {
    std::vector<Partial> partials;
    // Pad: five harmonics falling as 0.5/k, with decay 0.3k per second.
    for (int k = 1; k <= 5; ++k) partials.push_back({k * 1.0, 0.5 / k, 0.3 * k});
    // Two more partials sit 0.4% sharp and beat against the harmonics for a wide sound.
    for (int k = 1; k <= 2; ++k) partials.push_back({k * 1.004, 0.3 / k, 0.3 * k});
    return renderAdditive(out, note, partials, 0.35, releaseOf(instrument), true, 0.002, rate);
  }
  if (instrument == "bass") {
    return renderAdditive(out, note, {{1, 0.8, 1.5}, {2, 0.35, 3}, {3, 0.12, 5}}, 0.01, releaseOf(instrument), false, 0,
                          rate);
  }
  if (instrument == "bell") {
    // Bell: ratios that are not whole numbers give an inharmonic spectrum, and higher partials
    // decay faster.
    return renderAdditive(out, note, {{1, 0.6, 1.2}, {2.76, 0.3, 2.2}, {5.4, 0.15, 3.5}, {8.93, 0.08, 5}}, 0.002,
                          releaseOf(instrument), false, 0, rate);
  }
  if (instrument == "flute") {
    return renderAdditive(out, note, {{1, 0.7, 0.2}, {2, 0.15, 0.5}, {3, 0.06, 0.8}}, 0.07, releaseOf(instrument), true,
                          0.004, rate);
  }
  if (instrument == "piano") {
    std::vector<Partial> partials;
    // Piano partial k is stretched by 0.0004k², so k = 5 sits at 5.05. Its amplitude is 0.6/k^1.3
    // and its decay 1.2 + 0.9k per second: 2.1 for k = 1 and 5.7 for k = 5.
    for (int k = 1; k <= 5; ++k) partials.push_back({k * (1 + 0.0004 * k * k), 0.6 / std::pow(k, 1.3), 1.2 + 0.9 * k});
    return renderAdditive(out, note, partials, 0.004, releaseOf(instrument), false, 0, rate);
  }
  throw std::runtime_error("unknown instrument " + instrument);
}

std::vector<std::pair<std::vector<double>, std::pair<double, double>>> parseScore(const std::string& notes,
                                                                                  double octave) {
  // (frequencies, (beats, velocity)); no frequency: a rest
  std::vector<std::pair<std::vector<double>, std::pair<double, double>>> out;
  std::istringstream stream(notes);
  std::string token;
  while (stream >> token) {
    if (token == "|") continue;
    const auto colon = token.find(':');
    if (colon == std::string::npos) throw std::runtime_error("score token without length: " + token);
    std::string pitches = token.substr(0, colon);
    std::string rest = token.substr(colon + 1);
    double velocity = 1;
    // The velocity is cut off rest before the beats are read.
    if (const auto at = rest.find('@'); at != std::string::npos) {
      velocity = std::stod(rest.substr(at + 1));
      rest = rest.substr(0, at);
    }
    const double beats = std::stod(rest);
    std::vector<double> frequencies;
    if (pitches != "r") {
      std::size_t begin = 0;
      // Splits a chord on '+'. An empty piece, as in "C4+:1", reaches pitchFrequency and throws.
      while (begin <= pitches.size()) {
        const auto plus = pitches.find('+', begin);
        const std::string one = pitches.substr(begin, plus == std::string::npos ? std::string::npos : plus - begin);
        // The octave shift scales by 2^octave: 1 doubles, -1 halves, and fractions are allowed.
        frequencies.push_back(pitchFrequency(one) * std::pow(2.0, octave));
        if (plus == std::string::npos) break;
        begin = plus + 1;
      }
    }
    out.push_back({frequencies, {beats, velocity}});
  }
  return out;
}

// A small Schroeder reverb: four combs and two all-passes.
void addReverb(std::vector<float>& left, std::vector<float>& right, double amount, int rate) {
  // An amount of zero or less leaves both channels untouched.
  if (amount <= 0) return;
  // Four parallel feedback combs, each added at 0.25, followed by two all-passes in series. spread
  // lengthens the right channel's combs by 2.3 ms so the two channels differ.
  auto process = [&](const std::vector<float>& in, double spread) {
    std::vector<float> wet(in.size(), 0.0f);
    const double combs[4] = {0.0297, 0.0371, 0.0411, 0.0437};
    for (double seconds : combs) {
      // At 44100 Hz the first comb is 0.0297·44100 = 1309 samples long.
      const std::size_t delay = static_cast<std::size_t>((seconds + spread) * rate);
      std::vector<float> line(delay, 0.0f);
      std::size_t index = 0;
      for (std::size_t i = 0; i < in.size(); ++i) {
        const float out = line[index];
        // Feedback comb: the line stores the input plus 0.82 times the output read one delay
        // earlier.
        line[index] = in[i] + out * 0.82f;
        wet[i] += out * 0.25f;
        index = (index + 1) % delay;
      }
    }
    const double passes[2] = {0.005, 0.0017};
    for (double seconds : passes) {
      // The +1 keeps every delay at least one sample. At 44100 Hz the second pass is 74 + 1 = 75
      // samples.
      const std::size_t delay = static_cast<std::size_t>(seconds * rate) + 1;
      std::vector<float> line(delay, 0.0f);
      std::size_t index = 0;
      for (float& v : wet) {
        const float buffered = line[index];
        const float input = v;
        line[index] = input + buffered * 0.5f;
        // All-pass with gain 0.5: the stored value and the output use opposite signs of the input.
        v = buffered - input * 0.5f;
        index = (index + 1) % delay;
      }
    }
    return wet;
  };
  const std::vector<float> wetLeft = process(left, 0.0);
  const std::vector<float> wetRight = process(right, 0.0023);
  // The wet signal is scaled by amount and added to the dry one within the existing length, so the
  // tail must already fit in the buffer.
  for (std::size_t i = 0; i < left.size(); ++i) {
    left[i] += static_cast<float>(wetLeft[i] * amount);
    right[i] += static_cast<float>(wetRight[i] * amount);
  }
}

}  // namespace

double pitchFrequency(const std::string& name) {
  // Semitones above C for the letters A to G, indexed by letter - 'A'.
  static const int semitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  // Rejects one-character names and any first letter outside A to G.
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::runtime_error("not a pitch: " + name);
  int semitone = semitones[name[0] - 'A'];
  std::size_t position = 1;
  // A sharp or flat shifts one semitone and may cross the octave: Cb4 gives semitone -1, midi 59,
  // the same as B3.
  if (name[position] == '#') {
    ++semitone;
    ++position;
  } else if (name[position] == 'b') {
    --semitone;
    ++position;
  }
  const std::string octaveText = name.substr(position);
  // Only digits may follow, so "A#" and "C-1" throw.
  if (octaveText.empty() || !std::all_of(octaveText.begin(), octaveText.end(), ::isdigit))
    throw std::runtime_error("not a pitch: " + name);
  const int octave = std::stoi(octaveText);
  // midi = 12·(octave+1) + semitone. A4 gives 60 + 9 = 69, which is 440 Hz, and C4 gives 60, which
  // is 261.63 Hz.
  const int midi = 12 * (octave + 1) + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Missing keys take the same defaults as the struct. "voices" and each voice's "notes" are read
// with at(), which throws when they are absent.
Track Track::fromJson(const nlohmann::ordered_json& d) {
  Track track;
  track.tempo = d.value("tempo", 100.0);
  track.beats = d.value("beats", 0.0);
  track.reverb = d.value("reverb", 0.2);
  track.loop = d.value("loop", false);
  track.tail = d.value("tail", 1.5);
  for (const auto& v : d.at("voices")) {
    Voice voice;
    voice.instrument = v.value("instrument", std::string("piano"));
    voice.volume = v.value("volume", 0.5);
    voice.pan = v.value("pan", 0.0);
    voice.octave = v.value("octave", 0.0);
    voice.notes = v.at("notes").get<std::string>();
    track.voices.push_back(std::move(voice));
  }
  return track;
}

std::vector<float> renderTrack(const Track& track, int sampleRate) {
  // Seconds per beat: 120 beats a minute gives 0.5.
  const double beatSeconds = 60.0 / track.tempo;
  struct Parsed {
    const Voice* voice;
    std::vector<Note> notes;
    double beats = 0;
  };
  std::vector<Parsed> parsed;
  double longest = 0;
  for (const Voice& voice : track.voices) {
    // Each voice's beat cursor starts at 0. Rests advance it without adding notes.
    Parsed p{&voice, {}, 0};
    for (const auto& [frequencies, timing] : parseScore(voice.notes, voice.octave)) {
      for (double f : frequencies)
        p.notes.push_back({p.beats * beatSeconds, timing.first * beatSeconds, f, timing.second});
      p.beats += timing.first;
    }
    longest = std::max(longest, p.beats);
    parsed.push_back(std::move(p));
  }
  // A fixed track length overrides the longest voice. Notes past the end of the buffer are clipped
  // by the renderers.
  const double beats = track.beats > 0 ? track.beats : longest;
  const double length = beats * beatSeconds;
  // Loops use a fixed 2.5 s tail, so releases and reverb have room before they are wrapped.
  const double tail = track.loop ? 2.5 : track.tail;
  // For example, 8 beats at 120 beats a minute is 4 s; with the 1.5 s tail at 44100 Hz that gives
  // 242550 frames.
  const std::size_t frames = static_cast<std::size_t>((length + tail) * sampleRate);
  std::vector<float> left(frames, 0.0f), right(frames, 0.0f);
  // A fixed seed makes plucks render the same samples every time.
  std::mt19937 random(1234);
  for (const Parsed& p : parsed) {
    std::vector<float> mono(frames, 0.0f);
    for (const Note& note : p.notes) renderNote(mono, p.voice->instrument, note, sampleRate, random);
    // Constant-power pan. Pan -1 gives angle 0: the left gain is volume·√2 and the right is 0. Pan
    // 0 gives π/4, so both gains equal volume.
    const double angle = (p.voice->pan + 1) * M_PI / 4;
    const float gainLeft = static_cast<float>(p.voice->volume * std::cos(angle) * M_SQRT2);
    const float gainRight = static_cast<float>(p.voice->volume * std::sin(angle) * M_SQRT2);
    for (std::size_t i = 0; i < frames; ++i) {
      left[i] += mono[i] * gainLeft;
      right[i] += mono[i] * gainRight;
    }
  }
  // Reverb runs before the loop wrap, so its tail is wrapped too.
  addReverb(left, right, track.reverb, sampleRate);

  std::size_t keep = frames;
  if (track.loop) {
    // The part past the loop's end is what rings into its next start.
    keep = static_cast<std::size_t>(length * sampleRate);
    for (std::size_t i = keep; i < frames; ++i) {
      left[i - keep] += left[i];
      right[i - keep] += right[i];
    }
  }
  // Starts above zero so a silent track cannot divide by zero. The gain brings the loudest kept
  // sample to 0.8, raising quiet tracks as well.
  float peak = 1e-6f;
  for (std::size_t i = 0; i < keep; ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
  const float gain = 0.8f / peak;
  // Interleaved output: left at even indices, right at odd.
  std::vector<float> out(keep * 2);
  for (std::size_t i = 0; i < keep; ++i) {
    float fade = 1.0f;
    if (!track.loop) {
      // A short fade at the very end leaves no click.
      const std::size_t fadeFrames = static_cast<std::size_t>(0.05 * sampleRate);
      // A linear fade over the last 50 ms: at 44100 Hz that is 2205 frames, and the final frame is
      // scaled by 1/2205.
      if (keep - i < fadeFrames) fade = static_cast<float>(keep - i) / fadeFrames;
    }
    out[i * 2] = left[i] * gain * fade;
    out[i * 2 + 1] = right[i] * gain * fade;
  }
  return out;
}

}  // namespace content
