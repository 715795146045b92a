// The main window's face, driven by control identifier in this test's process: the options as the
// load leaves them and as a click stores them, the start-with-Windows entry, the hide and shutdown
// questions, the history commands, the protected list, the tabs, the legend and about boxes and the
// settings dialogs of the "General" frame. Modal questions are answered from a thread timer that
// runs inside their message loop.
#include "ui/main/MainWindow.h"

#include <windows.h>

#include <commctrl.h>
#include <ole2.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/history/PopupRequest.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeKeyState.h"
#include "fakes/FakeShell.h"
#include "fakes/MemorySettingsStore.h"
#include "fakes/RecordingErrorReporter.h"
#include "fakes/ScriptedPrompts.h"
#include "ui/ControlIds.h"
#include "ui/base/DialogBase.h"
#include "wine/FindControl.h"
#include "wine/WindowTestRoom.h"
#include "wine/WaitUntil.h"

namespace dav {
namespace {

using namespace dav::testing;

// The per-user Run key; RunEntry reads and RemoveRunEntry deletes the value named kRunValue there.
// The fixture deletes it before and after each test, so no test sees another's start-with-Windows
// entry.
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValue[] = L"TarnbeckDavOdAveduze";
// The two question texts are also settings keys: a question's "don't ask again" state is stored
// under its own text, so Stored(kShutDownQuestion) reads it, and writing "1" there keeps the
// question from being asked.
constexpr wchar_t kHideQuestion[] = L"Dav Od Aveduze will run in the background unless shut down from the main menu.";
constexpr wchar_t kShutDownQuestion[] = L"Shut down Dav Od Aveduze and stop blocking pop ups?";

// Returns the value's string data, or "<missing>" when the read fails for any reason: the value is
// absent, not REG_SZ, or longer than the buffer. That is the same marker Stored gives for an
// absent setting.
std::wstring RunEntry() {
  wchar_t data[1024] = {};
  // RegGetValueW takes the size in bytes, so this is 2048 for the 1024 wide characters of data.
  DWORD size = sizeof data;
  if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, kRunValue, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS) {
    return L"<missing>";
  }
  return data;
}

// Deleting an absent value only returns an error, which is ignored because only the absence
// matters here.
void RemoveRunEntry() { RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue); }

// The full path of this test executable, because the window runs inside this process and writes
// its own module path into the startup entry.
std::wstring ExecutablePath() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

// The visible top-level windows of this process captioned `caption`.
std::vector<HWND> WindowsCaptioned(const std::wstring& caption) {
  // FindWindowExW with no parent walks the top-level windows and resumes after the previous match
  // on each call. The process check drops windows of other processes with the same caption, and
  // the visibility check drops hidden ones.
  std::vector<HWND> found;
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, nullptr, caption.c_str())) != nullptr) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window)) found.push_back(window);
  }
  return found;
}

// How the next modal dialog with this caption is answered once it shows.
struct DialogAnswer {
  // The caption alone is enough to find the dialog, since WindowsCaptioned matches it against the
  // whole window title.
  std::wstring caption;
  std::wstring text;        // typed into the input box when not empty
  int checkFirst = 0;       // a box clicked before the button, when not 0
  int button = IDOK;        // pressed; 0: the dialog is left another way
  UINT key = 0;             // with button 0: this key pressed on the dialog's focused control
  // Set by the timer once the dialog was found, so a test can assert that the question really
  // showed instead of the call returning without it.
  bool answered = false;
};

// Only one answer can be armed at a time. It points at a DialogAnswer on the test's stack, and the
// timer clears it once it has acted.
DialogAnswer* pendingAnswer = nullptr;

