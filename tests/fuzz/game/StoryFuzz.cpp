// Any story file (data/all.dat) read through the game: the records and the
// story order taken from it, the pages of each event, the commands among
// them and the questions after each event, played with clicks and answers
// until the story ends. The game plays or stops with an Error (a story that
// loops, a picture it names that cannot be read); it never crashes, hangs or
// grows without bound.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Error.hpp"

#include "FuzzGame.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& game = fuzzgame::Game::get();
  game.write("data/all.dat", std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    Main& main = game.start();
    game.play(main, 150);
  } catch (const platform::Error&) {
  }
  game.stop();
  return 0;
}
