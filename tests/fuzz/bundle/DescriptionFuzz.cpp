// Any text read as a clip description, and every clip built from it, ends in
// clips or an Error: no crash, no endless recursion, no unbounded growth.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/bundle/AnimateLibrary.hpp"
#include "platform/bundle/ClipBuilder.hpp"
#include "platform/bundle/ClipDescription.hpp"
#include "platform/core/Error.hpp"
#include "platform/pixels/BitmapData.hpp"

namespace {

void exercise(platform::MovieClip& clip, platform::BitmapData& canvas) {
  clip.gotoAndStop(clip.totalFrames());
  clip.gotoAndPlay(1);
  clip.advanceClipsInTree(1000.0 / 30);
  clip.advanceClipsInTree(1e12);
  canvas.draw(clip);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform;
  const String text = fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    const ClipDescription description = ClipDescription::parse(text);
    AnimateLibrary library({u"clips.json"});
    BitmapData canvas(32, 32, true, 0);
    std::size_t built = 0;
    for (const auto& [id, symbol] : description.symbols) {
      const auto* sprite = std::get_if<SpriteSymbol>(symbol.get());
      if (!sprite || ++built > 8) continue;
      try {
        const auto clip = ClipBuilder(library, description).buildClip(*sprite);
        exercise(*clip, canvas);
      } catch (const Error&) {
      }
    }
  } catch (const Error&) {
  }
  return 0;
}
