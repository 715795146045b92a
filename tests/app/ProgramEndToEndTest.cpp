// The program itself under Wine: start-up writes its settings, a second copy surfaces the first
// one and ends, and a failing start-up reports "Error in main body".
#include <windows.h>

#include <gtest/gtest.h>

#include "ProgramUnderTest.h"
#include "WaitUntil.h"
#include "ui/ControlIds.h"

namespace dav::testing {
namespace {

constexpr wchar_t kTitle[] = L"Tarnbeck Dav Od Aveduze";
constexpr wchar_t kShutDownTitle[] = L"Are You Sure You Want To Exit";
constexpr wchar_t kShutDownQuestion[] = L"Shut down Dav Od Aveduze and stop blocking pop ups?";
// Thirty seconds for the program to end after a shutdown request.
constexpr DWORD kExitDeadlineMs = 30000;

void RemoveRunEntry() {
  // Clears the start-with-Windows entry, so RunEntryPresent reports only what the program itself
  // writes.
  RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"TarnbeckDavOdAveduze");
}

bool RunEntryPresent() {
  // Only a string value counts as present.
  return RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                      L"TarnbeckDavOdAveduze", RRF_RT_REG_SZ, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

class ProgramEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts with no stored settings, as on a first run.
    RemoveProgramSettings();
    RemoveRunEntry();
  }
  void TearDown() override {
    // Ends a copy left running by a failed assertion, so the next test finds no other copy.
    first_.Kill();
    RemoveProgramSettings();
  }

  // Starts the program and waits until its main window carries the title (the last load step).
  HWND StartAndWaitForMainWindow() {
    EXPECT_TRUE(first_.Start());
    HWND window = nullptr;
    // The lambda stores each lookup in `window`, so the last successful find is what gets
    // returned; a timeout leaves it null.
    EXPECT_TRUE(WaitUntil([&] { return (window = FindTopLevelWindow(kTitle, first_.ProcessId())) != nullptr; }));
    return window;
  }

  ProgramUnderTest first_;
};

TEST_F(ProgramEndToEnd, FirstRunRecordsVersionRunningStateArmingAndHotkeys) {
  HWND window = StartAndWaitForMainWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(window)) << "the main window stays hidden at start";
  EXPECT_EQ(ReadProgramSetting(L"Version"), L"3.0.9");
  EXPECT_EQ(ReadProgramSetting(L"Active"), L"True");
  EXPECT_EQ(ReadProgramSetting(L"BlockingArmed"), L"True");
  EXPECT_EQ(ReadProgramSetting(L"cboAllowPopups"), L"0");
  // These values are what the program writes on a first run, with nothing stored beforehand.
  EXPECT_EQ(ReadProgramSetting(L"lAllowHotKey"), L"17");
  EXPECT_EQ(ReadProgramSetting(L"cboLastPopupHotkey"), L"0");
  // Every check box's default equals its initial state, so none is written.
  EXPECT_EQ(ReadProgramSetting(L"chkNetscapeNavigator"), L"<missing>");
  EXPECT_EQ(ReadProgramSetting(L"chkShowToolBars"), L"<missing>");
  EXPECT_FALSE(RunEntryPresent()) << "the start-with-Windows box's stored and designed states agree";
}

TEST_F(ProgramEndToEnd, AConfirmedShutDownEndsTheProgramAsInactive) {
  HWND window = StartAndWaitForMainWindow();
  ASSERT_NE(window, nullptr);
  // Sends the tray menu's shut-down command to the main window, as a menu choice would.
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDM_mnuClose, 0), 0);
  HWND question = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (question = FindTopLevelWindow(kShutDownTitle, first_.ProcessId())) != nullptr; }));
  EXPECT_TRUE(IsWindowVisible(window)) << "the main window is shown before the question";
  // Clicking OK in the question confirms the shutdown.
  PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  ASSERT_TRUE(first_.WaitForExit(kExitDeadlineMs));
  EXPECT_EQ(ReadProgramSetting(L"Active"), L"False");
}