// A thread timer with no window runs from whatever message loop dispatches WM_TIMER on this
// thread, including a modal dialog's own loop. That is how the question gets answered while the
// call that opened it has not yet returned. The timer returns quietly until a visible window with
// the caption exists.
void CALLBACK AnswerWhenShown(HWND, UINT, UINT_PTR timer, DWORD) {
  if (!pendingAnswer) return;
  const auto shown = WindowsCaptioned(pendingAnswer->caption);
  if (shown.empty()) return;
  // Killed first, so a later tick during the same modal loop cannot answer the dialog a second
  // time.
  KillTimer(nullptr, timer);
  const HWND dialog = shown.front();
  // The text and the check box are set before the button press is posted, so the dialog sees both
  // when it handles the press.
  if (!pendingAnswer->text.empty()) SetDlgItemTextW(dialog, IDC_txtInput, pendingAnswer->text.c_str());
  if (pendingAnswer->checkFirst) SendDlgItemMessageW(dialog, pendingAnswer->checkFirst, BM_CLICK, 0, 0);
  pendingAnswer->answered = true;
  if (pendingAnswer->button) {
    // Posted rather than sent, so the dialog handles the click in its own loop after this callback
    // returns. The lParam carries the button's handle, as a real BN_CLICKED would.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(pendingAnswer->button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, pendingAnswer->button)));
  } else if (pendingAnswer->key) {
    // The key goes to the focused control, as a keystroke would; the shutdown tests use this for
    // VK_ESCAPE and VK_RETURN.
    PostMessageW(GetFocus(), WM_KEYDOWN, pendingAnswer->key, 0);
  } else {
    // With neither a button nor a key, the system close command stands in for the title bar's
    // close box.
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  // Cleared so that the stack object is not touched again and the next AnswerNextDialog starts
  // fresh.
  pendingAnswer = nullptr;
}

// Arms the answer; the dialog must open within the call that follows.
void AnswerNextDialog(DialogAnswer& answer) {
  pendingAnswer = &answer;
  // A 20 ms period. SetTimer with no window returns a new identifier each time, and the callback
  // receives that identifier so it can kill the timer itself.
  SetTimer(nullptr, 0, 20, &AnswerWhenShown);
}

// Each test gets a fresh in-memory settings store and fakes for prompts, shell, clock, keys and
// error reports, and the window is created only when the test calls Load.
class MainWindowFormTest : public ::testing::Test {
 protected:
  TestDataFolder folder_{L"DavMainWindowFormTest"};

  static void SetUpTestSuite() { PrepareForWindows(); }

  // settings_ is built over store_. This works because store_ is declared before settings_, so it
  // is constructed first.
  MainWindowFormTest() : settings_(store_) {
    RemoveRunEntry();
    // The test folder becomes the program's information path, where the help file is expected.
    values_.sInfoPath = folder_.Path();
  }

  ~MainWindowFormTest() override {
    // The window is destroyed explicitly before the Run value is removed, so any entry written
    // while it unloads is removed too.
    window_.reset();
    RemoveRunEntry();
  }

  // A test that loads a second time must reset window_ first, as the two-click and shutdown tests
  // do. The store keeps its values across loads, so a reload acts like the next start.
  void Load() {
    // UnloadAll unloads the main window, as the program's does before it ends the process.
    MainWindowServices services{GetModuleHandleW(nullptr), values_, settings_, prompts_, shell_, clock_, keys_,
                                errors_, {}, {}, [this] {
                                  // The counter lets tests check that shutdown went all the way
                                  // through, and how many times it did.
                                  ++unloadAllCalls_;
                                  // window_ is reached through this at call time, so the callback
                                  // always unloads whichever window the fixture holds then.
                                  window_->Form_Unload();
                                }, {},
                                [this](bool on) { helperEnabled_.push_back(on); }, {}};
    window_ = std::make_unique<frmDavodAveduze>(std::move(services));
    window_->Form_Load();
  }

  HWND Main() const { return window_->Window(); }
  HWND Control(int id) const { return FindControl(Main(), id); }
  // Returns BST_CHECKED or BST_UNCHECKED for the box, read from the control itself rather than
  // from the settings.
  int CheckState(int id) const { return static_cast<int>(SendMessageW(Control(id), BM_GETCHECK, 0, 0)); }
  // Reads the combo box's shown text, up to 63 characters.
  std::wstring ListText(int id) const {
    wchar_t text[64] = {};
    GetWindowTextW(Control(id), text, 64);
    return text;
  }
  std::wstring Stored(const std::wstring& key) const { return store_.Read(key).value_or(L"<missing>"); }
  // BM_CLICK runs the button's click handling before SendMessageW returns, so what it stores can
  // be checked on the next line.
  void Click(int id) { SendMessageW(Control(id), BM_CLICK, 0, 0); }
  // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's pick would send is sent
  // by hand.
  void Choose(int id, int position) {
    SendMessageW(Control(id), CB_SETCURSEL, position, 0);
    SendMessageW(GetParent(Control(id)), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Control(id)));
  }
  // A menu item arrives as WM_COMMAND with notification code 0 and no control handle.
  void Command(int id) { SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  int HistoryRows() const { return static_cast<int>(SendMessageW(Control(IDC_LVPopups), LVM_GETITEMCOUNT, 0, 0)); }
  int ProtectedRows() const {
    return static_cast<int>(SendMessageW(Control(IDC_lstProtectedWindows), LB_GETCOUNT, 0, 0));
  }

  MemorySettingsStore store_;
  AppSettings settings_;
  ProgramValues values_;
  ScriptedPrompts prompts_;
  FakeShell shell_;
  FakeClock clock_;
  FakeKeyState keys_;
  RecordingErrorReporter errors_;
  int unloadAllCalls_ = 0;
  std::vector<bool> helperEnabled_;
  std::unique_ptr<frmDavodAveduze> window_;
};

// ---- The load ------------------------------------------------------------------------------

TEST_F(MainWindowFormTest, FirstRunShowsTheDesignedOptionsAndWritesOnlyTheHotkeysAndTheArmedState) {
  Load();
  const struct {
    int id;
    int state;
  } boxes[] = {{IDC_chkInternetExplorer, BST_CHECKED},  {IDC_chkNetscapeNavigator, BST_UNCHECKED},
               {IDC_chkShowToolbars, BST_CHECKED},      {IDC_chkLaunchStartup, BST_CHECKED},
               {IDC_chkShowInTaskbar, BST_UNCHECKED},   {IDC_chkTwoClick, BST_CHECKED}};
  for (const auto& box : boxes) EXPECT_EQ(CheckState(box.id), box.state) << "control " << box.id;
  EXPECT_EQ(ListText(IDC_cboAllowPopUps), L"Control");
  EXPECT_EQ(ListText(IDC_cboLastPopupHotkey), L"F12");

  // The names come back in lower case and sorted, while the reads below use mixed case. This shows
  // the store matches keys without regard to case.
  EXPECT_EQ(store_.Names(), (std::vector<std::wstring>{L"blockingarmed", L"cboallowpopups",
                                                       L"cbolastpopuphotkey", L"lallowhotkey"}));
  EXPECT_EQ(Stored(L"cboAllowPopups"), L"0");
  // 17 is VK_CONTROL, the code for "Control" at position 0 of the allow list.
  EXPECT_EQ(Stored(L"lAllowHotKey"), L"17");
  // Position 0 of the last-pop-up list is "F12"; its code, 123, is checked in MainWindowTest.
  EXPECT_EQ(Stored(L"cboLastPopupHotkey"), L"0");
  EXPECT_EQ(RunEntry(), L"<missing>") << "no start-with-Windows entry at the first start";
  EXPECT_TRUE(helperEnabled_.empty());
  EXPECT_TRUE(errors_.reports.empty());
}

TEST_F(MainWindowFormTest, StoredOptionsThatDifferFromTheDesignRunTheirClickAtLoad) {
  // Each stored value differs from the designed state, so loading runs that option's click. The
  // mixed case of "cboLastPopupHotKey" still matches, because the store ignores case.
  store_.Write(L"chkTwoClick", L"0");
  store_.Write(L"chkInternetExplorer", L"0");
  store_.Write(L"chkNetscapeNavigator", L"1");
  store_.Write(L"chkLaunchStartup", L"0");
  store_.Write(L"cboAllowPopups", L"1");
  store_.Write(L"cboLastPopupHotKey", L"2");
  // 4 bytes are "x" plus its terminator in UTF-16. The entry exists before the load, so the
  // removal below must come from the startup box's click.
  RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue, REG_SZ, L"x", 4);
  Load();
  EXPECT_EQ(Stored(L"TwoClickOverride"), L"0") << "the two-click box stores under its own key";
  // Unchecking the Internet Explorer box at load asks once for the helper to be disabled.
  EXPECT_EQ(helperEnabled_, std::vector<bool>{false});
  EXPECT_EQ(RunEntry(), L"<missing>");
  // Position 1 gives code 16, VK_SHIFT, which the list shows as "Shift".
  EXPECT_EQ(values_.lAllowHotKey, 16);
  // Position 2 of the last-pop-up list gives code 0.
  EXPECT_EQ(values_.gLastPopupHotKey, 0);
  EXPECT_EQ(ListText(IDC_cboAllowPopUps), L"Shift");
  EXPECT_TRUE(values_.gNetscapeWatchActive);
}

