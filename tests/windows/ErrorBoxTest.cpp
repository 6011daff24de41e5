// The "Error" box shows its caption and text as they are, whatever the
// system's code page: each case's box is read back while it shows and then
// closed, on the thread that opened it.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

#include "platform/app/SystemMessageBox.hpp"

namespace {

struct Shown {
  std::wstring caption;
  std::wstring text;
  bool seen = false;
};
Shown shown;
HHOOK hook = nullptr;

// When the box has made its controls (its dialog procedure has had
// WM_INITDIALOG): read its caption and its text (the box's static control,
// id 0xFFFF), then press OK.
LRESULT CALLBACK readAndClose(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && message->message == WM_INITDIALOG) {
    const HWND box = message->hwnd;
    wchar_t text[512] = {};
    GetWindowTextW(box, text, 512);
    shown.caption = text;
    GetDlgItemTextW(box, 0xFFFF, text, 512);
    shown.text = text;
    shown.seen = true;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

struct BoxCase {
  std::string name;
  std::string caption;  // UTF-8
  std::string text;
  std::wstring shownCaption;
  std::wstring shownText;
};

class ErrorBox : public testing::TestWithParam<BoxCase> {};

TEST_P(ErrorBox, ShowsTheCaptionAndTextAsTheyAre) {
  const BoxCase& c = GetParam();
  shown = Shown();
  hook = SetWindowsHookExW(WH_CALLWNDPROCRET, readAndClose, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  const bool opened = platform::showSystemErrorBox(c.caption, c.text);
  UnhookWindowsHookEx(hook);
  ASSERT_TRUE(opened);
  ASSERT_TRUE(shown.seen);
  EXPECT_EQ(shown.caption, c.shownCaption);
  EXPECT_EQ(shown.text, c.shownText);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ErrorBox,
    testing::Values(BoxCase{"plain", "Error", "There is no asset library with an ID of \"loading\"", L"Error",
                            L"There is no asset library with an ID of \"loading\""},
                    BoxCase{"japaneseFileName", "Error", "Cannot load file: data/img/0/\xE6\xB8\xAF.pdat", L"Error",
                            L"Cannot load file: data/img/0/\x6E2F.pdat"},
                    BoxCase{"accentsAndSymbols", "Erreur \xC3\xA9t\xC3\xA9",
                            "\xE2\x82\xAC 5 \xE2\x80\x94 \xF0\x9F\x8E\xB5", L"Erreur \x00E9t\x00E9",
                            L"\x20AC 5 \x2014 \xD83C\xDFB5"},
                    BoxCase{"invalidUtf8", "Error", "bad \xFF byte", L"Error", L"bad \xFFFD byte"}),
    [](const testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

}  // namespace
