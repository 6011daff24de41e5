// Settings boards: spots made from the layout file, cursors stamped on the
// panel for the current values, and clicks stored and reported to Main.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/assets/Assets.hpp"
#include "platform/core/Bytes.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "platform/display/SimpleButton.hpp"
#include "platform/events/MouseEvent.hpp"

#include "Main.hpp"
#include "SettingBorad.hpp"
#include "tests/game/TestFolder.hpp"
#include "tests/support/TraceLines.hpp"

namespace {

namespace fs = std::filesystem;
using platform::String;

constexpr uint32_t panelColor = 0xFF2040A0;
constexpr uint32_t cursorColor = 0xFFFF0000;
constexpr int panelWidth = 120;
constexpr int panelHeight = 80;

// A working folder with the board's three files; the layout is read through
// the "default" library, the pictures straight from their files.
class SettingBoradTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = fs::current_path();
    folder = fs::temp_directory_path() / ("zarvo-board-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder / "data");
    fs::current_path(folder);
    platform::Assets::reset();
    library = std::make_shared<platform::AssetLibrary>();
    platform::Assets::registerLibrary(u"default", library);
    main = std::make_shared<Main>();
  }

  void TearDown() override {
    main.reset();
    platform::Assets::reset();
    fs::current_path(previous);
    testfolder::remove(folder);
  }

  // Writes the board's layout and pictures. The cursor is 4 x 4 with a
  // transparent top-left pixel, so the panel must show through there.
  void writeBoard(const std::string& boardName, const std::string& layout) {
    const std::string layoutPath = "data/settingBord" + boardName + ".dat";
    std::ofstream(layoutPath) << layout;
    platform::AssetLibrary::Entry entry;
    entry.path = platform::fromUtf8(layoutPath);
    entry.type = u"TEXT";
    library->setEntry(platform::fromUtf8(layoutPath), entry);

    platform::BitmapData panel(panelWidth, panelHeight, true, panelColor);
    writePicture("data/settingBord" + boardName + ".png", panel);
    platform::BitmapData cursor(4, 4, true, cursorColor);
    cursor.setPixel32(0, 0, 0x00000000);
    writePicture("data/settingChoice" + boardName + ".png", cursor);
  }

  static void writePicture(const std::string& path, const platform::BitmapData& picture) {
    const platform::Bytes png = picture.encodePng();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  }

  // The shown board's pixel at (x, y) of the panel.
  uint32_t shownPixel(const SettingBorad& board, int x, int y) const {
    return board.SettingBorad_bitmap->bitmapData()->getPixel32(x, y);
  }

  static platform::SimpleButton* spot(SettingBorad& board, const String& name) {
    return dynamic_cast<platform::SimpleButton*>(board.getChildByName(name).get());
  }

  static void click(platform::SimpleButton* button) {
    button->dispatchEvent(platform::MouseEvent(platform::MouseEvent::CLICK));
  }

  fs::path previous, folder;
  std::shared_ptr<platform::AssetLibrary> library;
  std::shared_ptr<Main> main;
};

const std::string soundLayout = R"({
  "sound": {"0": {"x": 10, "y": 20}, "2": {"x": 40, "y": 20, "width": 30, "height": 12}, "4": {"x": 70, "y": 20}},
  "textSpeed": {"3": {"x": 10, "y": 50}, "5": {"x": 40, "y": 50}}
})";

TEST_F(SettingBoradTest, SpotsAreNamedPlacedAndSizedFromTheLayout) {
  writeBoard("", soundLayout);
  SettingBorad board(main.get(), std::nullopt, 10, 20);

  EXPECT_EQ(board.MY_ID, u"SettingBorad[]");
  ASSERT_EQ(board.numChildren(), 6);
  EXPECT_EQ(board.getChildAt(0).get(), board.SettingBorad_bitmap.get());
  EXPECT_EQ(board.SettingBorad_bitmap->x(), 10);
  EXPECT_EQ(board.SettingBorad_bitmap->y(), 20);

  struct Case {
    String name;
    double x, y;
    int width, height;
  };
  const Case cases[] = {
      {u"sound_0", 20, 40, 18, 10},  // default size 18 x 10, offsets added
      {u"sound_2", 50, 40, 30, 12},     {u"sound_4", 80, 40, 18, 10},
      {u"textSpeed_3", 20, 70, 18, 10}, {u"textSpeed_5", 50, 70, 18, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::toUtf8(c.name));
    auto* button = spot(board, c.name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->x(), c.x);
    EXPECT_EQ(button->y(), c.y);
    auto* hit = dynamic_cast<platform::Bitmap*>(button->hitTestState().get());
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->bitmapData()->width(), c.width);
    EXPECT_EQ(hit->bitmapData()->height(), c.height);
    EXPECT_EQ(hit->bitmapData()->getPixel32(0, 0), 0xFF000000u);
    auto* up = dynamic_cast<platform::Bitmap*>(button->upState().get());
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->bitmapData()->getPixel32(0, 0) >> 24, 0u);  // invisible until hovered
    auto* over = dynamic_cast<platform::Bitmap*>(button->overState().get());
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->bitmapData()->getPixel32(1, 1), 0xCCFFFFCCu);
    auto* down = dynamic_cast<platform::Bitmap*>(button->downState().get());
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->bitmapData()->getPixel32(1, 1), 0xCCFFCCFFu);
  }
}

