#pragma once
// The scenario engine: it reads the story file, types its pages over the
// event picture, runs the page commands and asks the timed questions.
//
// The story file is "&"-separated records of key "=" value. The constructor
// keeps every record by key (allEventStr; a record without "=" has no value)
// and the event ids in file order (allEventID, the story order): every key
// but "qst" and the keys that hold "_qst", "_img", "_bad", "_good" or "_ok"
// after their first character. An event's text is its pages, parted by a
// blank line; a page that begins with ">" is a command. These reading rules
// are StoryText's, which the content builder checks an author's story by.
//
// Reading (all on the display thread):
//   start      the background "back", the first event, the stage button ours
//              unless the first event's pages already hid it (a question,
//              a cross-fade or an ending before any text page)
//   click      while a page is typed, shows it whole; otherwise reads on
//   ReadLine   types the next text page one UTF-16 unit per typewriter tick,
//              or runs the command page; no page left asks the question
//   commands   ">bgm..." (music, then the next page at once), ">event",
//              ">jdg" (score 60 or more: "goodend", else "badend"),
//              ">kazari:stop", ">kazari:start", ">move:a:b" (cross-fade, the
//              button hidden until Main calls reStart), ">end", ">badend"
//   question   the bar and the panel run with the stage button hidden; the
//              answer (or "無" at the time-out) scores against the event's
//              tiers and its reaction pages, then ">event", are read at once
//
// MyEvent listens to "mouseUp" on Main's StageButton from start to the end
// of the story, except while a question is asked or a cross-fade runs.
//
// Where an absent value is joined into a text it reads "null": an absent
// event id looks its records up as "null_img", "null_ok" and so on, and a
// missing reaction text is read as the page "null".

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/String.hpp"
#include "platform/core/Value.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/events/TimerEvent.hpp"
#include "platform/text/TextField.hpp"
#include "platform/time/Timer.hpp"

class Main;
class MyImage;
class MyBar;
class MyQuestion;

class MyEvent : public platform::Sprite {
 public:
  // The information file's optional layout values come unconverted (absent,
  // or a JSON null, takes the default): kazari_x, kazari_y (0, 0), qst_max
  // (3, cut to an integer), qst_x, qst_y (10, 10), qst_text_size (24), bar_x,
  // bar_y (0, 20); positions read as numbers, a JSON text by its decimal
  // reading. text_color and qst_text_color are taken and not used: the page
  // text and the answer labels are drawn in 0xFF4D4D4D.
  MyEvent(Main* owner, const std::optional<platform::String>& story, int basic_width, int basic_height, int image_x,
          int image_y, int image_width, int image_height, int text_size, uint32_t text_color, int text_x, int text_y,
          int text_width, int text_height, const std::optional<platform::Value>& kazari_x = std::nullopt,
          const std::optional<platform::Value>& kazari_y = std::nullopt,
          const std::optional<platform::Value>& qst_max = std::nullopt,
          const std::optional<platform::Value>& qst_x = std::nullopt,
          const std::optional<platform::Value>& qst_y = std::nullopt,
          const std::optional<platform::String>& qst_type = std::nullopt,
          const std::optional<platform::Value>& qst_text_size = std::nullopt,
          std::optional<uint32_t> qst_text_color = std::nullopt,
          const std::optional<platform::Value>& bar_x = std::nullopt,
          const std::optional<platform::Value>& bar_y = std::nullopt);
  ~MyEvent() override;

  // Fields, in declaration order.
  Main* myMain = nullptr;
  // Every record by key; a record without "=" has no value.
  std::map<platform::String, std::optional<platform::String>> allEventStr;
  // The story order.
  std::vector<platform::String> allEventID;
  // The pages being read (none before the first event).
  std::vector<platform::String> allNowLine;
  std::shared_ptr<platform::TextField> myTextF;
  std::shared_ptr<MyImage> myImage;
  std::shared_ptr<platform::Bitmap> myBackImage;
  std::shared_ptr<MyBar> myBar;
  bool myQuestF = false;
  std::shared_ptr<MyQuestion> myQuest;
  platform::Timer myTimer{30, 0};
  int allEventID_I = 0;
  int love = 0;
  platform::String nowLine;
  int lineI = 0;
  int lineCount = 0;
  int textI = 0;
  bool showF = false;
  // Absent once the story order has been read past its end.
  std::optional<platform::String> nowEventID = platform::String();

  // Reading, driven by Main and by the stage button.
  void init();
  void StageButton_show();
  void StageButton_hide();
  void start();
  void reStart();
  void stop();
  void end();
  void click(platform::MouseEvent& event);

  // The empty id reads the next event in story order.
  void ReadEvent(const platform::String& id = platform::String());
  void ReadEvent_start(const std::optional<platform::String>& text);
  void ReadLine();
  void updateAnimation(platform::TimerEvent& event);
  void timerStop();
  // The typewriter delay in milliseconds.
  void setTimerDelay(int ms);

  // The timed question.
  void QuestionStart();
  void QuestionClick(const platform::String& answer);
  void QuestionFin_inbar();

  static inline const platform::String MY_ID = u"MyEvent";
  static inline const platform::String ID_GameStage = u"GameStage";
  static inline const platform::String ID_QuestButton = u"QuestButton";
  static inline const platform::String ID_Bar = u"Bar";
  static inline const platform::String ID_Bar_back = u"Bar_back";
  static inline const platform::String ID_BAD_SE = u"badse";
  static inline const platform::String ID_GOOD_SE = u"goodse";

 private:
  // The records of the story text into allEventStr and allEventID.
  void readStory(const std::optional<platform::String>& story);
  // The record's value, or absent when there is no such record or it has
  // no value.
  std::optional<platform::String> record(const platform::String& key) const;
  bool hasRecord(const platform::String& key) const { return allEventStr.count(key) != 0; }
  // The pages from lineI on, until one waits (ReadLine runs it).
  void readPages();

  // Whether StageButton_hide ran since start began its reading.
  bool hidButton_ = false;
  bool reading_ = false;
  bool readAgain_ = false;
  int eventsReadInThisRun_ = 0;
};