TEST_F(MainWindowFormTest, TheTwoClickBoxShowsWhatItsClickStored) {
  // The box stores "TwoClickOverride"; the load reads that first and "chkTwoClick" only when it is
  // absent, so a user's "off" is still off at the next start.
  Load();
  EXPECT_EQ(CheckState(IDC_chkTwoClick), BST_CHECKED) << "nothing stored";
  // Destroying the window while keeping store_ makes the next Load act as the next start with the
  // same stored options.
  window_.reset();
  store_.Write(L"chkTwoClick", L"0");
  Load();
  EXPECT_EQ(CheckState(IDC_chkTwoClick), BST_UNCHECKED) << "only chkTwoClick";
  window_.reset();
  store_.Write(L"TwoClickOverride", L"1");
  Load();
  EXPECT_EQ(CheckState(IDC_chkTwoClick), BST_CHECKED) << "TwoClickOverride 1 over chkTwoClick 0";
  Click(IDC_chkTwoClick);
  EXPECT_EQ(Stored(L"TwoClickOverride"), L"0");
  window_.reset();
  Load();
  EXPECT_EQ(CheckState(IDC_chkTwoClick), BST_UNCHECKED) << "the user's off at the next start";
}

TEST_F(MainWindowFormTest, TheHistoryListsFirstColumnFillsTheListAndThePagesSitInsideTheTabs) {
  Load();
  RECT list{};
  GetClientRect(Control(IDC_LVPopups), &list);
  // Column 0 is as wide as the list's client area; its left edge is 0, so right is the width.
  EXPECT_EQ(SendMessageW(Control(IDC_LVPopups), LVM_GETCOLUMNWIDTH, 0, 0), list.right);
  // The later columns still exist with a width, even though the first one fills the visible area.
  EXPECT_GT(SendMessageW(Control(IDC_LVPopups), LVM_GETCOLUMNWIDTH, 1, 0), 0);
  EXPECT_EQ(GetParent(window_->Page(MainTab::Settings)), Control(IDC_SSTab1));
  // The window is hidden after the load, and a child of a hidden window never reports visible. So
  // the History page only has to be visible when the main window is.
  EXPECT_TRUE(IsWindowVisible(window_->Page(MainTab::History)) || !IsWindowVisible(Main()));
}

// ---- Option clicks -------------------------------------------------------------------------

TEST_F(MainWindowFormTest, EachOptionsClickStoresItsNewStateUnderItsKey) {
  Load();
  const struct {
    int id;
    const wchar_t* key;
    const wchar_t* stored;
  } cases[] = {{IDC_chkTwoClick, L"TwoClickOverride", L"0"},
               {IDC_chkShowToolbars, L"chkShowToolBars", L"0"},
               {IDC_chkShowInTaskbar, L"chkShowInTaskbar", L"1"},
               {IDC_chkLaunchStartup, L"chkLaunchStartup", L"0"},
               {IDC_chkInternetExplorer, L"chkInternetExplorer", L"0"},
               {IDC_chkNetscapeNavigator, L"chkNetscapeNavigator", L"1"}};
  // Each click toggles an option from its first-run state, so the expected value is the opposite
  // of that state: the two-click box starts checked and stores "0", the taskbar box starts
  // unchecked and stores "1".
  for (const auto& option : cases) {
    Click(option.id);
    EXPECT_EQ(Stored(option.key), option.stored) << option.key;
  }
  // Of all these clicks, only the Internet Explorer one reaches the helper callback.
  EXPECT_EQ(helperEnabled_, std::vector<bool>{false});
  EXPECT_TRUE(values_.gNetscapeWatchActive);
  Click(IDC_chkNetscapeNavigator);
  EXPECT_FALSE(values_.gNetscapeWatchActive);
}

