/*
 * Encodes interleaved float samples as an Ogg Vorbis byte stream held in memory, and builds a
 * short stereo test tone on top of that encoder. encodeOggVorbis sets up libvorbis in VBR mode,
 * writes the three Vorbis header packets to their own pages, then feeds audio in chunks and
 * appends every finished Ogg page to the output. toneOgg only synthesizes samples and hands them
 * to encodeOggVorbis.
 */
#include "tools/content/Ogg.hpp"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include <vorbis/vorbisenc.h>

namespace content {

namespace {

// An Ogg page is two separate buffers, so the file bytes are its header followed by its body.
void appendPage(Bytes& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

Bytes encodeOggVorbis(const std::vector<float>& interleaved, int channels, int sampleRate, float quality) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, sampleRate, quality) != 0) {
    vorbis_info_clear(&info);
    throw std::runtime_error("vorbis_encode_init_vbr failed");
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "zarvo-content");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x5A52);  // fixed serial: reproducible files

  Bytes out;
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

  // Samples are interleaved by frame: in stereo, frame 10's right channel sits at index 10 * 2 + 1
  // = 21.
  const long frames = static_cast<long>(interleaved.size() / channels);
  const long chunk = 4096;
  bool done = false;
  long position = 0;
  while (!done) {
    const long count = std::min(chunk, frames - position);
    // Once every frame is fed, a write of zero frames tells libvorbis the stream has ended, so the
    // drain below also yields the last packets.
    if (count <= 0) {
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      for (long i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = interleaved[(position + i) * channels + c];
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
      position += count;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          appendPage(out, page);
          if (ogg_page_eos(&page)) done = true;
        }
      }
    }
    // After the end is signalled, pages that pageout held back are flushed, so the loop still ends
    // when no page carried the end-of-stream flag. For empty input this is the first and only
    // pass.
    if (count <= 0 && !done) {
      while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);
      done = true;
    }
  }
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

Bytes toneOgg(double seconds, double frequency, int sampleRate) {
  // The frame count is cut to an integer: 0.5 s at 22050 Hz gives 11025 frames.
  const long frames = static_cast<long>(seconds * sampleRate);
  std::vector<float> samples(static_cast<std::size_t>(frames) * 2);
  for (long i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    // The gain rises from 0 to 1 over the first 1/50 s and falls over the last 1/50 s, so the tone
    // starts and stops without a click. At t = 0.01 s the envelope is 0.5. The peak is 0.3, and
    // both channels get the same sample.
    const double envelope = std::min(1.0, std::min(t, seconds - t) * 50.0);
    const float v = static_cast<float>(0.3 * envelope * std::sin(2 * M_PI * frequency * t));
    samples[i * 2] = v;
    samples[i * 2 + 1] = v;
  }
  return encodeOggVorbis(samples, 2, sampleRate);
}

}  // namespace content
