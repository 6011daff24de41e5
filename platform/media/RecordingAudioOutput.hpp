#pragma once
// The silent output that also writes its mix to a WAV file (16-bit PCM stereo,
// 44100 Hz). The header is brought up to date after every pass, so the file
// is whole even when the program ends abruptly.

#include <cstdio>
#include <string>

#include "platform/media/SilentAudioOutput.hpp"

namespace platform {

class RecordingAudioOutput : public SilentAudioOutput {
 public:
  // Raises Error when the file cannot be written.
  explicit RecordingAudioOutput(const std::string& path);
  ~RecordingAudioOutput() override;
  RecordingAudioOutput(const RecordingAudioOutput&) = delete;
  RecordingAudioOutput& operator=(const RecordingAudioOutput&) = delete;

  void advance(double milliseconds) override;

 private:
  void take(const std::int16_t* interleaved, std::size_t frames) override;
  void writeHeader();

  std::string path_;
  std::FILE* file_ = nullptr;
  std::uint32_t dataBytes_ = 0;
};

}  // namespace platform