TEST_F(MainWindowFormTest, ChoosingTheHotkeysStoresThePositionsAndTheCodes) {
  Load();
  // With "None" the allow key's code becomes 0, and both the list position and the code are
  // stored.
  Choose(IDC_cboAllowPopUps, 2);  // "None"
  EXPECT_EQ(Stored(L"cboAllowPopups"), L"2");
  EXPECT_EQ(Stored(L"lAllowHotKey"), L"0");
  EXPECT_EQ(values_.lAllowHotKey, 0);
  Choose(IDC_cboLastPopupHotkey, 1);  // "F2"
  EXPECT_EQ(Stored(L"cboLastPopupHotkey"), L"1");
  // 113 is VK_F2.
  EXPECT_EQ(values_.gLastPopupHotKey, 113);
}

TEST_F(MainWindowFormTest, TheStartWithWindowsEntryIsRemovedAndWrittenQuoted) {
  Load();
  RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue, REG_SZ, L"x", 4);
  // The box starts checked at first run, so the first click unchecks it and deletes the entry
  // planted just after the load.
  Click(IDC_chkLaunchStartup);
  EXPECT_EQ(RunEntry(), L"<missing>");
  Click(IDC_chkLaunchStartup);
  // The executable path is quoted, so a path with spaces stays one argument, and "RunAtStartUp"
  // follows it.
  EXPECT_EQ(RunEntry(), L"\"" + ExecutablePath() + L"\" RunAtStartUp");
  EXPECT_TRUE(errors_.reports.empty());
}

// ---- Hiding and shutting down ----------------------------------------------------------------

