// "/Quit" against the running program in every state it can be in: idle, a message box open, each
// settings dialog open, the error report open at start, a stored setting that is no number, and
// inside the wait for a Netscape pop-up's address. Each time the running copy ends through its own
// shutdown path, "/Quit" exits with 0 well within 20 seconds, and the one-copy marker is free.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FindControl.h"
#include "ProgramUnderTest.h"
#include "WaitUntil.h"
#include "engine/e2e/RunningProgramView.h"
#include "engine/fixtures/FixtureProcess.h"
#include "settings/RunningCopy.h"
#include "ui/ControlIds.h"

namespace dav::testing {
namespace {

constexpr wchar_t kTitle[] = L"Tarnbeck Dav Od Aveduze";
constexpr auto kDeadline = std::chrono::seconds(60);
constexpr DWORD kQuitDeadlineMs = 20000;

bool MarkerFree() {
  const HANDLE marker = OpenMutexW(SYNCHRONIZE, FALSE, app::kRunningCopyMarker);
  if (!marker) return GetLastError() == ERROR_FILE_NOT_FOUND;
  CloseHandle(marker);
  return false;
}

// A visible top-level window of the process captioned `caption`, other than `except`.
HWND FindShownWindow(const std::wstring& caption, DWORD processId, HWND except = nullptr) {
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, nullptr, caption.c_str())) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == processId && window != except && IsWindowVisible(window)) return window;
  }
  return nullptr;
}

class QuitEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { RemoveProgramSettings(); }
  void TearDown() override {
    running_.Kill();
    RemoveProgramSettings();
  }

  HWND StartAndWaitForMainWindow() {
    EXPECT_TRUE(running_.Start());
    HWND window = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (window = FindTopLevelWindow(kTitle, running_.ProcessId())) != nullptr; },
                          kDeadline));
    return window;
  }

  // "/Quit" as the setup runs it, and what it must leave: its own exit code 0 within 20 s, the
  // running copy's process gone and the marker free.
  void QuitAndExpectTheCopyGone(const std::string& state) {
    SCOPED_TRACE(state);
    ProgramUnderTest quit;
    ASSERT_TRUE(quit.Start(L"/Quit"));
    ASSERT_TRUE(quit.WaitForExit(kQuitDeadlineMs)) << "/Quit did not end within 20 s";
    EXPECT_EQ(quit.ExitCode(), 0u);
    EXPECT_TRUE(running_.WaitForExit(5000)) << "the running copy is still there";
    EXPECT_EQ(running_.ExitCode(), 0u) << "ended through its own shutdown path";
    EXPECT_TRUE(MarkerFree());
  }

  ProgramUnderTest running_;
};

TEST_F(QuitEndToEnd, AnIdleCopyEndsAsAfterAConfirmedShutDown) {
  ASSERT_NE(StartAndWaitForMainWindow(), nullptr);
  QuitAndExpectTheCopyGone("idle");
  EXPECT_EQ(ReadProgramSetting(L"Active"), L"False");
}

TEST_F(QuitEndToEnd, ACopyShowingAMessageBoxEnds) {
  const HWND main = StartAndWaitForMainWindow();
  ASSERT_NE(main, nullptr);
  // "Remove" with nothing chosen in the protected list: "Please select an item to remove!".
  const HWND remove = FindControl(main, IDC_cmdRemoveTitle);
  ASSERT_NE(remove, nullptr);
  PostMessageW(remove, BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return FindShownWindow(kTitle, running_.ProcessId(), main) != nullptr; }, kDeadline));
  QuitAndExpectTheCopyGone("message box open");
}

TEST_F(QuitEndToEnd, ACopyWithASettingsDialogOpenEnds) {
  const struct {
    int button;
    const wchar_t* caption;
  } dialogs[] = {{IDC_cmdAlerts, L"Alert Settings"},
                 {IDC_cmdAdvanced, L"Advanced Settings"},
                 {IDC_cmdBannerBlocking, L" Ad/Image Removal - Internet Explorer Only"}};
  for (const auto& dialog : dialogs) {
    const std::wstring caption = dialog.caption;
    SCOPED_TRACE(std::string(caption.begin(), caption.end()));
    const HWND main = StartAndWaitForMainWindow();
    ASSERT_NE(main, nullptr);
    const HWND button = FindControl(main, dialog.button);
    ASSERT_NE(button, nullptr);
    PostMessageW(button, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return FindShownWindow(caption, running_.ProcessId()) != nullptr; }, kDeadline));
    QuitAndExpectTheCopyGone("settings dialog open");
    running_.Kill();
  }
}

TEST_F(QuitEndToEnd, ACopyShowingTheErrorReportOfItsStartEnds) {
  WriteProgramSetting(L"Version", L"x.y");
  ASSERT_TRUE(running_.Start());
  ASSERT_TRUE(WaitUntil([&] { return FindShownWindow(L"An Error Has Occured", running_.ProcessId()) != nullptr; },
                        kDeadline));
  QuitAndExpectTheCopyGone("error report open at start");
}

TEST_F(QuitEndToEnd, StoredChoicesThatAreNoNumberOrOutOfRangeStartWithTheirDefaults) {
  WriteProgramSetting(L"chkTwoClick", L"yes");
  WriteProgramSetting(L"cboAllowPopups", L"7");
  WriteProgramSetting(L"cboLastPopupHotKey", L"-3");
  WriteProgramSetting(L"chkShowToolBars", L"2x");
  ASSERT_NE(StartAndWaitForMainWindow(), nullptr) << "the start goes through to the caption";
  EXPECT_EQ(FindTopLevelWindow(L"An Error Has Occured", running_.ProcessId()), nullptr);
  EXPECT_EQ(ReadProgramSetting(L"cboAllowPopups"), L"0");
  EXPECT_EQ(ReadProgramSetting(L"lAllowHotKey"), L"17");
  EXPECT_EQ(ReadProgramSetting(L"cboLastPopupHotkey"), L"0");
  QuitAndExpectTheCopyGone("a stored setting that is no number");
}

TEST_F(QuitEndToEnd, ACopyWaitingForAPopUpsAddressEndsAndShowsThePopUpAgain) {
  WriteProgramSetting(L"chkNetscapeNavigator", L"1");
  WriteProgramSetting(L"chkAcceleratedKilling", L"0");
  const HWND main = StartAndWaitForMainWindow();
  ASSERT_NE(main, nullptr);
  RunningProgramView view(main, running_.ProcessId());
  FixtureProcess browser({L"moz|caption=Netscape 6 - home|depth=3|bar=2|edit=http://home.example/"});
  ASSERT_TRUE(browser.Ready());
  ASSERT_TRUE(view.RunOneTick());
  // A pop-up whose address bar stays empty: hidden, then read for about 12 seconds.
  FixtureProcess popup({L"--report-placement", L"moz|caption=Netscape 6 - pop-up|depth=3|bar=2|edit="});
  ASSERT_TRUE(popup.Ready());
  const HWND window = popup.WindowAt(0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(window); }, kDeadline));
  QuitAndExpectTheCopyGone("address wait");
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(window) != FALSE; })) << "the pop-up stayed hidden";
  EXPECT_TRUE(popup.Closed().empty());
}

}  // namespace
}  // namespace dav::testing