TEST_F(ProgramEndToEnd, WithTheQuestionSuppressedShutDownEndsAtOnce) {
  // The setting named by the question's text, set to 1, skips the question, so the close command
  // ends the program directly.
  WriteProgramSetting(kShutDownQuestion, L"1");
  HWND window = StartAndWaitForMainWindow();
  ASSERT_NE(window, nullptr);
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDM_mnuClose, 0), 0);
  ASSERT_TRUE(first_.WaitForExit(kExitDeadlineMs));
  EXPECT_EQ(ReadProgramSetting(L"Active"), L"False");
  // The main window was destroyed, not just hidden.
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(ProgramEndToEnd, TheSessionsEndClosesTheProgramAndFreesItsPlaceForTheNextStart) {
  HWND window = StartAndWaitForMainWindow();
  ASSERT_NE(window, nullptr);
  DWORD_PTR ignored = 0;
  // Simulates the end of the session. Each message is sent with a ten-second limit and is
  // abandoned if the program hangs.
  SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG, 10000, &ignored);
  SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG, 10000, &ignored);
  ASSERT_TRUE(first_.WaitForExit(kExitDeadlineMs)) << "no process without windows stays behind";
  // The session's end leaves "Active" as start-up wrote it.
  EXPECT_EQ(ReadProgramSetting(L"Active"), L"True") << "only a user's shutdown records the program as inactive";

  // A fresh start after the exit must become the running copy, which shows that the marker was
  // released.
  ProgramUnderTest next;
  ASSERT_TRUE(next.Start());
  EXPECT_TRUE(WaitUntil([&] { return FindTopLevelWindow(kTitle, next.ProcessId()) != nullptr; }))
      << "the next start runs as the only copy";
  EXPECT_TRUE(next.IsRunning());
  next.Kill();
}

TEST_F(ProgramEndToEnd, EveryStartArmsBlockingWhateverWasStored) {
  // A stored "False" is overwritten with "True" at start.
  WriteProgramSetting(L"BlockingArmed", L"False");
  WriteProgramSetting(L"Version", L"3.0.9");
  WriteProgramSetting(L"cboAllowPopups", L"2");
  ASSERT_NE(StartAndWaitForMainWindow(), nullptr);
  EXPECT_EQ(ReadProgramSetting(L"BlockingArmed"), L"True");
  // With cboAllowPopups stored as 2, lAllowHotKey is written as 0, where the first run's 0 gave
  // 17.
  EXPECT_EQ(ReadProgramSetting(L"lAllowHotKey"), L"0");
}

TEST_F(ProgramEndToEnd, ASecondCopyShowsTheFirstOnesWindowAndEnds) {
  HWND window = StartAndWaitForMainWindow();
  ASSERT_NE(window, nullptr);

  ProgramUnderTest second;
  ASSERT_TRUE(second.Start());
  // The second copy must end on its own with exit code 0.
  ASSERT_TRUE(second.WaitForExit(30000));
  EXPECT_EQ(second.ExitCode(), 0u);

  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(window) != FALSE; }));
  EXPECT_FALSE(IsIconic(window));
  EXPECT_TRUE(first_.IsRunning());
  // The second copy never created a main window of its own.
  EXPECT_EQ(FindTopLevelWindow(kTitle, second.ProcessId()), nullptr);
}

TEST_F(ProgramEndToEnd, AStoredVersionThatIsNoNumberEndsStartUpWithAnErrorReport) {
  // A version that is no number makes the start-up conversion fail.
  WriteProgramSetting(L"Version", L"x.y");
  ASSERT_TRUE(first_.Start());
  HWND report = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    return (report = FindTopLevelWindow(L"An Error Has Occured", first_.ProcessId())) != nullptr;
  }));
  // The report box (txtToSend) names the trap and the conversion error.
  std::wstring text;
  EXPECT_TRUE(WaitUntil([&] {
    // WM_GETTEXT itself: GetWindowText does not ask a control of another process.
    wchar_t buffer[1024] = {};
    DWORD_PTR copied = 0;
    // 101 is the report box's control; the buffer holds 1024 characters including the terminator.
    SendMessageTimeoutW(GetDlgItem(report, 101), WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer),
                        SMTO_ABORTIFHUNG, 5000, &copied);
    text = buffer;
    return !text.empty();
  }));
  // The report names the trap text together with the conversion error's number and description.
  EXPECT_NE(text.find(L";Text=Error in main body;ErrorNumber=13;ErrorDescription=Type mismatch;"),
            std::wstring::npos)
      << "report: " << ::testing::PrintToString(text);
  // Start-up stopped before the main window was loaded.
  EXPECT_EQ(FindTopLevelWindow(kTitle, first_.ProcessId()), nullptr);
  // Start-up failed before "Active" was written, so it is still missing.
  EXPECT_EQ(ReadProgramSetting(L"Active"), L"<missing>");
}

}  // namespace
}  // namespace dav::testing