TEST_F(MainWindowFormTest, CloseBoxThenOkMinimizesAndHidesTheWindowAndKeepsTheTrayIcon) {
  Load();
  window_->ShowTab(MainTab::History);
  // Only the caption is given, so the answer presses the default IDOK.
  DialogAnswer ok{L"Hide Dav Od Aveduze?"};
  AnswerNextDialog(ok);
  // Sent, so the close runs to its end before the checks, with the hide question answered from
  // inside its modal loop.
  SendMessageW(Main(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(ok.answered);
  // The hide is confirmed, yet the window is only minimized and hidden, and the tray icon stays.
  EXPECT_TRUE(window_->UnloadConfirmed());
  EXPECT_TRUE(IsIconic(Main()));
  EXPECT_FALSE(IsWindowVisible(Main()));
  EXPECT_TRUE(window_->Tray().Icon().IsIconAdded());
  // Hiding writes neither "Active" nor the hide question's suppression, because the box on the
  // question was not clicked.
  EXPECT_EQ(Stored(L"Active"), L"<missing>");
  EXPECT_EQ(Stored(kHideQuestion), L"<missing>");
}

TEST_F(MainWindowFormTest, WithTheTaskbarOptionAMinimizedWindowStaysOnTheTaskbar) {
  Load();
  // Turns the taskbar option on, since it starts unchecked.
  Click(IDC_chkShowInTaskbar);
  window_->ShowTab(MainTab::Settings);
  window_->Tray().Icon().RunMenuCommand(tray::TrayCommand::Minimize);
  EXPECT_TRUE(IsIconic(Main()));
  // With the option on, a minimized window stays visible, so its taskbar button stays.
  EXPECT_TRUE(IsWindowVisible(Main()));
  // Turning the option off again makes the same minimize hide the window.
  Click(IDC_chkShowInTaskbar);
  window_->ShowTab(MainTab::Settings);
  Command(IDM_mnuMinimize);
  EXPECT_FALSE(IsWindowVisible(Main()));
}

TEST_F(MainWindowFormTest, ShutDownThenCancelKeepsRunningWithTheWindowShown) {
  Load();
  // The fields in order are caption, typed text, box to click first, button and key.
  DialogAnswer cancel{L"Are You Sure You Want To Exit", L"", 0, IDCANCEL};
  AnswerNextDialog(cancel);
  window_->Tray().Icon().RunMenuCommand(tray::TrayCommand::Close);
  EXPECT_TRUE(cancel.answered);
  EXPECT_FALSE(window_->UnloadConfirmed());
  EXPECT_TRUE(IsWindowVisible(Main())) << "the question restores the window first";
  EXPECT_TRUE(window_->Tray().Icon().IsIconAdded());
  EXPECT_EQ(unloadAllCalls_, 0);
  EXPECT_EQ(Stored(L"Active"), L"<missing>");
}

TEST_F(MainWindowFormTest, EscapeAndTheCloseBoxOnTheShutDownQuestionCountAsCancel) {
  Load();
  DialogAnswer escape{L"Are You Sure You Want To Exit", L"", 0, 0, VK_ESCAPE};
  AnswerNextDialog(escape);
  window_->mnuClose_Click();
  EXPECT_TRUE(escape.answered);
  EXPECT_FALSE(window_->UnloadConfirmed());

  // No button and no key, so the answer sends SC_CLOSE, the close box.
  DialogAnswer closeBox{L"Are You Sure You Want To Exit", L"", 0, 0, 0};
  AnswerNextDialog(closeBox);
  window_->mnuClose_Click();
  EXPECT_TRUE(closeBox.answered);
  EXPECT_FALSE(window_->UnloadConfirmed());
  EXPECT_EQ(unloadAllCalls_, 0);

  // Enter on the focused control presses the default OK, so this third try ends with UnloadAll
  // called once.
  DialogAnswer enter{L"Are You Sure You Want To Exit", L"", 0, 0, VK_RETURN};
  AnswerNextDialog(enter);
  window_->mnuClose_Click();
  EXPECT_TRUE(window_->UnloadConfirmed()) << "Enter presses OK";
  EXPECT_EQ(unloadAllCalls_, 1);
}

TEST_F(MainWindowFormTest, SuppressionIsStoredOnTheBoxsClickAndThenShutDownEndsAtOnce) {
  Load();
  // IDC_chkConfirmUnload is clicked before Cancel is pressed.
  DialogAnswer checkThenCancel{L"Are You Sure You Want To Exit", L"", IDC_chkConfirmUnload, IDCANCEL};
  AnswerNextDialog(checkThenCancel);
  Command(IDM_mnuClose);
  EXPECT_EQ(Stored(kShutDownQuestion), L"1") << "stored when the box was clicked, though Cancel followed";
  EXPECT_EQ(unloadAllCalls_, 0);
  EXPECT_EQ(Stored(kHideQuestion), L"<missing>") << "the questions are suppressed one by one";

  // The stored "1" suppresses the question, so the close runs UnloadAll at once, writes "Active"
  // as "False" and removes the tray icon.
  Command(IDM_mnuClose);  // no question now
  EXPECT_EQ(unloadAllCalls_, 1);
  EXPECT_EQ(Stored(L"Active"), L"False");
  EXPECT_FALSE(window_->Tray().Icon().IsIconAdded());
}

// ---- History ---------------------------------------------------------------------------------

TEST_F(MainWindowFormTest, HistoryRowsAppearEnterReopensAndClearDisablesTheCommands) {
  Load();
  // With an empty history, Clear starts disabled.
  EXPECT_FALSE(IsWindowEnabled(Control(IDC_cmdClear)));
  // Each record added also raises the killed counter, shown in IDC_lblPopUpsKilled.
  window_->History().AddPopupToList(NetscapeRecord(L"http://first.example.com/"));
  window_->History().AddPopupToList(NetscapeRecord(L"http://second.example.com/"));
  EXPECT_EQ(HistoryRows(), 2);
  EXPECT_TRUE(IsWindowEnabled(Control(IDC_cmdClear)));
  wchar_t counter[64] = {};
  GetWindowTextW(Control(IDC_lblPopUpsKilled), counter, 64);
  EXPECT_STREQ(counter, L"Pop Ups Killed: 2");

  window_->ShowTab(MainTab::History);
  const HWND list = Control(IDC_LVPopups);
  LVITEMW select{};
  select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  select.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&select));
  SetFocus(list);
  // The MSG fields set here are window, message, wParam and lParam; the rest stay zero.
  MSG enter{list, WM_KEYDOWN, VK_RETURN, 0};
  // The program's message loop passes keys through this call. It returns true when a dialog took
  // the key; here Enter opens the selected row 0.
  EXPECT_TRUE(ui::ModelessDialogs::TranslateDialogMessage(enter));
  EXPECT_EQ(shell_.opened, std::vector<std::wstring>{L"http://first.example.com/"});

  // The menu item opens the highlighted row again, which adds a second opened entry.
  Command(IDM_mnuOpenPopup);  // "Open Highlighted Popup"
  EXPECT_EQ(shell_.opened.size(), 2u);

  Click(IDC_cmdClear);
  EXPECT_EQ(HistoryRows(), 0);
  EXPECT_FALSE(IsWindowEnabled(Control(IDC_cmdClear)));
  EXPECT_FALSE(window_->History().CommandsEnabled());
  const HMENU mainMenu = GetSubMenu(GetMenu(Main()), 0);
  // WM_INITMENUPOPUP gives the window its chance to update item states before they are read.
  SendMessageW(Main(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(mainMenu), 0);
  EXPECT_TRUE(GetMenuState(mainMenu, IDM_mnuOpenLastPopup, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(MainWindowFormTest, TheHistoryListKeepsNoRowsOfItsOwnAndShowsEveryFieldAndPictureOfTheHistory) {
  Load();
  const HWND list = Control(IDC_LVPopups);
  // LVS_OWNERDATA makes the list virtual: it stores no rows, and every text and picture is asked
  // for from the history as needed.
  EXPECT_TRUE(GetWindowLongW(list, GWL_STYLE) & LVS_OWNERDATA);
  PopupRecord internetExplorer{L"IE", L"http://ads.example.com/a?b=c", L"target", L"16", L"x=1&y=2", L"Referer: here",
                               L"480", L"640", L"10", L"20", L"False", L"True", L"False"};
  window_->History().AddPopupToList(internetExplorer);
  window_->History().AddPopupToList(NetscapeRecord(L"http://netscape.example.com/"));
  ASSERT_EQ(HistoryRows(), 2);

  // The buffer is filled with '#' so unwritten characters would show. The length is the count
  // LVM_GETITEMTEXTW returns, and the text is read through request.pszText because the control may
  // point it elsewhere than the buffer.
  const auto cell = [&](int item, int subItem, int capacity = 256) {
    std::vector<wchar_t> text(static_cast<std::size_t>(capacity), L'#');
    LVITEMW request{};
    request.iSubItem = subItem;
    request.pszText = text.data();
    request.cchTextMax = capacity;
    const auto length = SendMessageW(list, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&request));
    return std::wstring(request.pszText, static_cast<std::size_t>(length));
  };
  // The twelve columns are expected in this order, which differs from the order the record is
  // built in.
  const std::wstring expected[] = {internetExplorer.url,     internetExplorer.flags,  internetExplorer.frameName,
                                   internetExplorer.postData, internetExplorer.headers, internetExplorer.height,
                                   internetExplorer.width,   internetExplorer.left,   internetExplorer.top,
                                   internetExplorer.statusBar, internetExplorer.menuBar, internetExplorer.toolBar};
  for (int column = 0; column < 12; ++column) EXPECT_EQ(cell(0, column), expected[column]) << "column " << column;
  EXPECT_EQ(cell(1, 0), L"http://netscape.example.com/");
  // A capacity of 5 holds 4 characters and the terminator, which gives "http".
  EXPECT_EQ(cell(0, 0, 5), L"http") << "a short buffer gets what fits, ended";

  const auto picture = [&](int item) {
    LVITEMW request{};
    request.mask = LVIF_IMAGE;
    request.iItem = item;
    // Preset to -7, so a request the list left unanswered would show as -7 rather than as a valid
    // picture.
    request.iImage = -7;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&request));
    return request.iImage;
  };
  EXPECT_EQ(picture(0), 0) << "Internet Explorer's picture";
  EXPECT_EQ(picture(1), 1) << "Netscape's picture";

  // Typing the start of an address goes to the next row it begins, round to the top.
  const struct {
    const wchar_t* typed;
    int from;
    int row;
  } finds[] = {{L"http://NET", 0, 1}, {L"http://ads", 1, 0}, {L"ftp", 0, -1}};
  for (const auto& find : finds) {
    LVFINDINFOW info{};
    info.flags = LVFI_PARTIAL | LVFI_STRING | LVFI_WRAP;
    info.psz = find.typed;
    EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, find.from, reinterpret_cast<LPARAM>(&info)), find.row)
        << "typed " << ::testing::PrintToString(std::wstring(find.typed));
  }
}

