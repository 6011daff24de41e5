#include "platform/media/VorbisDecoder.hpp"

#include <samplerate.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/media/DecodeWorker.hpp"

namespace platform {

namespace {

constexpr std::size_t maximumFrames = static_cast<std::size_t>(maximumSoundMinutes) * 60 * SoundSamples::sampleRate;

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
  if (whence == SEEK_CUR)
    base = static_cast<ogg_int64_t>(reader->at);
  else if (whence == SEEK_END)
    base = size;
  else if (whence != SEEK_SET)
    return -1;
  if (offset > size || offset < -size) return -1;
  const ogg_int64_t target = base + offset;
  if (target < 0 || target > size) return -1;
  reader->at = static_cast<std::size_t>(target);
  return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->at); }

// Brings stereo floats of one rate to the mixer's rate and to 16 bits.
// libsamplerate does the rate change; a run already at the mixer's rate is
// only converted. A run of n frames at rate r gives exactly n * 44100 / r
// frames, rounded: the filter's last frames are flushed out at the end, and
// what it gives beyond that is cut.
class Resampler {
 public:
  Resampler() = default;
  ~Resampler() { close(); }
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // Starts a run at the rate given (ending the one before); false for a rate
  // that cannot be converted.
  bool setRate(long rate, SoundSamples& into) {
    if (rate == rate_) return true;
    finish(into);
    if (rate < 1000 || rate > 768'000) return false;
    rate_ = rate;
    if (rate == SoundSamples::sampleRate) return true;
    int error = 0;
    state_ = src_new(SRC_SINC_FASTEST, 2, &error);
    return state_ != nullptr;
  }

  void put(const std::vector<float>& stereo, SoundSamples& into) {
    inputFrames_ += stereo.size() / 2;
    process(stereo.data(), stereo.size() / 2, false, into);
  }

  // Ends the current run: what the resampler still holds goes out.
  void finish(SoundSamples& into) {
    if (state_) {
      const float none[2] = {0, 0};  // libsamplerate gives nothing for a null input, even at the end
      process(none, 0, true, into);
      // It has always given enough so far; should it not, silence keeps the length.
      const std::vector<std::int16_t> silence(2 * (exactFrames() - std::min(exactFrames(), outputFrames_)), 0);
      emit(silence.data(), silence.size() / 2, into);
    }
    close();
    rate_ = 0;
    inputFrames_ = outputFrames_ = 0;
  }

 private:
  // The length of the run so far at the mixer's rate, rounded half up.
  std::uint64_t exactFrames() const {
    const auto rate = static_cast<std::uint64_t>(rate_);
    return (inputFrames_ * SoundSamples::sampleRate + rate / 2) / rate;
  }

  void process(const float* stereo, std::size_t frames, bool last, SoundSamples& into) {
    if (!state_) {
      converted_.resize(frames * 2);
      src_float_to_short_array(stereo, converted_.data(), static_cast<int>(frames * 2));
      emit(converted_.data(), frames, into);
      return;
    }
    SRC_DATA data{};
    data.src_ratio = static_cast<double>(SoundSamples::sampleRate) / static_cast<double>(rate_);
    data.end_of_input = last ? 1 : 0;
    resampled_.resize(4096 * 2);
    for (;;) {
      data.data_in = stereo;
      data.input_frames = static_cast<long>(frames);
      data.data_out = resampled_.data();
      data.output_frames = 4096;
      if (src_process(state_, &data) != 0) return;
      const auto made = static_cast<std::size_t>(data.output_frames_gen);
      converted_.resize(made * 2);
      src_float_to_short_array(resampled_.data(), converted_.data(), static_cast<int>(made * 2));
      emit(converted_.data(), made, into);
      stereo += data.input_frames_used * 2;
      frames -= static_cast<std::size_t>(data.input_frames_used);
      if (made == 0 && (frames == 0 || data.input_frames_used == 0)) return;
    }
  }

  void emit(const std::int16_t* stereo, std::size_t frames, SoundSamples& into) {
    const std::uint64_t room = exactFrames() - std::min(exactFrames(), outputFrames_);
    frames = static_cast<std::size_t>(std::min<std::uint64_t>(frames, room));
    into.append(stereo, frames);
    outputFrames_ += frames;
  }

  void close() {
    if (state_) src_delete(state_);
    state_ = nullptr;
  }

  std::vector<float> resampled_;
  std::vector<std::int16_t> converted_;
  SRC_STATE* state_ = nullptr;
  long rate_ = 0;
  std::uint64_t inputFrames_ = 0, outputFrames_ = 0;  // of the current run
};

// One Ogg Vorbis stream being decoded into its samples, a piece at a time.
// It keeps its own copy of the bytes, so it outlives the caller's.
class VorbisStream : public DecodeJob {
 public:
  VorbisStream(const Bytes& bytes, const std::shared_ptr<SoundSamples>& samples)
      : bytes_(bytes), reader_{&bytes_}, samples_(samples) {
    const ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    open_ = !bytes_.empty() && ov_open_callbacks(&reader_, &file_, nullptr, 0, callbacks) == 0;
  }