TEST_F(SettingBoradTest, CursorsMarkTheStartingValuesAndLetThePanelShowThrough) {
  writeBoard("", soundLayout);
  tracelines::TraceCapture capture;
  SettingBorad board(main.get());
  const std::string traces = capture.text();

  // "sound" starts at 4 and "textSpeed" at 3: their cursors are on those spots.
  EXPECT_EQ(shownPixel(board, 71, 21), cursorColor);
  EXPECT_EQ(shownPixel(board, 11, 51), cursorColor);
  EXPECT_EQ(shownPixel(board, 70, 20), panelColor);  // the cursor's transparent pixel
  EXPECT_EQ(shownPixel(board, 41, 21), panelColor);
  EXPECT_NE(traces.find("sound:4:(x=70, y=20)"), std::string::npos) << traces;
  EXPECT_NE(traces.find("textSpeed:3:(x=10, y=50)"), std::string::npos) << traces;
  // The clean panel is never drawn on.
  EXPECT_EQ(board.SettingBorad_bitmapData->getPixel32(71, 21), panelColor);
}

TEST_F(SettingBoradTest, AClickStoresRedrawsAndReportsTheChoice) {
  writeBoard("", soundLayout);
  SettingBorad board(main.get());

  const std::string traces = tracelines::textOf([&] { click(spot(board, u"sound_2")); });

  EXPECT_EQ(board.AllSetting.at(u"sound"), 2);
  EXPECT_EQ(shownPixel(board, 41, 21), cursorColor);  // moved to spot 2
  EXPECT_EQ(shownPixel(board, 71, 21), panelColor);   // and gone from spot 4
  EXPECT_EQ(shownPixel(board, 11, 51), cursorColor);  // the other key's cursor stays
  const size_t name = traces.find("sound_2");
  const size_t pieces = traces.find("name:[sound,2]");
  const size_t redraw = traces.find("sound:2:(x=40, y=20)");
  const size_t report = traces.find("[Setting]sound,2");
  ASSERT_NE(name, std::string::npos) << traces;
  ASSERT_NE(pieces, std::string::npos) << traces;
  ASSERT_NE(redraw, std::string::npos) << traces;
  ASSERT_NE(report, std::string::npos) << traces;
  EXPECT_LT(name, pieces);
  EXPECT_LT(pieces, redraw);
  EXPECT_LT(redraw, report);
}

TEST_F(SettingBoradTest, OddLayoutsFallBackAsTheBoardReadsThem) {
  // "speed_fast" holds a "_" in its key, "vol" has an option "03" and a spot
  // whose width holds no digits; "other" is a key the board has no value for.
  writeBoard("_image", R"({
    "e": {"0": {"x": 4, "y": 4}, "1": {"x": 30, "y": "8px"}},
    "vol": {"03": {"x": 60, "y": 60, "width": "wide"}},
    "other": {"1": {"x": 90, "y": 60}},
    "speed_fast": {"1": {"x": 90, "y": 30}}
  })");
  tracelines::TraceCapture capture;
  SettingBorad board(main.get(), u"_image");
  const std::string traces = capture.text();

  EXPECT_EQ(board.MY_ID, u"SettingBorad[_image]");
  auto* wide = dynamic_cast<platform::Bitmap*>(spot(board, u"vol_03")->hitTestState().get());
  EXPECT_EQ(wide->bitmapData()->width(), 0);  // no digits: never clickable
  EXPECT_EQ(spot(board, u"e_1")->y(), 8);     // "8px" reads 8
  // Keys without a value and values without an option stamp at (0, 0).
  EXPECT_NE(traces.find("other:null:(x=0, y=0)"), std::string::npos) << traces;
  EXPECT_NE(traces.find("vol:null:(x=0, y=0)"), std::string::npos) << traces;
  EXPECT_EQ(shownPixel(board, 1, 1), cursorColor);

  struct Case {
    String spotName;
    String storedKey;
    int storedValue;
  };
  const Case cases[] = {
      {u"vol_03", u"vol", 3},          // stored as 3, but no option "3" to mark
      {u"speed_fast_1", u"speed", 0},  // split at every "_": "fast" is no integer
      {u"e_1", u"e", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::toUtf8(c.spotName));
    click(spot(board, c.spotName));
    EXPECT_EQ(board.AllSetting.at(c.storedKey), c.storedValue);
  }
  EXPECT_EQ(board.AllSetting.count(u"speed_fast"), 0u);
  const std::string redraw = tracelines::textOf([&] { board.settingShow(); });
  EXPECT_NE(redraw.find("vol:3:(x=0, y=0)"), std::string::npos) << redraw;
  EXPECT_NE(redraw.find("e:1:(x=30, y=8)"), std::string::npos) << redraw;
}

TEST_F(SettingBoradTest, BoardsKeepTheirOwnValues) {
  writeBoard("", soundLayout);
  SettingBorad first(main.get());
  SettingBorad second(main.get(), u"");
  EXPECT_EQ(second.MY_ID, first.MY_ID);  // the empty name reads the same files

  click(spot(first, u"sound_0"));
  EXPECT_EQ(first.AllSetting.at(u"sound"), 0);
  EXPECT_EQ(second.AllSetting.at(u"sound"), 4);
  EXPECT_EQ(shownPixel(second, 71, 21), cursorColor);
  EXPECT_EQ(shownPixel(first, 11, 21), cursorColor);
}

}  // namespace
