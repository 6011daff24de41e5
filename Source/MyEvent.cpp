#include "MyEvent.hpp"

#include "platform/assets/Assets.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/Trace.hpp"
#include "platform/core/WorkingFolderPath.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/SimpleButton.hpp"

#include "Main.hpp"
#include "MyBar.hpp"
#include "MyEtc.hpp"
#include "MyImage.hpp"
#include "MyKazari.hpp"
#include "MyQuestion.hpp"
#include "SaveAndLoad.hpp"
#include "StoryText.hpp"

using platform::String;

namespace {

// An absent text joins as "null".
String joined(const std::optional<String>& text) { return text ? *text : String(u"null"); }

String flag(bool value) { return value ? u"true" : u"false"; }

// A layout value as a number; absent (or a JSON null) gives the default.
double numberOr(const std::optional<platform::Value>& value, double fallback) {
  if (!value || value->is_null()) return fallback;
  return platform::toNumber(*value);
}

int integerOr(const std::optional<platform::Value>& value, int fallback) {
  if (!value || value->is_null()) return fallback;
  return platform::toInteger(*value);
}

std::vector<String> texts(const std::vector<StoryText::Page>& pages) {
  std::vector<String> found;
  for (const StoryText::Page& page : pages) found.push_back(page.text);
  return found;
}

}  // namespace

MyEvent::MyEvent(Main* owner, const std::optional<String>& story, int basic_width, int basic_height, int image_x,
                 int image_y, int image_width, int image_height, int text_size, uint32_t /*text_color*/, int text_x,
                 int text_y, int text_width, int text_height, const std::optional<platform::Value>& kazari_x,
                 const std::optional<platform::Value>& kazari_y, const std::optional<platform::Value>& qst_max,
                 const std::optional<platform::Value>& qst_x, const std::optional<platform::Value>& qst_y,
                 const std::optional<String>& qst_type, const std::optional<platform::Value>& qst_text_size,
                 std::optional<uint32_t> /*qst_text_color*/, const std::optional<platform::Value>& bar_x,
                 const std::optional<platform::Value>& bar_y) {
  // The stage size comes from Main, like the background's.
  (void)basic_width;
  (void)basic_height;
  platform::trace(MY_ID + u"[new]");
  myMain = owner;

  readStory(story);

  myBackImage = std::make_shared<platform::Bitmap>(
      std::make_shared<platform::BitmapData>(myMain->basic_width, myMain->basic_height));

  myImage = std::make_shared<MyImage>(myMain, image_width, image_height);
  myImage->setX(image_x);
  myImage->setY(image_y);
  myBackImage->setX(image_x);
  myBackImage->setY(image_y);

  // The scene frame; its first child holds the pictures, above what the
  // library drew in it.
  auto frame = platform::Assets::getMovieClip(ID_GameStage + u":");
  frame->setX(numberOr(kazari_x, 0));
  frame->setY(numberOr(kazari_y, 0));
  addChildAt(frame, 0);
  auto holder = std::dynamic_pointer_cast<platform::MovieClip>(frame->getChildAt(0));
  if (!holder) throw platform::Error("Invalid Cast");
  holder->addChild(myBackImage);
  holder->addChild(myImage);

  myTextF = MyEtc::createTextField(String(u"へろー"), text_size, 0xFF4D4D4D, text_width, text_height);
  myTextF->setX(text_x + 5);
  myTextF->setY(text_y + 5);
  addChild(myTextF);

  myBar = std::make_shared<MyBar>(this, ID_Bar, ID_Bar_back);
  myBar->setX(numberOr(bar_x, 0));
  myBar->setY(numberOr(bar_y, 20));
  addChild(myBar);

  std::vector<String> labels;
  if (hasRecord(u"qst")) labels = MyEtc::TextSplit(record(u"qst"), u",");
  myQuest = std::make_shared<MyQuestion>(this, ID_QuestButton, integerOr(qst_max, 3), qst_type.value_or(u"tate"),
                                         integerOr(qst_text_size, 24), 0xFF4D4D4D, labels);
  myQuest->setX(numberOr(qst_x, 10));
  myQuest->setY(numberOr(qst_y, 10));
  addChild(myQuest);
  myQuestF = true;

  platform::trace(MY_ID + u"[new] fin");
}

MyEvent::~MyEvent() {
  // The stage button outlives the story in tests; it must not call a
  // destroyed reader.
  if (myMain && myMain->StageButton)
    myMain->StageButton->removeEventListener(platform::MouseEvent::MOUSE_UP, this, &MyEvent::click);
}