// The pop-up menu that shows next in this process: its items' texts and enabled states, read
// from inside its loop, which is then ended.
struct SeenMenu {
  // items and enabled run in parallel, one entry per menu position.
  bool seen = false;
  std::vector<std::wstring> items;
  std::vector<bool> enabled;
};
// It points at a SeenMenu on the test's stack and is cleared by the callback once it has read the
// menu.
SeenMenu* watchedMenu = nullptr;

// Fires from the menu's own tracking loop. "#32768" is the system class of pop-up menu windows,
// MN_GETHMENU gets the menu from that window, and EndMenu ends tracking, so the WM_CONTEXTMENU
// send can return.
void CALLBACK ReadMenuWhenShown(HWND, UINT, UINT_PTR timer, DWORD) {
  const HWND popup = FindWindowW(L"#32768", nullptr);
  if (!watchedMenu || !popup || !IsWindowVisible(popup)) return;
  KillTimer(nullptr, timer);
  const HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[64] = {};
    GetMenuStringW(menu, i, text, 64, MF_BYPOSITION);
    watchedMenu->items.push_back(text);
    watchedMenu->enabled.push_back(!(GetMenuState(menu, i, MF_BYPOSITION) & MF_GRAYED));
  }
  watchedMenu->seen = true;
  watchedMenu = nullptr;
  EndMenu();
}

TEST_F(MainWindowFormTest, ShiftF10OnTheHistoryListOpensItsContextMenu) {
  Load();
  window_->ShowTab(MainTab::History);
  const HWND list = Control(IDC_LVPopups);
  SeenMenu empty;
  watchedMenu = &empty;
  SetTimer(nullptr, 0, 20, &ReadMenuWhenShown);
  // An lParam of -1 marks a menu asked for from the keyboard, with no mouse position. The message
  // goes to the list's parent.
  SendMessageW(GetParent(list), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), -1);  // Shift+F10
  ASSERT_TRUE(empty.seen);
  EXPECT_EQ(empty.items, std::vector<std::wstring>{L"Open Highlighted Popup"});
  EXPECT_EQ(empty.enabled, std::vector<bool>{false}) << "disabled while the history is empty";

  // Once the history has a row, the same item must be enabled.
  window_->History().AddPopupToList(NetscapeRecord(L"http://ads.example.com/"));
  SeenMenu filled;
  watchedMenu = &filled;
  SetTimer(nullptr, 0, 20, &ReadMenuWhenShown);
  SendMessageW(GetParent(list), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), -1);
  ASSERT_TRUE(filled.seen);
  EXPECT_EQ(filled.enabled, std::vector<bool>{true});
}

// ---- Protected sites -----------------------------------------------------------------------

