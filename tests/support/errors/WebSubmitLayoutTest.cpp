// The report dialog's window: controls, captions, layout from twips, font, focus and tab order.
#include "support/errors/WebSubmitDialog.h"

#include <gtest/gtest.h>

#include <array>

#include "DialogDriver.h"
#include "fakes/ScriptedPrompts.h"

namespace dav {
namespace {

using Id = frmWebSubmit::ControlId;

class WebSubmitLayoutTest : public ::testing::Test {
 protected:
  void Show(bool bEditable = true) {
    dialog.ShowData(L"An Error Has Occured", L"Click send to anonymously report this error.",
                    L"Time=t;Text=x", L"http://127.0.0.1:1/errorsubmission.asp?", false, bEditable);
    window = dialog.Window();
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    if (dialog.Window()) SendMessageW(dialog.Window(), WM_CLOSE, 0, 0);
  }
  RECT ClientRectOf(Id id) const {
    RECT rect{};
    HWND control = GetDlgItem(window, id);
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  // Moves the focus as the Tab key does in the dialog's message handling.
  void PressTab() {
    MSG message{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    ASSERT_TRUE(dialog.TranslateDialogMessage(message));
  }

  testing::ScriptedPrompts prompts;
  frmWebSubmit dialog{prompts, [] { return true; }};
  HWND window = nullptr;
};

TEST_F(WebSubmitLayoutTest, ModelessShowReturnsWithTheWindowOpen) {
  Show();
  EXPECT_TRUE(dialog.IsOpen());
  EXPECT_TRUE(IsWindowVisible(window));
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  EXPECT_STREQ(className, frmWebSubmit::kWindowClass);
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(WebSubmitLayoutTest, CaptionsAndTextsAreThoseGiven) {
  Show();
  EXPECT_EQ(testing::WindowCaption(window), L"An Error Has Occured");
  EXPECT_EQ(testing::ControlText(window, Id::kLblTitle), L"Click send to anonymously report this error.");
  EXPECT_EQ(testing::ControlText(window, Id::kTxtToSend), L"Time=t;Text=x");
  EXPECT_EQ(testing::ControlText(window, Id::kLabel1),
            L"Email Address (Include only if you want a response):");
  EXPECT_EQ(testing::ControlText(window, Id::kTxtEmail), L"");
  EXPECT_EQ(testing::ControlText(window, Id::kCmdSend), L"&Send");
  EXPECT_EQ(testing::ControlText(window, Id::kCmdDontSend), L"&Don't Send");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, Id::kTxtToSend)));
}

struct TwipsPlace {
  Id id;
  int left, top, width, height;
};
constexpr std::array<TwipsPlace, 6> kDesignersLayout = {{
    {Id::kLblTitle, 240, 105, 4575, 855},
    {Id::kTxtToSend, 240, 1080, 4575, 1095},
    {Id::kLabel1, 240, 2280, 4575, 255},  // spans the column: 3735 cuts its caption short
    {Id::kTxtEmail, 240, 2640, 4575, 285},
    {Id::kCmdDontSend, 240, 3120, 1095, 375},
    {Id::kCmdSend, 3720, 3120, 1095, 375},
}};

// The system's message font at a DPI, as the dialog's controls should show it.
LOGFONTW MessageFontAt(UINT dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  EXPECT_TRUE(SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi));
  return metrics.lfMessageFont;
}

// Every control's place from its twips, and the controls' font, at `dpi`.
void ExpectDesignersLayoutAt(HWND window, int dpi) {
  const auto px = [dpi](int twips) { return MulDiv(twips, dpi, 1440); };
  const LOGFONTW expectedFont = MessageFontAt(static_cast<UINT>(dpi));
  for (const TwipsPlace& e : kDesignersLayout) {
    const HWND control = GetDlgItem(window, e.id);
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, px(e.left)) << e.id << " at " << dpi;
    EXPECT_EQ(rect.top, px(e.top)) << e.id << " at " << dpi;
    EXPECT_EQ(rect.right - rect.left, px(e.width)) << e.id << " at " << dpi;
    EXPECT_EQ(rect.bottom - rect.top, px(e.height)) << e.id << " at " << dpi;
    LOGFONTW used{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof used, &used);
    EXPECT_EQ(used.lfHeight, expectedFont.lfHeight) << e.id << " at " << dpi;
  }
}

TEST_F(WebSubmitLayoutTest, ControlsStandWhereTheTwipsPutThemAtTheWindowsDpi) {
  Show();
  const int dpi = static_cast<int>(GetDpiForWindow(window));
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, MulDiv(5070, dpi, 1440));
  EXPECT_EQ(client.bottom, MulDiv(3690, dpi, 1440));
  ExpectDesignersLayoutAt(window, dpi);
  const LONG styles = GetWindowLongW(GetDlgItem(window, Id::kTxtToSend), GWL_STYLE);
  EXPECT_TRUE(styles & ES_MULTILINE);
  EXPECT_FALSE(styles & (WS_VSCROLL | WS_HSCROLL));
}