void MyEvent::readStory(const std::optional<String>& story) {
  for (StoryText::Record& record : StoryText::records(story)) {
    if (StoryText::inStoryOrder(record.key)) allEventID.push_back(record.key);
    allEventStr[record.key] = std::move(record.value);
  }
}

std::optional<String> MyEvent::record(const String& key) const {
  const auto found = allEventStr.find(key);
  if (found == allEventStr.end()) return std::nullopt;
  return found->second;
}

void MyEvent::init() {
  love = 0;
  if (myQuestF) {
    myQuest->init();
    myBar->init();
  }
}

void MyEvent::StageButton_show() {
  myMain->StageButton->setVisible(true);
  myMain->StageButton->addEventListener(platform::MouseEvent::MOUSE_UP, this, &MyEvent::click);
}

void MyEvent::StageButton_hide() {
  hidButton_ = true;
  myMain->StageButton->setVisible(false);
  myMain->StageButton->removeEventListener(platform::MouseEvent::MOUSE_UP, this, &MyEvent::click);
}

void MyEvent::start() {
  platform::trace(MY_ID + u"[start]");
  myBackImage->setBitmapData(SaveAndLoad::getImage(myMain->getImageDir() + u"back" + myMain->image_exp));
  allEventID_I = 0;
  lineCount = 0;
  hidButton_ = false;
  ReadEvent();
  // The first event's pages may already have asked the question, begun a
  // cross-fade or ended the story: the button stays hidden then, so that
  // the answers take the clicks and the fade runs to its end.
  if (!hidButton_) StageButton_show();
}

void MyEvent::reStart() { StageButton_show(); }

void MyEvent::stop() { StageButton_hide(); }

void MyEvent::end() {
  timerStop();
  myImage->hide();
  setVisible(false);
  StageButton_hide();
}

void MyEvent::click(platform::MouseEvent&) {
  platform::trace(MY_ID + u"[click]" + flag(showF));
  if (showF) {
    platform::trace(u"--- text all show");
    timerStop();
    myTextF->setText(nowLine);
  } else {
    ReadLine();
  }
}

namespace {

// The path of a picture the story names, in the folder of the current set. A
// name that would take the game out of its working folder (an absolute
// path, or ".." segments climbing above it) is refused with the event that
// names it.
String storyPicture(const String& eventId, const String& folder, const String& name, const String& extension) {
  const String path = folder + name + extension;
  if (platform::isRootedPath(platform::toUtf8(name)) || !platform::staysInsideWorkingFolder(platform::toUtf8(path))) {
    throw platform::Error(u"Story event \"" + eventId + u"\": the picture \"" + name +
                          u"\" lies outside the working folder");
  }
  return path;
}

}  // namespace

void MyEvent::ReadEvent(const String& id) {
  if (reading_ && ++eventsReadInThisRun_ > 2 * (static_cast<int>(allEventID.size()) + 2))
    throw platform::Error(u"The story loops: event " + (id.empty() ? joined(nowEventID) : id) +
                          u" is read again before any page is shown");
  if (id.empty()) {
    if (allEventID_I < static_cast<int>(allEventID.size()))
      nowEventID = allEventID[static_cast<std::size_t>(allEventID_I)];
    else
      nowEventID.reset();
  } else {
    nowEventID = id;
  }
  // Before any page runs, so that a ">event" among the first pages reads
  // the event after this one.
  allEventID_I += 1;

  const String idText = joined(nowEventID);
  const String picture = StoryText::picture(allEventStr, idText);
  platform::trace(MY_ID + u"[ReadEvent]id=" + idText + u",imgFile=" + picture);
  if (picture == u"none")
    myImage->hide();
  else
    myImage->show(storyPicture(idText, myMain->getImageDir(), picture, myMain->image_exp));

  allNowLine = texts(StoryText::pages(nowEventID ? record(*nowEventID) : std::nullopt));
  lineI = 0;
  lineCount = 0;
  ReadLine();
}

void MyEvent::ReadEvent_start(const std::optional<String>& text) {
  allNowLine = texts(StoryText::pages(text));
  lineI = 0;
  lineCount = 0;
  ReadLine();
}

