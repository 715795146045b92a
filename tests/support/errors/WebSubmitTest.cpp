// The report dialog as a real window, driven from a second thread, sending to a local HTTP server.
#include "support/errors/WebSubmitDialog.h"

#include <gtest/gtest.h>

#include <memory>

#include "DialogDriver.h"
#include "LocalHttpServer.h"
#include "ScratchFolder.h"
#include "fakes/FakeClock.h"
#include "fakes/MemorySettingsStore.h"
#include "fakes/ScriptedPrompts.h"
#include "platform/win32/AnsiText.h"
#include "settings/AppInfo.h"
#include "support/errors/AnsiTextAppender.h"
#include "support/errors/ErrorHandler.h"
#include "platform/errors/PendingError.h"
#include "support/errors/WinHttpTransfer.h"

namespace dav {
namespace {

using testing::Click;
using testing::ControlText;
using testing::SetControlText;
using testing::WaitUntil;

// Drives the error-report dialog as a real window. Each test shows a report through the error
// handler on the test thread, whose modal wait keeps the dialog running. Meanwhile a second thread
// waits for the dialog to become visible, clicks or edits its controls, and then waits for it to
// close. The handler is built in SetUp from a fixed clock, a canned system description, in-memory
// settings whose report host is the local server, the dialog, a text log and a scratch folder.
// Results are read afterwards from the server's request lines, the scripted prompts, the owner
// window's enabled state and the log file.
constexpr wchar_t kUnavailable[] = L"System Information Is Unavailable At This Time";

HWND CreateOwnerWindow() {
  // A plain static-class window acts as owner, so the tests can see whether the dialog disables it
  // while shown and enables it again afterwards.
  return CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                         nullptr, GetModuleHandleW(nullptr), nullptr);
}

class ReportDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Points report traffic at this fixture's server; the hang test saves the same setting again
    // after SetUp to send to a silent server instead.
    settings.Save(setting::ReportServerHost, std::wstring_view(server.Host()));
    owner = CreateOwnerWindow();
    ASSERT_NE(owner, nullptr);
    dialog.SetOwner(owner);
    // The fixed clock supplies the Time field and the system-description factory supplies the
    // values behind OS=Windows 98 and IE=6.0 in the expected requests. The folder lambda is where
    // ErrorLog.txt ends up.
    handler = std::make_unique<cErrorHandler>(ErrorHandlerServices{
        clock,
        [] {
          return cSystemInfo({4, 10, 0x040A08AE, 1, L""}, L"C:\\WINDOWS\\SYSTEM",
                             [] { return BrowserVersion{6, 0}; });
        },
        settings, dialog, log, [this] { return folder.Path(); }, L"C:\\Program Files\\Dav"});
  }
  void TearDown() override {
    // The dialog window exists only if a test got as far as showing it, so it is destroyed only
    // when present, and before its owner.
    if (dialog.Window()) DestroyWindow(dialog.Window());
    DestroyWindow(owner);
  }

  // Shows `text` through the handler on this thread while `drive` acts on the dialog from another
  // one; the dialog is closed at the end whatever `drive` did.
  void ReportWhileDriving(std::wstring& text, const std::function<void(HWND)>& drive) {
    // The driver captures by reference, so the join below must run before these locals and the
    // fixture members go away.
    std::thread driver([&] {
      // If the dialog never becomes visible within WaitUntil's default period, the driver returns
      // without acting or posting anything.
      if (!WaitUntil([&] { return dialog.Window() && IsWindowVisible(dialog.Window()); })) return;
      HWND window = dialog.Window();
      // Sampled only once the dialog is visible, so it records whether the owner was disabled
      // during the modal wait.
      ownerEnabledWhileShown = IsWindowEnabled(owner) != FALSE;
      drive(window);
      // Allows the drive step 40 seconds, more than the hang test's own 30-second wait. Only then
      // is WM_CLOSE posted, so StringError below returns and join can finish.
      if (!WaitUntil([&] { return !dialog.IsOpen(); }, std::chrono::seconds(40))) {
        PostMessageW(window, WM_CLOSE, 0, 0);
      }
    });
    // Blocks in the dialog's modal wait on this thread, which pumps the dialog's messages while
    // the driver acts on it.
    handler->StringError(text);
    driver.join();
  }

  // What the server received besides a request of our own that follows the dialog's work.
  std::vector<std::string> RequestsBeforeProbe() {
    // The probe is made after the dialog has closed, so the dialog's requests are expected before
    // it; the probe line is checked last and dropped, leaving only theirs.
    WinHttpTransfer probe;
    EXPECT_TRUE(probe.Get(L"http://" + server.Host() + L"/probe").has_value());
    EXPECT_TRUE(server.WaitForRequests(1));
    auto lines = server.RequestLines();
    EXPECT_EQ(lines.back(), "GET /probe HTTP/1.1");
    lines.pop_back();
    return lines;
  }

  testing::LocalHttpServer server;
  testing::FakeClock clock;
  testing::MemorySettingsStore store;
  AppSettings settings{store};
  testing::ScriptedPrompts prompts;
  // Read through the lambda whenever the dialog asks, so a test can clear it before showing the
  // report.
  bool connected = true;
  // A short deadline for the transfer, so that a server that never replies costs seconds.
  frmWebSubmit dialog{prompts, [this] { return connected; }, std::chrono::seconds(3)};
  AnsiTextAppender log;
  testing::ScratchFolder folder;
  HWND owner = nullptr;
  std::unique_ptr<cErrorHandler> handler;
  // Starts true so that, if the driver never reaches its check, the expectation that the owner was
  // disabled fails rather than passing by default.
  bool ownerEnabledWhileShown = true;
};