  ~VorbisStream() override {
    if (open_) ov_clear(&file_);
    if (auto samples = samples_.lock()) samples->finish();
  }

  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;

  bool opened() const { return open_; }

  bool decodeSome(std::size_t frames) override {
    auto samples = samples_.lock();
    if (!samples || !open_) return false;  // nobody plays it any more
    std::size_t done = 0;
    do {
      if (!decodePacket(*samples, done)) {
        resampler_.finish(*samples);
        samples->finish();
        return false;
      }
    } while (done < frames);
    return true;
  }

 private:
  // Decodes up to 1024 frames; false at the end of the stream.
  bool decodePacket(SoundSamples& samples, std::size_t& done) {
    for (;;) {
      float** pcm = nullptr;
      int current = 0;
      const long frames = ov_read_float(&file_, &pcm, 1024, &current);
      if (frames == OV_HOLE) continue;  // a gap in the data; decoding goes on after it
      if (frames <= 0) return false;    // the end, or data that cannot be decoded
      const vorbis_info* info = ov_info(&file_, current);
      if (!info || info->channels < 1) return false;
      if (current != link_) {
        if (!resampler_.setRate(info->rate, samples)) return false;
        link_ = current;
      }
      // Front left and right in Vorbis order: L R, L C R, FL FR RL RR, FL C FR ...
      const int channels = info->channels;
      const float* left = pcm[0];
      const float* right = channels == 1 ? pcm[0] : (channels == 3 || channels >= 5) ? pcm[2] : pcm[1];
      stereo_.resize(static_cast<std::size_t>(frames) * 2);
      for (long i = 0; i < frames; ++i) {
        stereo_[2 * i] = left[i];
        stereo_[2 * i + 1] = right[i];
      }
      resampler_.put(stereo_, samples);
      done += static_cast<std::size_t>(frames);
      return !samples.full();
    }
  }

  Bytes bytes_;
  MemoryReader reader_;
  OggVorbis_File file_{};
  bool open_ = false;
  std::weak_ptr<SoundSamples> samples_;
  Resampler resampler_;
  std::vector<float> stereo_;
  int link_ = -1;
};

}  // namespace

std::shared_ptr<SoundSamples> decodeOggVorbis(const Bytes& bytes) {
  auto samples = std::make_shared<SoundSamples>(maximumFrames);
  auto stream = std::make_unique<VorbisStream>(bytes, samples);
  if (!stream->opened()) return nullptr;
  // The first frames here, so that a stream without any gives none at once;
  // the rest in the background.
  while (!samples->hasFrames() && stream->decodeSome(1)) {
  }
  if (!samples->hasFrames()) return nullptr;
  if (!samples->complete()) DecodeWorker::shared().add(std::move(stream));
  return samples;
}

}  // namespace platform
