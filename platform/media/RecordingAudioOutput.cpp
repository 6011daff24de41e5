/*
 * Writes the mix as a 16-bit stereo PCM WAV file. The constructor opens the file and writes a
 * header for zero data bytes. Each advance() mixes through the silent output's mixFor(), which
 * hands every block to take() to append as little-endian samples, and then rewrites the 44-byte
 * header with the new byte count. The destructor rewrites the header once more before closing.
 */
#include "platform/media/RecordingAudioOutput.hpp"

#include <array>
#include <cstdint>
#include <limits>

#include "platform/core/Error.hpp"
#include "platform/media/SoundSamples.hpp"

namespace platform {

namespace {

constexpr std::uint32_t headerBytes = 44;
// Four bytes per frame: two channels of two bytes each.
constexpr std::uint32_t frameBytes = SoundSamples::channels * sizeof(std::int16_t);

void putLittle(std::uint8_t* at, std::uint32_t value, int bytes) {
  // Least significant byte first, as WAV wants; for example 0x1234 in 2 bytes is written as 0x34
  // then 0x12.
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

RecordingAudioOutput::RecordingAudioOutput(const std::string& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) throw Error("Cannot write the sound recording " + path);
  writeHeader();
}

RecordingAudioOutput::~RecordingAudioOutput() {
  if (file_) {
    writeHeader();
    std::fclose(file_);
  }
}

void RecordingAudioOutput::advance(double milliseconds) {
  mixFor(milliseconds);
  writeHeader();
}

void RecordingAudioOutput::take(const std::int16_t* interleaved, std::size_t frames) {
  // A WAV file counts its bytes in 32 bits; past that the recording stops growing.
  const std::uint32_t room = std::numeric_limits<std::uint32_t>::max() - headerBytes - dataBytes_;
  // The frame count is cut to the whole frames that still fit, so dataBytes_ never wraps; the rest
  // of this call's mix is dropped.
  if (frames * frameBytes > room) frames = room / frameBytes;
  std::array<std::uint8_t, 4096 * frameBytes> bytes;
  std::size_t done = 0;
  while (done < frames) {
    const std::size_t count = std::min<std::size_t>(frames - done, bytes.size() / frameBytes);
    for (std::size_t i = 0; i < count * SoundSamples::channels; ++i)
      putLittle(&bytes[2 * i], static_cast<std::uint16_t>(interleaved[done * SoundSamples::channels + i]), 2);
    std::fwrite(bytes.data(), 1, count * frameBytes, file_);
    done += count;
  }
  dataBytes_ += static_cast<std::uint32_t>(frames * frameBytes);
}

void RecordingAudioOutput::writeHeader() {
  std::array<std::uint8_t, headerBytes> header{};
  auto tag = [&](int at, const char* text) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<std::uint8_t>(text[i]);
  };
  tag(0, "RIFF");
  putLittle(&header[4], headerBytes - 8 + dataBytes_, 4);
  tag(8, "WAVE");
  tag(12, "fmt ");
  putLittle(&header[16], 16, 4);  // size of the format block
  putLittle(&header[20], 1, 2);   // PCM
  putLittle(&header[22], SoundSamples::channels, 2);
  putLittle(&header[24], SoundSamples::sampleRate, 4);
  putLittle(&header[28], SoundSamples::sampleRate * frameBytes, 4);
  putLittle(&header[32], frameBytes, 2);
  putLittle(&header[34], 16, 2);  // bits per sample
  tag(36, "data");
  putLittle(&header[40], dataBytes_, 4);
  // Seeking back to the end afterwards lets the next take() append after the data already written,
  // and the flush puts the new header on disk.
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(header.data(), 1, header.size(), file_);
  std::fseek(file_, 0, SEEK_END);
  std::fflush(file_);
}

}  // namespace platform
