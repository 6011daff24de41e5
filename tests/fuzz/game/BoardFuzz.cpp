// Any settings-board layout (data/settingBord.dat and
// data/settingBord_image.dat get the same text): the boards' reading of
// settings, options and spots, the cursor drawn at each current option, and
// a click on every spot, which reports its option to Main.Setting, on the
// title screen where every setting applies. The game plays or stops with an
// Error; it never crashes, hangs or grows without bound.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/Error.hpp"

#include "FuzzGame.hpp"
#include "SettingBorad.hpp"

namespace {

void clickEverySpot(SettingBorad& board) {
  for (int i = 0; i < board.numChildren(); ++i) {
    auto spot = std::dynamic_pointer_cast<platform::SimpleButton>(board.getChildAt(i));
    fuzzgame::Game::press(spot.get(), platform::MouseEvent::CLICK);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& game = fuzzgame::Game::get();
  const std::string_view layout(reinterpret_cast<const char*>(data), size);
  game.write("data/settingBord.dat", layout);
  game.write("data/settingBord_image.dat", layout);
  try {
    Main& main = game.start();
    game.play(main, 2);  // the opening, then the title
    game.rightClick();
    if (main.mySettingBorad) clickEverySpot(*main.mySettingBorad);
    if (main.mySettingBorad_image) clickEverySpot(*main.mySettingBorad_image);
  } catch (const platform::Error&) {
  }
  game.stop();
  return 0;
}