TEST_F(ReportDialogTest, SendWithAnEmptyEmailSendsTheEncodedReport) {
  std::wstring text = kUnavailable;
  ReportWhileDriving(text, [](HWND window) { Click(window, frmWebSubmit::kCmdSend); });
  ASSERT_TRUE(server.WaitForRequests(1));
  // Fields go in a fixed order separated by bare semicolons, each value percent-encoded: spaces
  // become %20, slashes %2F and the time's colons %3A. email= stays empty.
  EXPECT_EQ(server.RequestLines()[0],
            "GET /errorsubmission.asp?Time=12%2F4%2F2002%201%3A02%3A03%20PM;Text=System%20"
            "Information%20Is%20Unavailable%20At%20This%20Time;ErrorNumber=0;ErrorDescription=;"
            "LineNumber=0;OS=Windows%2098;IE=6.0;email= HTTP/1.1");
  EXPECT_FALSE(dialog.IsOpen());
  // The owner was disabled while the dialog showed and is enabled again after it closed; a
  // successful send shows no prompt.
  EXPECT_FALSE(ownerEnabledWhileShown);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ReportDialogTest, SendCarriesWhatTheUserEditedWithEveryValueEncoded) {
  std::wstring text = L"Error Loading Collection from C:\\a b;c&d#e.txt";
  // While trap lives, the handler sees this pending error, which supplies ErrorNumber=53 and the
  // description in the request.
  const ErrorTrapScope trap(PendingError{53, L"File not found", L"", 0, 0});
  std::wstring edited;
  ReportWhileDriving(text, [&](HWND window) {
    // The edit is appended after the last field, so in the expected request the CR LF and the
    // added words land inside the IE value as %0D%0A..., with =, ; and % encoded as %3D, %3B and
    // %25.
    edited = ControlText(window, frmWebSubmit::kTxtToSend) + L"\r\nI clicked = twice; 100%";
    SetControlText(window, frmWebSubmit::kTxtToSend, edited);
    // Every special character of the email is encoded (+ as %2B, @ as %40, & as %26, = as %3D), so
    // it stays a single email field.
    SetControlText(window, frmWebSubmit::kTxtEmail, L"me+you@host.example&x=1");
    Click(window, frmWebSubmit::kCmdSend);
  });
  ASSERT_TRUE(server.WaitForRequests(1));
  EXPECT_EQ(server.RequestLines()[0],
            "GET /errorsubmission.asp?Time=12%2F4%2F2002%201%3A02%3A03%20PM;Text=Error%20Loading%20"
            "Collection%20from%20C%3A%5Ca%20b%3Bc%26d%23e.txt;ErrorNumber=53;ErrorDescription="
            "File%20not%20found;LineNumber=0;OS=Windows%2098;IE=6.0%0D%0AI%20clicked%20%3D%20twice"
            "%3B%20100%25;email=me%2Byou%40host.example%26x%3D1 HTTP/1.1");
  // The caller gets the report as it was made, not as edited; the ";" inside the value is escaped.
  EXPECT_EQ(text,
            L"Time=12/4/2002 1:02:03 PM;Text=Error Loading Collection from C:\\a b%3Bc&d#e.txt;"
            L"ErrorNumber=53;ErrorDescription=File not found;LineNumber=0;OS=Windows 98;IE=6.0");
  // Shows that the edit really changed the text, so the equality above is not trivially true.
  EXPECT_NE(edited, text);
}

TEST_F(ReportDialogTest, DontSendAndClosingSendNothing) {
  // Runs the dialog twice, dismissed once by Don't Send and once by WM_CLOSE, and checks the
  // server only at the end, so neither way of closing may send.
  for (const bool useButton : {true, false}) {
    std::wstring text = kUnavailable;
    ReportWhileDriving(text, [&](HWND window) {
      if (useButton) {
        Click(window, frmWebSubmit::kCmdDontSend);
      } else {
        PostMessageW(window, WM_CLOSE, 0, 0);
      }
    });
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_TRUE(IsWindowEnabled(owner));
  }
  EXPECT_TRUE(RequestsBeforeProbe().empty());
}

TEST_F(ReportDialogTest, WithoutAConnectionTheUserIsToldAndNothingIsSent) {
  // With the connection check returning false, Send shows the no-connection prompt and the dialog
  // closes without any request.
  connected = false;
  std::wstring text = kUnavailable;
  ReportWhileDriving(text, [](HWND window) { Click(window, frmWebSubmit::kCmdSend); });
  EXPECT_FALSE(dialog.IsOpen());
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].text,
            L"No internet connection is currently available. You must have an active connection "
            L"to use this function.");
  EXPECT_EQ(prompts.shown[0].caption, app::kTitle);
  EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::Ok);
  EXPECT_EQ(prompts.shown[0].icon, PromptIcon::None);
  EXPECT_TRUE(RequestsBeforeProbe().empty());
}