TEST_F(MainWindowFormTest, ProtectedSitesAreAddedWithinTheLimitAndRemoved) {
  Load();
  const struct {
    std::wstring typed;
    // The number of scripted answers is also the number of message boxes the case must show.
    std::vector<PromptAnswer> answers;  // to the message boxes that follow
    bool added;
  } cases[] = {{std::wstring(50, L'a'), {}, true},
               {std::wstring(51, L'b'), {PromptAnswer::Ok}, false},
               {L"PROBE!", {}, false},
               {L"tarnbeck", {PromptAnswer::Cancel}, false},
               {L"tarnbeck", {PromptAnswer::Ok}, true},
               {L"Tarnbeck", {}, true}};
  int rows = 0;
  for (const auto& entry : cases) {
    // Only the boxes shown during this case are counted.
    const std::size_t promptsBefore = prompts_.shown.size();
    // The scripted prompts answer the message boxes in this order.
    prompts_.answers.assign(entry.answers.begin(), entry.answers.end());
    // The title is typed into IDC_txtInput and OK is pressed.
    DialogAnswer typed{L"Enter the Title of a Window to Ignore", entry.typed};
    AnswerNextDialog(typed);
    Click(IDC_cmdAddTitle);
    EXPECT_TRUE(typed.answered) << ::testing::PrintToString(entry.typed);
    if (entry.added) ++rows;
    EXPECT_EQ(ProtectedRows(), rows) << ::testing::PrintToString(entry.typed);
    EXPECT_EQ(prompts_.shown.size() - promptsBefore, entry.answers.size()) << ::testing::PrintToString(entry.typed);
  }
  // The list held by the protected-sites object matches the visible rows: fifty a's and the two
  // "tarnbeck" forms.
  EXPECT_EQ(window_->Protected().ListItems().size(), 3u);

  SendMessageW(Control(IDC_lstProtectedWindows), LB_SETCURSEL, 0, 0);
  Click(IDC_cmdRemoveTitle);
  EXPECT_EQ(ProtectedRows(), 2);
  EXPECT_EQ(window_->Protected().ListItems().size(), 2u);

  // A position of -1 clears the selection, so Remove can only report that nothing is selected.
  SendMessageW(Control(IDC_lstProtectedWindows), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  Click(IDC_cmdRemoveTitle);
  EXPECT_EQ(prompts_.shown.back().text, L"Please select an item to remove!");
  EXPECT_EQ(ProtectedRows(), 2);
}

// ---- Tabs, help and the small boxes -----------------------------------------------------------

TEST_F(MainWindowFormTest, TheTrayAndMenuCommandsShowTheWindowOnTheirTab) {
  Load();
  const struct {
    tray::TrayCommand command;
    MainTab tab;
  } cases[] = {{tray::TrayCommand::Settings, MainTab::Settings},
               {tray::TrayCommand::ProtectedSites, MainTab::ProtectedSites},
               {tray::TrayCommand::ShowDavOdAveduze, MainTab::History}};
  for (const auto& entry : cases) {
    // Hiding the window first proves that each tray command shows it again.
    ShowWindow(Main(), SW_HIDE);
    window_->Tray().Icon().RunMenuCommand(entry.command);
    EXPECT_TRUE(IsWindowVisible(Main()));
    EXPECT_EQ(window_->SelectedTab(), entry.tab);
    EXPECT_TRUE(IsWindowVisible(window_->Page(entry.tab)));
  }
  Command(IDM_mnuSettings);
  EXPECT_EQ(window_->SelectedTab(), MainTab::Settings);
}

TEST_F(MainWindowFormTest, HelpContentsAndOnlineSupportOpenTheirDocuments) {
  store_.Write(L"MakerHost", L"www.maker.example");
  Load();
  Command(IDM_mnuHelpContents);
  Command(IDM_mnuOnlineSupport);
  // The help file is the information path with the file name appended directly.
  EXPECT_EQ(shell_.opened, (std::vector<std::wstring>{values_.sInfoPath + L"DavodAveduzeHelp.chm",
                                                      L"http://www.maker.example/support/contact.asp"}));
}

TEST_F(MainWindowFormTest, LegendAndAboutOpenOnceEachAndShowWhatTheyExplain) {
  Load();
  // Each command is given twice; each box must still exist only once.
  Command(IDM_mnuIconLegend);
  Command(IDM_mnuIconLegend);
  Command(IDM_mnuAbout);
  Command(IDM_mnuAbout);
  ASSERT_EQ(WindowsCaptioned(L"Icon Legend").size(), 1u);
  ASSERT_EQ(WindowsCaptioned(L"About Tarnbeck Dav Od Aveduze").size(), 1u);

  const HWND legend = WindowsCaptioned(L"Icon Legend").front();
  for (int picture : {IDC_imgScopeOn, IDC_imgBanCircle, IDC_imgScopeOff}) {
    EXPECT_NE(window_->Legend().PictureOf(picture), nullptr) << picture;
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(legend, picture))) << picture;
    // Something other than the dialog's face is painted in the middle of the picture.
    const HWND control = GetDlgItem(legend, picture);
    // Pending paints finish before the pixels are read.
    UpdateWindow(legend);
    RECT area{};
    GetClientRect(control, &area);
    const HDC dc = GetDC(control);
    int painted = 0;
    for (int x = 0; x < area.right; ++x) {
      // Scans the middle row of the picture and counts every pixel that differs from the
      // button-face colour; one such pixel is enough.
      if (GetPixel(dc, x, area.bottom / 2) != GetSysColor(COLOR_BTNFACE)) ++painted;
    }
    ReleaseDC(control, dc);
    EXPECT_GT(painted, 0) << "picture " << picture << ", " << area.right << "x" << area.bottom;
  }
  // The legend shows the main window's small icon.
  EXPECT_EQ(SendMessageW(legend, WM_GETICON, ICON_SMALL, 0), SendMessageW(Main(), WM_GETICON, ICON_SMALL, 0));

  const HWND about = WindowsCaptioned(L"About Tarnbeck Dav Od Aveduze").front();
  wchar_t text[64] = {};
  GetDlgItemTextW(about, IDC_lblVersion, text, 64);
  EXPECT_STREQ(text, L"Version 3.0.9");
  GetDlgItemTextW(about, IDC_lblDescription, text, 64);
  EXPECT_STREQ(text, L"Tarnbeck Dav Od Aveduze");
  // STN_CLICKED on the link label opens the maker's site through the shell.
  SendMessageW(about, WM_COMMAND, MAKEWPARAM(IDC_lblLink, STN_CLICKED), 0);
  EXPECT_EQ(shell_.opened, std::vector<std::wstring>{L"http://www.tarnbeck.example"});

  // OK closes the legend, and the next command creates a new one.
  SendMessageW(legend, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_TRUE(WindowsCaptioned(L"Icon Legend").empty());
  Command(IDM_mnuIconLegend);
  EXPECT_EQ(WindowsCaptioned(L"Icon Legend").size(), 1u) << "closed, it opens again";
}

// ---- The settings dialogs of the "General" frame --------------------------------------------

constexpr struct {
  int button;
  const wchar_t* caption;
} kSettingsDialogs[] = {{IDC_cmdAlerts, L"Alert Settings"},
                        {IDC_cmdAdvanced, L"Advanced Settings"},
                        {IDC_cmdBannerBlocking, L" Ad/Image Removal - Internet Explorer Only"}};

