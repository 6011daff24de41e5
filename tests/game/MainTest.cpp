// Main without the start-up: its initial fields, its paths and the settings
// that need no scene objects. The start-up and the scenes are played end to
// end in tests/e2e.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "platform/core/PassQueue.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "platform/pixels/DecodedPictures.hpp"

#include "Main.hpp"
#include "STAGE_F.hpp"
#include "SaveAndLoad.hpp"
#include "TestFolder.hpp"
#include "SePlayer.hpp"
#include "SongPlayer.hpp"

namespace {

// A Main built by its default constructor, with no start-up run, must hold these fields and paths.
TEST(MainTest, StartsWithTheGivenFieldsAndPaths) {
  Main main;
  EXPECT_EQ(main.loadingLibraryList_c, 0);
  EXPECT_EQ(main.loadingLibraryList,
            (std::vector<platform::String>{u"GameStage", u"QuestButton", u"Bar", u"Bar_back"}));
  EXPECT_FALSE(main.stageF.has_value());
  EXPECT_EQ(main.basic_width, 300);
  EXPECT_EQ(main.basic_height, 300);
  EXPECT_EQ(main.image_exp, u".pdat");
  EXPECT_EQ(main.getDataDir(), u"data/");
  EXPECT_EQ(Main::image_dir, u"data/img/");
  EXPECT_EQ(Main::sound_dir, u"data/audio/");
  EXPECT_EQ(main.getImageDir(), u"data/img/0/");
  // The image folder follows image_choice on each call: with the choice at 2 it becomes
  // data/img/2/.
  main.image_choice = 2;
  EXPECT_EQ(main.getImageDir(), u"data/img/2/");
  // Both players exist as soon as Main is built, so Setting can reach them without any scene.
  ASSERT_TRUE(main.mySound);
  ASSERT_TRUE(main.mySe);
}

TEST(MainTest, TheSoundSettingSetsBothPlayersToTheStep) {
  Main main;
  // The sound setting at step 2 must put the same volume, 0.5, on both the music player and the
  // sound-effect player.
  main.Setting(u"sound", 2);
  EXPECT_DOUBLE_EQ(main.mySound->_volume, 0.5);
  EXPECT_DOUBLE_EQ(main.mySe->_volume, 0.5);
}

TEST(MainTest, APictureSetOutsideTheOpeningAndTitleChangesNothing) {
  Main main;
  // In each scene but the opening and the title, a request for picture set 1 must leave
  // image_choice at 0.
  for (auto scene : {STAGE_F::LOADING, STAGE_F::LOADING_OK, STAGE_F::EVENT, STAGE_F::ENDING, STAGE_F::END}) {
    main.stageF = scene;
    main.Setting(u"e", 1);
    EXPECT_EQ(main.image_choice, 0) << platform::toUtf8(STAGE_F_name(scene));
  }
  main.stageF = STAGE_F::TITLE;
  main.Setting(u"e", 0);  // the current set: nothing to do
  EXPECT_EQ(main.image_choice, 0);
}

TEST(MainTest, TheBoardsPicturesAreDecodedAheadOffTheGamesThread) {
  // init builds the settings boards in one pass: their pictures must be
  // decoded by then, on the picture thread, not in that pass.
  namespace fs = std::filesystem;
  // The folder name joins a random number and the process id, so parallel or repeated runs never
  // share it.
  const fs::path previous = fs::current_path();
  const fs::path folder = fs::temp_directory_path() / ("zarvo-main-ahead-" + std::to_string(std::random_device{}()) +
                                                       "-" + std::to_string(::getpid()));
  fs::create_directories(folder / "data");
  // The working folder is switched so that the relative data/ paths resolve inside the temporary
  // folder.
  fs::current_path(folder);
  const platform::Bytes png = platform::BitmapData(36, 19, true, 0xFF336699).encodePng();
  std::ofstream(folder / "data/settingBord.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  // Both queues are emptied so that nothing from an earlier test is delivered or found decoded.
  platform::PassQueue::clear();
  platform::DecodedPictures::clear();

  Main main;
  // The ahead decode is queued and then handed out by one pass of the queue, which starts the work
  // on the picture thread.
  main.decodeStartPicturesAhead();
  platform::PassQueue::beginPass();
  platform::PassQueue::deliver();
  // Waits at most 30 seconds for the picture thread to finish; a timeout fails the test here.
  ASSERT_TRUE(platform::DecodedPictures::waitUntilIdle(std::chrono::steady_clock::now() + std::chrono::seconds(30)));
  std::atomic<int> onGamesThread = 0;
  const std::thread::id game = std::this_thread::get_id();
  // The decoder is replaced only after the wait, so any decode that still happens in getImage runs
  // here and is counted if it is on the game's thread.
  platform::DecodedPictures::setDecoder([&](const platform::Bytes&) -> std::shared_ptr<platform::BitmapData> {
    if (std::this_thread::get_id() == game) ++onGamesThread;
    return std::make_shared<platform::BitmapData>(36, 19, true, 0xFF336699);
  });
  // getImage must find the picture already decoded, and the colour read back must be the file's.
  const auto picture = SaveAndLoad::getImage(u"data/settingBord.png");
  EXPECT_EQ(onGamesThread, 0);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->getPixel32(3, 3), 0xFF336699u);

  // The decoder, the queue and the working folder are all restored so the tests that follow start
  // clean.
  platform::DecodedPictures::setDecoder(nullptr);
  platform::PassQueue::clear();
  fs::current_path(previous);
  testfolder::remove(folder);
}

TEST(MainTest, ScenesAreTracedByTheirNames) {
  const std::pair<STAGE_F, const char16_t*> names[] = {
      {STAGE_F::LOADING, u"LOADING"}, {STAGE_F::LOADING_OK, u"LOADING_OK"}, {STAGE_F::OPENING, u"OPENING"},
      {STAGE_F::TITLE, u"TITLE"},     {STAGE_F::EVENT, u"EVENT"},           {STAGE_F::ENDING, u"ENDING"},
      {STAGE_F::END, u"END"}};
  // Each of the seven scenes must trace as its own identifier.
  for (const auto& [scene, name] : names) EXPECT_EQ(STAGE_F_name(scene), name);
}

}  // namespace