TEST_F(ReportDialogTest, SendingToAServerThatHangsLeavesTheDialogResponsiveAndEndsAtTheDeadline) {
  // Accepts the request but never answers; with the dialog's 3-second deadline the transfer should
  // end well inside the 30-second wait below.
  testing::LocalHttpServer silent(testing::LocalHttpServer::kNeverReply);
  settings.Save(setting::ReportServerHost, std::wstring_view(silent.Host()));
  bool requestArrived = false;
  bool answeredWhileSending = false;
  bool openWhileSending = false;
  bool sendEnabledWhileSending = true;
  bool closedByItself = false;
  std::wstring text = kUnavailable;
  ReportWhileDriving(text, [&](HWND window) {
    Click(window, frmWebSubmit::kCmdSend);
    requestArrived = silent.WaitForRequests(1);
    // The dialog's thread answers while the transfer waits on the server.
    DWORD_PTR result = 0;
    // SMTO_ABORTIFHUNG with 5000 ms returns zero if the dialog's thread does not process WM_NULL
    // in time, so a nonzero result shows its message loop still runs during the transfer.
    answeredWhileSending =
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
    openWhileSending = dialog.IsOpen();
    // Send is expected to be disabled while the transfer runs, so a second click cannot start
    // another one.
    sendEnabledWhileSending = IsWindowEnabled(GetDlgItem(window, frmWebSubmit::kCmdSend)) != FALSE;
    // Nothing here closes the dialog; it has to close itself once the transfer reaches its
    // deadline.
    closedByItself = WaitUntil([&] { return !dialog.IsOpen(); }, std::chrono::seconds(30));
  });
  EXPECT_TRUE(requestArrived);
  EXPECT_TRUE(answeredWhileSending);
  EXPECT_TRUE(openWhileSending);
  EXPECT_FALSE(sendEnabledWhileSending);
  EXPECT_TRUE(closedByItself) << "the dialog did not end the transfer at its deadline";
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_TRUE(prompts.shown.empty());
}

// Global because a TIMERPROC receives no user pointer; the test sets it before starting the timer
// and clears it afterwards.
std::function<void()> gOnTimer;
// The timer is killed before the action runs, so the action runs once even though a 10 ms timer
// would keep ticking while it works.
void CALLBACK RunTimerAction(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (gOnTimer) gOnTimer();
}

TEST_F(ReportDialogTest, AReportArrivingWhileTheDialogIsOpenIsLoggedAndTheDialogStays) {
  std::wstring later = L"Error In Tarnbeck Interface's UnloadAll Routine";
  bool laterHandled = false;
  // The second report arrives while the first dialog is open. It is expected to be written to
  // ErrorLog.txt and not to replace the dialog's text.
  gOnTimer = [&] {
    handler->StringError(later);  // runs inside the dialog's modal wait
    laterHandled = true;
  };
  std::wstring text = kUnavailable;
  std::wstring shownAfterward;
  bool stillOpen = false;
  // A thread timer: its first tick can only come from the dialog's modal loop.
  ASSERT_NE(SetTimer(nullptr, 0, 10, RunTimerAction), 0u);
  ReportWhileDriving(text, [&](HWND window) {
    // Inspects the dialog only after the nested report has been handled; Don't Send is clicked
    // either way so the modal wait ends.
    if (WaitUntil([&] { return laterHandled; })) {
      shownAfterward = ControlText(window, frmWebSubmit::kTxtToSend);
      stillOpen = dialog.IsOpen() && IsWindowVisible(window);
    }
    Click(window, frmWebSubmit::kCmdDontSend);
  });
  gOnTimer = nullptr;
  ASSERT_TRUE(laterHandled);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(shownAfterward, text);
  // The log holds exactly the second report, as ANSI text ended by CR LF, so the report shown in
  // the dialog is not logged.
  EXPECT_EQ(folder.ReadBytes(L"ErrorLog.txt"), WideToAnsi(later) + "\r\n");
  EXPECT_TRUE(RequestsBeforeProbe().empty());
}

TEST_F(ReportDialogTest, QuitDuringTheModalWaitClosesTheDialogAndStaysQueued) {
  const DWORD uiThread = GetCurrentThreadId();
  std::wstring text = kUnavailable;
  // WM_QUIT with exit code 7 is posted to the UI thread while StringError sits in the modal loop.
  // The dialog is expected to close and the quit message to remain queued for the outer loop.
  ReportWhileDriving(text, [&](HWND) { PostThreadMessageW(uiThread, WM_QUIT, 7, 0); });
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_TRUE(IsWindowEnabled(owner));
  MSG message{};
  // PM_REMOVE takes the quit message out of the queue, so it does not stay behind for later tests
  // on this thread.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 7u);
}

}  // namespace
}  // namespace dav
