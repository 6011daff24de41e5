// Main without the start-up: its initial fields, its paths and the settings
// that need no scene objects. The start-up and the scenes are played end to
// end in tests/e2e.

#include <gtest/gtest.h>

#include "Main.hpp"
#include "STAGE_F.hpp"
#include "SePlayer.hpp"
#include "SongPlayer.hpp"

namespace {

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
  main.image_choice = 2;
  EXPECT_EQ(main.getImageDir(), u"data/img/2/");
  ASSERT_TRUE(main.mySound);
  ASSERT_TRUE(main.mySe);
}

TEST(MainTest, TheSoundSettingSetsBothPlayersToTheStep) {
  Main main;
  main.Setting(u"sound", 2);
  EXPECT_DOUBLE_EQ(main.mySound->_volume, 0.5);
  EXPECT_DOUBLE_EQ(main.mySe->_volume, 0.5);
}

TEST(MainTest, APictureSetOutsideTheOpeningAndTitleChangesNothing) {
  Main main;
  for (auto scene : {STAGE_F::LOADING, STAGE_F::LOADING_OK, STAGE_F::EVENT, STAGE_F::ENDING, STAGE_F::END}) {
    main.stageF = scene;
    main.Setting(u"e", 1);
    EXPECT_EQ(main.image_choice, 0) << platform::toUtf8(STAGE_F_name(scene));
  }
  main.stageF = STAGE_F::TITLE;
  main.Setting(u"e", 0);  // the current set: nothing to do
  EXPECT_EQ(main.image_choice, 0);
}

TEST(MainTest, ScenesAreTracedByTheirNames) {
  const std::pair<STAGE_F, const char16_t*> names[] = {
      {STAGE_F::LOADING, u"LOADING"}, {STAGE_F::LOADING_OK, u"LOADING_OK"}, {STAGE_F::OPENING, u"OPENING"},
      {STAGE_F::TITLE, u"TITLE"},     {STAGE_F::EVENT, u"EVENT"},           {STAGE_F::ENDING, u"ENDING"},
      {STAGE_F::END, u"END"}};
  for (const auto& [scene, name] : names) EXPECT_EQ(STAGE_F_name(scene), name);
}

}  // namespace
