// Any information file (data/zarvo.dat) as the start-up reads it: Main's
// check of the required keys and of the stage size, then init's conversions
// of every layout key into the scene objects, and a few clicks into the
// story that lay those objects out. The game ends on the key check, plays,
// or stops with an Error; it never crashes, hangs or grows without bound.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Error.hpp"

#include "FuzzGame.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& game = fuzzgame::Game::get();
  game.write("data/zarvo.dat", std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    Main& main = game.start();
    game.play(main, 12);
  } catch (const platform::Error&) {
  }
  game.stop();
  return 0;
}