// Windows moves the dialog to a monitor of 144 DPI and back (this Wine never does, so the test
// sends WM_DPICHANGED): the layout is the designer's at the DPI the message brings, whatever the
// system's DPI query answers meanwhile, the window stands where the message says, and its frame
// holds the client area with the frame of that DPI (which this Wine does not draw: the client
// area it shows differs by as much).
TEST_F(WebSubmitLayoutTest, AMoveToAMonitorOfAnotherDpiLaysItOutForThatDpiAndBack) {
  Show();
  const UINT madeAt = GetDpiForWindow(window);
  for (const UINT dpi : {144u, madeAt}) {
    RECT suggested{40, 30, 40 + MulDiv(400, static_cast<int>(dpi), 96), 30 + MulDiv(300, static_cast<int>(dpi), 96)};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    ExpectDesignersLayoutAt(window, static_cast<int>(dpi));
    RECT frame{};
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, 40) << dpi;
    EXPECT_EQ(frame.top, 30) << dpi;
    RECT expected{0, 0, MulDiv(5070, static_cast<int>(dpi), 1440), MulDiv(3690, static_cast<int>(dpi), 1440)};
    ASSERT_TRUE(AdjustWindowRectExForDpi(&expected, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                                         static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), dpi));
    EXPECT_EQ(frame.right - frame.left, expected.right - expected.left) << dpi;
    EXPECT_EQ(frame.bottom - frame.top, expected.bottom - expected.top) << dpi;
  }
}

// The height a static control needs for its text at its width, in its font.
int NeededHeight(HWND control) {
  wchar_t text[1024] = {};
  GetWindowTextW(control, text, 1024);
  RECT rect{};
  GetClientRect(control, &rect);
  HDC dc = GetDC(control);
  const HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  UINT format = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS;
  if (GetWindowLongW(control, GWL_STYLE) & SS_NOPREFIX) format |= DT_NOPREFIX;
  DrawTextW(dc, text, -1, &rect, format);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return rect.bottom - rect.top;
}

TEST_F(WebSubmitLayoutTest, LabelsShowTheirWholeText) {
  Show();
  for (const Id id : {Id::kLblTitle, Id::kLabel1}) {
    HWND label = GetDlgItem(window, id);
    RECT rect{};
    GetClientRect(label, &rect);
    EXPECT_LE(NeededHeight(label), rect.bottom) << id;
  }
}

TEST_F(WebSubmitLayoutTest, ALongInstructionGrowsItsLabelAndMovesTheRestDown) {
  std::wstring title;
  for (int i = 0; i < 12; ++i) title += L"Click send to anonymously report this error. ";
  dialog.ShowData(L"An Error Has Occured", title, L"Time=t", L"http://127.0.0.1:1/", false, true);
  window = dialog.Window();
  ASSERT_NE(window, nullptr);
  const int dpi = static_cast<int>(GetDpiForWindow(window));
  const auto px = [dpi](int twips) { return MulDiv(twips, dpi, 1440); };
  HWND label = GetDlgItem(window, Id::kLblTitle);
  const RECT title_rect = ClientRectOf(Id::kLblTitle);
  const int growth = (title_rect.bottom - title_rect.top) - px(855);
  EXPECT_GT(growth, 0);
  EXPECT_EQ(NeededHeight(label), title_rect.bottom - title_rect.top);
  EXPECT_EQ(ClientRectOf(Id::kTxtToSend).top, px(1080) + growth);
  EXPECT_EQ(ClientRectOf(Id::kTxtEmail).top, px(2640) + growth);
  EXPECT_EQ(ClientRectOf(Id::kCmdSend).top, px(3120) + growth);
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.bottom, px(3690) + growth);
}

TEST_F(WebSubmitLayoutTest, ControlsUseTheSystemMessageFont) {
  Show();
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                                         GetDpiForWindow(window)));
  for (const Id id : {Id::kLblTitle, Id::kTxtToSend, Id::kLabel1, Id::kTxtEmail, Id::kCmdSend,
                      Id::kCmdDontSend}) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(window, id), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr) << id;
    LOGFONTW used{};
    GetObjectW(font, sizeof used, &used);
    EXPECT_STREQ(used.lfFaceName, metrics.lfMessageFont.lfFaceName) << id;
    EXPECT_EQ(used.lfHeight, metrics.lfMessageFont.lfHeight) << id;
  }
}

TEST_F(WebSubmitLayoutTest, ReportBoxHasTheFocusAndTabFollowsTheDesignersOrder) {
  Show();
  EXPECT_EQ(GetFocus(), GetDlgItem(window, Id::kTxtToSend));
  for (const Id next : {Id::kCmdSend, Id::kCmdDontSend, Id::kTxtEmail, Id::kTxtToSend}) {
    PressTab();
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), next);
  }
}

TEST_F(WebSubmitLayoutTest, ReportBoxIsDisabledWhenNotEditable) {
  Show(false);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, Id::kTxtToSend)));
}

TEST_F(WebSubmitLayoutTest, ASecondShowWhileOpenChangesNothing) {
  Show();
  dialog.ShowData(L"other", L"other", L"other", L"http://other/", false, true);
  EXPECT_EQ(dialog.Window(), window);
  EXPECT_EQ(testing::WindowCaption(window), L"An Error Has Occured");
  EXPECT_EQ(testing::ControlText(window, Id::kTxtToSend), L"Time=t;Text=x");
}

}  // namespace
}  // namespace dav