// The commands that read another event at once (">event", ">jdg") and the
// reaction after an answer call ReadLine from inside a reading. The inner
// call only asks the running reading to go on, so a long run of such
// commands reads in a loop rather than ever deeper calls. A run that reads
// more events than the story can give without showing anything is a loop
// of the story itself (an ending event whose first page is ">jdg"): it ends
// in an error instead of reading for ever.
void MyEvent::ReadLine() {
  if (reading_) {
    readAgain_ = true;
    return;
  }
  struct Reading {
    MyEvent& event;
    explicit Reading(MyEvent& e) : event(e) {
      event.reading_ = true;
      event.eventsReadInThisRun_ = 0;
    }
    ~Reading() { event.reading_ = false; }
  } reading(*this);
  do {
    readAgain_ = false;
    readPages();
  } while (readAgain_);
}

void MyEvent::readPages() {
  for (;;) {
    const int pages = static_cast<int>(allNowLine.size());
    if (lineI >= pages) {
      platform::trace(MY_ID + u"[ReadLine][fin]" + platform::integerText(lineI) + u"," + platform::integerText(pages));
      if (myQuestF) {
        platform::trace(u" --- >  quest ");
        QuestionStart();
      }
      return;
    }

    nowLine = platform::trim(allNowLine[static_cast<std::size_t>(lineI)]);
    platform::trace(MY_ID + u"[ReadLine]" + platform::integerText(lineI) + u"," + nowLine);

    if (nowLine.empty() || nowLine[0] != u'>') {
      myTextF->setText(String());
      textI = 0;
      showF = true;
      myTimer.addEventListener(platform::TimerEvent::TIMER, this, &MyEvent::updateAnimation);
      myTimer.start();
      lineI += 1;
      return;
    }

    platform::trace(u"> in");
    using Kind = StoryText::Command::Kind;
    const StoryText::Command command = StoryText::command(nowLine);
    if (command.kind == Kind::bgm) {
      myMain->BGM(command.track);
      lineI += 1;
      continue;  // the next page follows at once
    }
    if (command.kind == Kind::event) {
      ReadEvent();
      return;
    }
    if (command.kind == Kind::jdg) {
      platform::trace(u"-----");
      platform::trace(u"jdg:" + platform::integerText(love) + u">=" + platform::integerText(StoryText::goodScore) +
                      u"?");
      platform::trace(u"-----");
      ReadEvent(love >= StoryText::goodScore ? u"goodend" : u"badend");
      return;
    }
    if (command.kind == Kind::kazariStop) {
      myMain->myKazari->stop();
    } else if (command.kind == Kind::kazariStart) {
      myMain->myKazari->start();
    } else if (command.kind == Kind::move) {
      const String dir = myMain->getImageDir();
      const String eventId = joined(nowEventID);
      myImage->fadeout_start(storyPicture(eventId, dir, command.from, myMain->image_exp),
                             storyPicture(eventId, dir, command.to, myMain->image_exp));
      stop();
    } else if (command.kind == Kind::end) {
      end();
      myMain->SecneEnding();
      return;
    } else if (command.kind == Kind::badend) {
      end();
      myMain->SecneEnding_forBadEnd();
      return;
    }
    // Every other command waits for a click.
    lineI += 1;
    return;
  }
}

void MyEvent::updateAnimation(platform::TimerEvent&) {
  myTextF->setText(nowLine.substr(0, static_cast<std::size_t>(textI)));
  textI += 1;
  if (textI > static_cast<int>(nowLine.size())) timerStop();
}

void MyEvent::timerStop() {
  showF = false;
  myTimer.removeEventListener(platform::TimerEvent::TIMER, this, &MyEvent::updateAnimation);
  myTimer.stop();
}

void MyEvent::setTimerDelay(int ms) { myTimer.setDelay(ms); }

void MyEvent::QuestionStart() {
  platform::trace(MY_ID + u"[QuestionStart]");
  stop();
  myBar->start();
  myQuest->start();
}

void MyEvent::QuestionClick(const String& answer) {
  const String idText = joined(nowEventID);
  platform::trace(MY_ID + u"[QuestionClick]nowEventID = " + idText);
  myBar->stop();
  myQuest->stop();
  reStart();

  const StoryText::Answer scored = StoryText::answer(allEventStr, idText, answer);
  platform::trace(scored.tier.empty() ? String(u"-- [nohit]") : u"-- hit [" + scored.tier + u"]");
  love += scored.change;
  const String se = scored.change > 0 ? ID_GOOD_SE : ID_BAD_SE;
  myMain->SE(se);
  if (love > StoryText::highestScore) love = StoryText::highestScore;
  if (love < StoryText::lowestScore) love = StoryText::lowestScore;

  allNowLine = texts(StoryText::reactionPages(record(idText + scored.reaction)));
  lineI = 0;
  lineCount = 0;
  ReadLine();
}

void MyEvent::QuestionFin_inbar() { QuestionClick(u"無"); }
