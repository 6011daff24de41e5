#include "platform/media/VorbisDecoder.hpp"

#include <samplerate.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t maximumFrames =
    static_cast<std::size_t>(maximumSoundMinutes) * 60 * SoundSamples::sampleRate;

// libvorbisfile reads through these from the bytes in memory.
struct MemoryReader {
  const Bytes* bytes;
  std::size_t at = 0;
};

size_t readMemory(void* into, size_t size, size_t count, void* source) {
  auto* reader = static_cast<MemoryReader*>(source);
  if (size == 0) return 0;
  const std::size_t left = reader->bytes->size() - reader->at;
  const std::size_t items = std::min(count, left / size);
  std::memcpy(into, reader->bytes->data() + reader->at, items * size);
  reader->at += items * size;
  return items;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* reader = static_cast<MemoryReader*>(source);
  const auto size = static_cast<ogg_int64_t>(reader->bytes->size());
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(reader->at);
  else if (whence == SEEK_END) base = size;
  else if (whence != SEEK_SET) return -1;
  if (offset > size || offset < -size) return -1;
  const ogg_int64_t target = base + offset;
  if (target < 0 || target > size) return -1;
  reader->at = static_cast<std::size_t>(target);
  return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->at); }

// Brings stereo floats of one rate to the mixer's rate and to 16 bits.
// libsamplerate does the rate change; a stream already at the mixer's rate
// is only converted.
class Resampler {
 public:
  explicit Resampler(std::vector<std::int16_t>& output) : output_(output) {}
  ~Resampler() { close(); }
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // False for a rate that cannot be converted.
  bool setRate(long rate) {
    if (rate == rate_) return true;
    finish();
    if (rate < 1000 || rate > 768'000) return false;
    rate_ = rate;
    if (rate == SoundSamples::sampleRate) return true;
    int error = 0;
    state_ = src_new(SRC_SINC_FASTEST, 2, &error);
    return state_ != nullptr;
  }

  void put(const std::vector<float>& stereo) { process(stereo.data(), stereo.size() / 2, false); }

  // Ends the current run: what the resampler still holds goes out.
  void finish() {
    if (state_) process(nullptr, 0, true);
    close();
    rate_ = 0;
  }

  bool full() const { return output_.size() >= limit; }

 private:
  static constexpr std::size_t limit = maximumFrames * SoundSamples::channels;

  void process(const float* stereo, std::size_t frames, bool last) {
    if (!state_) {
      append(stereo, frames);
      return;
    }
    SRC_DATA data{};
    data.src_ratio = static_cast<double>(SoundSamples::sampleRate) / static_cast<double>(rate_);
    data.end_of_input = last ? 1 : 0;
    for (;;) {
      converted_.resize(4096 * 2);
      data.data_in = stereo;
      data.input_frames = static_cast<long>(frames);
      data.data_out = converted_.data();
      data.output_frames = 4096;
      if (src_process(state_, &data) != 0) return;
      append(converted_.data(), static_cast<std::size_t>(data.output_frames_gen));
      stereo += data.input_frames_used * 2;
      frames -= static_cast<std::size_t>(data.input_frames_used);
      if (data.output_frames_gen == 0 && (frames == 0 || data.input_frames_used == 0)) return;
    }
  }

  void append(const float* stereo, std::size_t frames) {
    const std::size_t room = full() ? 0 : (limit - output_.size()) / 2;
    frames = std::min(frames, room);
    const std::size_t at = output_.size();
    output_.resize(at + frames * 2);
    src_float_to_short_array(stereo, output_.data() + at, static_cast<int>(frames * 2));
  }

  void close() {
    if (state_) src_delete(state_);
    state_ = nullptr;
  }

  std::vector<std::int16_t>& output_;
  std::vector<float> converted_;
  SRC_STATE* state_ = nullptr;
  long rate_ = 0;
};

}  // namespace

std::shared_ptr<SoundSamples> decodeOggVorbis(const Bytes& bytes) {
  if (bytes.empty()) return nullptr;
  MemoryReader reader{&bytes};
  OggVorbis_File file;
  const ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
  if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) return nullptr;

  auto samples = std::make_shared<SoundSamples>();
  {
    Resampler resampler(samples->interleaved);
    std::vector<float> stereo;
    int link = -1;
    for (;;) {
      float** pcm = nullptr;
      int current = 0;
      const long frames = ov_read_float(&file, &pcm, 1024, &current);
      if (frames == OV_HOLE) continue;  // a gap in the data; decoding goes on after it
      if (frames <= 0) break;           // the end, or data that cannot be decoded
      const vorbis_info* info = ov_info(&file, current);
      if (!info || info->channels < 1) break;
      if (current != link) {
        if (!resampler.setRate(info->rate)) break;
        link = current;
      }
      // Front left and right in Vorbis order: L R, L C R, FL FR RL RR, FL C FR ...
      const int channels = info->channels;
      const float* left = pcm[0];
      const float* right = channels == 1 ? pcm[0] : (channels == 3 || channels >= 5) ? pcm[2] : pcm[1];
      stereo.resize(static_cast<std::size_t>(frames) * 2);
      for (long i = 0; i < frames; ++i) {
        stereo[2 * i] = left[i];
        stereo[2 * i + 1] = right[i];
      }
      resampler.put(stereo);
      if (resampler.full()) break;
    }
    resampler.finish();
  }
  ov_clear(&file);

  if (samples->frames() == 0) return nullptr;
  samples->interleaved.shrink_to_fit();
  return samples;
}

}  // namespace platform
