/*
 * Builds Ogg Vorbis bytes in memory from float samples, so decoder tests need no files on disk.
 * sineTone synthesizes interleaved samples. encodeOggVorbis feeds them through libvorbisenc's
 * analysis and bitrate steps, then through Ogg paging, and concatenates every page it gets.
 * oggTone chains the two, with stereo, 44100 Hz, amplitude 0.5 and 440 Hz as defaults.
 */
#pragma once
// Test sounds: synthesized samples encoded as Ogg Vorbis with libvorbisenc,
// so the decoder sees real files without any fixture on disk.

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/core/Bytes.hpp"

namespace testsound {

// Samples interleaved by channel, in -1..1.
inline platform::Bytes encodeOggVorbis(const std::vector<float>& interleaved, int channels, long rate,
                                       float quality = 0.5f) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) throw std::runtime_error("vorbisenc refused");
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // Serial number 1 for the only logical stream in the file.
  ogg_stream_init(&stream, 1);

  platform::Bytes out;
  ogg_page page;
  auto append = [&](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };

  ogg_packet header, commentHeader, codeHeader;
  // Vorbis needs its identification, comment and codebook headers first, so they are packed in and
  // flushed onto pages of their own before any audio.
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  while (ogg_stream_flush(&stream, &page) != 0) append(page);

  // Only whole frames are counted, so a trailing partial frame of interleaved samples is dropped.
  const long frames = static_cast<long>(interleaved.size() / channels);
  long done = 0;
  bool ended = false;
  while (!ended) {
    // Up to 1024 frames per step. For example, 2500 frames go in as 1024, 1024 and 452, and then a
    // zero-length write marks the end.
    const long count = std::min<long>(1024, frames - done);
    if (count > 0) {
      // The analysis buffer holds one array per channel, so the interleaved input is spread across
      // them.
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      for (long i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = interleaved[(done + i) * channels + c];
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
      done += count;
    } else {
      vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
    }
    // Drains every block that is ready and turns each into packets and pages. The outer loop stops
    // once the page carrying end-of-stream has been appended.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          append(page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
  }

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

// A sine tone on every channel (or only on the channels marked in mask).
inline std::vector<float> sineTone(double seconds, double frequency, float amplitude, int channels, long rate,
                                   unsigned mask = ~0u) {
  // Seconds are rounded to whole frames: 0.5 s at 44100 Hz gives 22050 frames. Bit c of mask keeps
  // channel c; the other channels are silent.
  const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
  std::vector<float> samples(frames * channels);
  for (std::size_t i = 0; i < frames; ++i) {
    const float value = amplitude * static_cast<float>(std::sin(2 * M_PI * frequency * i / rate));
    for (int c = 0; c < channels; ++c) samples[i * channels + c] = (mask >> c & 1) ? value : 0.0f;
  }
  return samples;
}

// An encoded tone, ready to hand to a decoder.
inline platform::Bytes oggTone(double seconds, int channels = 2, long rate = 44100, float amplitude = 0.5f,
                               double frequency = 440) {
  return encodeOggVorbis(sineTone(seconds, frequency, amplitude, channels, rate), channels, rate);
}

}  // namespace testsound