// A dialog that runs its own modal loop inside the button's click is closed from there by a thread
// timer, so that such a click returns (and the test fails instead of hanging).
struct ModalWatch {
  std::wstring caption;
  HWND main = nullptr;
  bool closedInsideClick = false;
  // Records whether the main window was enabled while the modal dialog was open.
  bool mainEnabled = true;
};
ModalWatch* modalWatch = nullptr;

// A dialog with the caption can only be seen here while the click is still running, because the
// fixture kills the timer once Click returns. Cancel is posted so that the dialog's own loop ends
// and the click returns.
void CALLBACK CloseIfModal(HWND, UINT, UINT_PTR timer, DWORD) {
  if (!modalWatch) return;
  const auto shown = WindowsCaptioned(modalWatch->caption);
  if (shown.empty()) return;
  KillTimer(nullptr, timer);
  modalWatch->closedInsideClick = true;
  modalWatch->mainEnabled = IsWindowEnabled(modalWatch->main) != FALSE;
  PostMessageW(shown.front(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  modalWatch = nullptr;
}

class GeneralButtonsTest : public MainWindowFormTest {
 protected:
  // Clicks the button as a user does; false when the click returned only after its dialog had
  // closed (a modal dialog).
  bool ClickReturnsWithTheDialogOpen(int button, const wchar_t* caption) {
    ModalWatch watch{caption, Main()};
    // The watch lives on this stack frame, so the pointer is cleared before returning.
    modalWatch = &watch;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &CloseIfModal);
    Click(button);
    modalWatch = nullptr;
    // The callback kills its own timer when it fires, so only a timer that never fired is killed
    // here.
    if (!watch.closedInsideClick) KillTimer(nullptr, timer);
    return !watch.closedInsideClick;
  }
};

TEST_F(GeneralButtonsTest, EachButtonOpensItsDialogModelessOverAMainWindowThatStaysUsable) {
  Load();
  window_->ShowTab(MainTab::Settings);
  for (const auto& entry : kSettingsDialogs) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(entry.caption)));
    ASSERT_TRUE(ClickReturnsWithTheDialogOpen(entry.button, entry.caption)) << "shown modal";
    const auto shown = WindowsCaptioned(entry.caption);
    ASSERT_EQ(shown.size(), 1u);
    const HWND dialog = shown.front();
    // The dialog is owned by the main window, and the main window stays enabled, unlike under a
    // modal dialog.
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), Main());
    EXPECT_TRUE(IsWindowEnabled(Main()));

    // The main window goes on working while the dialog is open.
    const int toolbars = CheckState(IDC_chkShowToolbars);
    Click(IDC_chkShowToolbars);
    EXPECT_NE(CheckState(IDC_chkShowToolbars), toolbars);
    EXPECT_EQ(Stored(L"chkShowToolBars"), toolbars == BST_CHECKED ? L"0" : L"1");
    window_->ShowTab(MainTab::History);
    EXPECT_EQ(window_->SelectedTab(), MainTab::History);
    window_->ShowTab(MainTab::Settings);

    // A second click brings the same window forward.
    SetForegroundWindow(Main());
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == Main(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(ClickReturnsWithTheDialogOpen(entry.button, entry.caption));
    // The second click opens no new window and brings the same handle forward.
    EXPECT_EQ(WindowsCaptioned(entry.caption), std::vector<HWND>{dialog});
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }, std::chrono::seconds(10)));

    // Its keys reach it through the program's message loop: Escape closes it.
    SetFocus(dialog);
    // The key is aimed at the focused control, as the program's loop would deliver it.
    MSG escape{GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0};
    EXPECT_TRUE(ui::ModelessDialogs::TranslateDialogMessage(escape));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
  }
  EXPECT_TRUE(errors_.reports.empty());
}

TEST_F(GeneralButtonsTest, TheProgramsEndClosesTheOpenDialogsAndTheAdFilterStillStoresItsListPosition) {
  const struct {
    const char* name;
    std::function<void()> end;
  } ends[] = {{"Shut Down", [this] { window_->mnuClose_Click(); }},
              {"session end", [this] { SendMessageW(Main(), WM_ENDSESSION, TRUE, 0); }}};
  for (const auto& end : ends) {
    SCOPED_TRACE(end.name);
    // The shutdown question is suppressed, so ending needs no answer.
    store_.Write(kShutDownQuestion, L"1");  // not asked
    Load();
    window_->ShowTab(MainTab::Settings);
    std::vector<HWND> dialogs;
    for (const auto& entry : kSettingsDialogs) {
      ASSERT_TRUE(ClickReturnsWithTheDialogOpen(entry.button, entry.caption));
      dialogs.push_back(WindowsCaptioned(entry.caption).front());
    }
    // "Image Ads Only" shown in the list without its click, so that only the closing stores it.
    SendMessageW(GetDlgItem(dialogs.back(), IDC_cboAdTypesToBlock), CB_SETCURSEL, 1, 0);
    ASSERT_EQ(Stored(L"cboAdTypesToBlock"), L"3");

    end.end();
    for (HWND dialog : dialogs) EXPECT_FALSE(IsWindow(dialog));
    // Closing the dialog, by either end, stores its list's position.
    EXPECT_EQ(Stored(L"cboAdTypesToBlock"), L"1");
    window_.reset();
    // The window is reset and "3" restored, so the second end starts from the same state as the
    // first.
    store_.Write(L"cboAdTypesToBlock", L"3");
  }
  // One call over both ends: Shut Down goes through UnloadAll, and the session end closes the
  // dialogs without it.
  EXPECT_EQ(unloadAllCalls_, 1);
}

}  // namespace
}  // namespace dav
