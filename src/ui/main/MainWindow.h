#pragma once
// frmDavodAveduze, the program's main window: a fixed-size dialog with the tabs "Pop Up History",
// "Protected Sites" and "Settings" (one child dialog per tab, created once and shown or hidden),
// the menu bar " &Main Menu" and "Help", and the history list's context menu. It is loaded hidden
// at start-up and lives until the program ends; it owns the blocking timer PopTimer, the tray
// icon, the Netscape watcher, the browser positioner, the pop-up history, the protected list and
// the hidden internal browser WB1 that receives Internet Explorer pop-ups. The close box only
// hides it (after a question); "Shut Down Dav Od Aveduze" ends the program.
#include <windows.h>
#include <exdisp.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/alerts/BlockedFlash.h"
#include "engine/alerts/BlockedSound.h"
#include "engine/alerts/PopupAlerts.h"
#include "engine/alerts/Win32SoundOutput.h"
#include "engine/history/LastPopupHotkey.h"
#include "engine/history/PopupHistory.h"
#include "engine/history/PopupOpener.h"
#include "engine/history/Win32InternetExplorer.h"
#include "engine/positioner/BrowserPositioner.h"
#include "engine/watcher/NetscapeWatch.h"
#include "helperlink/browser/InternalBrowserEvents.h"
#include "helperlink/browser/WebBrowserHost.h"
#include "helperlink/protected/ProtectedSites.h"
#include "helperlink/protected/Win32ListFileStorage.h"
#include "platform/win32/Win32IntervalTimer.h"
#include "platform/win32/Win32Platform.h"
#include "platform/win32/Win32WindowEvents.h"
#include "platform/win32/Win32WindowSystem.h"
#include "settings/ProgramValues.h"
#include "settings/AppSettings.h"
#include "ui/tray/Win32Tray.h"
#include "platform/errors/ErrorReporter.h"
#include "ui/alerts/BlockedPopupWindow.h"
#include "ui/base/DialogBase.h"
#include "ui/dialogs/About.h"
#include "ui/dialogs/Legend.h"
#include "ui/main/HistoryListView.h"

namespace dav::ui {
class frmAlerts;
class frmAdvancedSettings;
class frmBannerBlocking;
}  // namespace dav::ui

namespace dav {

struct MainWindowServices {
  HINSTANCE instance;
  ProgramValues& values;
  AppSettings& settings;
  Prompts& prompts;
  Shell& shell;
  const Clock& clock;
  const KeyState& keys;
  ErrorReporter& errors;
  // Hands an event text ("BlockingStatusChanged", "Terminating") to every registered helper.
  std::function<void(std::wstring_view)> broadcast;
  // The program's own COM interface object's Blocking put (gPopUpIface.Blocking = value). The
  // tray's switch goes through it; without it the window's own SetBlocking does the same. False
  // when the put failed (it has reported the failure itself).
  std::function<bool(bool)> setBlocking;
  // UnloadAll: tells the helpers, closes every window, ends the process. Without it (tests) the
  // confirmed shutdown ends after removing the icon.
  std::function<void()> unloadAll;
  // Windows ends the session: every window closed and the process ended, with no question,
  // no "Terminating" and "Active" left as it is. Without it (tests) only the window unloads.
  std::function<void()> endWithSession;
  // Registers or unregisters the browser helper object with Internet Explorer ("Block IE 5 and
  // higher"). Without it the option is only stored.
  std::function<void(bool)> setHelperEnabled;
  // Opens the diagnostics dialog. Without it the diagnostics keyword does nothing.
  std::function<void()> showDiagnostics;
};

// The tabs, numbered from 0.
enum class MainTab { History = 0, ProtectedSites = 1, Settings = 2 };

// Why the window is asked to close (Form_QueryUnload's UnloadMode).
enum class UnloadMode { CloseBox = 0, ProgramCommand = 1, Other = 2 };

class frmDavodAveduze final : private ui::DialogBase {
 public:
  static constexpr UINT kPopTimerInterval = 90;  // milliseconds
  // Rows of the option table (MainWindowOptions.cpp), in the load's order; the two browser
  // options load last.
  static constexpr int kFirstBlockingOption = 6;
  static constexpr int kOptionCount = 8;

  explicit frmDavodAveduze(MainWindowServices services);
  ~frmDavodAveduze();
  frmDavodAveduze(const frmDavodAveduze&) = delete;
  frmDavodAveduze& operator=(const frmDavodAveduze&) = delete;

  // The load sequence: the internal browser WB1, options, protected list, hotkeys, sound path, blocking armed and announced,
  // the tray icon, the caption. The window stays hidden. Raises what fails, for start-up's trap.
  void Form_Load();
  // Starts the 90 ms blocking timer (the last step of start-up).
  void EnablePopTimer();
  // One tick of the blocking timer.
  void PopTimer_Timer();
  // IsAllowKeyDown, read once per tick of the blocking timer.
  bool AllowKeyDown();

  // Stores "BlockingArmed", broadcasts "BlockingStatusChanged", arms or drops the watcher.
  void ApplyBlockingState();
  // The tray's switch until the COM interface takes it over: sets gBlockingArmed, stores and
  // broadcasts the change.
  void SetBlocking(bool armed);

  HWND Window() const { return window_; }
  PopupHistory& History() { return history_; }
  ProtectedSites& Protected() { return protected_; }
  cBrowserPositioner& Positioner() { return m_Positioner; }
  tray::Win32Tray& Tray() { return *tray_; }
  frmBlockedPopup& AlertWindow() { return *alertWindow_; }
  NetscapeWatch& Watcher() { return watch_; }
  // The internal browser's own browser object (not an added reference); null until the window has
  // loaded and after it has unloaded.
  IWebBrowser2* WB1() const { return wb1_ ? wb1_->Browser() : nullptr; }

  // Called when the window goes away for good (program end, Windows session end): the dialogs it
  // owns close first, each as its own close would.
  void Form_Unload();

  // The menu commands that show the window on a tab (mnuShowDavOdAveduze_Click and its siblings).
  void ShowTab(MainTab tab);
  MainTab SelectedTab() const;
  // The child dialog of a tab.
  HWND Page(MainTab tab) const;
  // "M&inimize": minimized, and hidden unless shown in the taskbar.
  void mnuMinimize_Click();
  // "Shut Down Dav Od Aveduze": the shutdown question, then the end of the program.
  void mnuClose_Click() { Form_QueryUnload(UnloadMode::ProgramCommand); }
  // The answer of the last confirmation question.
  bool UnloadConfirmed() const { return gUnloadConfirmed; }
  // Enables or disables "Open Highlighted Popup", "Open Last Pop Up" and "&Clear" together.
  void EnableHistoryCommands(bool bEnable) { history_.EnableHistoryCommands(bEnable); }

  ui::frmLegend& Legend() { return *legend_; }
  ui::frmAbout& About() { return *about_; }

 private:
  class TabPage;
  friend class TabPage;

  bool OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnNotify(const NMHDR& header, LRESULT& result) override;
  std::optional<INT_PTR> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDpiChanged(UINT oldDpi, UINT newDpi) override;

  // The pages' controls report here.
  bool OnPageCommand(int id, int code, HWND control);
  bool OnPageNotify(const NMHDR& header, LRESULT& result);
  void OnHistoryContextMenu(HWND list, LPARAM position);

  void CreatePages();
  void PlacePages();
  void SelectTab(MainTab tab);
  void SetMenuPictures();
  void UpdateMainMenu(HMENU menu);

  static bool IsOption(int controlId);
  void LoadOptions(int firstRow, int endRow);
  void OnOptionClicked(int controlId);
  void SetStartUpLaunchInRegistry(bool bAdd);
  void Form_Resize();
  bool Form_QueryUnload(UnloadMode mode);

  // Commands of the pages and the menu bar.
  void cmdAddTitle_Click();
  void cmdRemoveTitle_Click();
  void FillProtectedList();
  void OpenHighlightedPopup();
  void mnuHelpContents_Click();
  void mnuOnlineSupport_Click();
  // The buttons of the "General" frame: "&Pop Up Alerts", "&Netscape", "Ad / Web &Bug Filter", each
  // opening its dialog modeless (or bringing the open one forward).
  void OnGeneralButton(int controlId);
  // Closes every dialog this window owns that is open.
  void CloseOwnedDialogs();
  // "probe!" typed as a protected site: the diagnostics dialog.
  void ShowDiagnostics();


  MainWindowServices services_;
  HWND window_ = nullptr;
  std::unique_ptr<TabPage> pages_[3];
  std::vector<HBITMAP> menuPictures_;  // owned; deleted with the window
  HBITMAP armedPicture_ = nullptr;     // "Block Pop Ups" while armed ("Check")
  HBITMAP unarmedPicture_ = nullptr;   // and while not ("Minus")
  bool loaded_ = false;
  bool gUnloadConfirmed = false;
  std::unique_ptr<ui::frmLegend> legend_;
  std::unique_ptr<ui::frmAbout> about_;
  std::unique_ptr<ui::frmAlerts> alertSettings_;
  std::unique_ptr<ui::frmAdvancedSettings> advancedSettings_;
  std::unique_ptr<ui::frmBannerBlocking> adFilter_;

  Win32WindowSystem windowSystem_;
  Win32ListFileStorage listFiles_;
  Win32InternetExplorerLauncher internetExplorer_;
  Win32SoundOutput soundOutput_;

  cBrowserPositioner m_Positioner;
  ProtectedSites protected_;
  PopupOpener opener_;
  BlockedSound sound_;
  std::unique_ptr<tray::Win32Tray> tray_;
  std::unique_ptr<frmBlockedPopup> alertWindow_;
  BlockedFlash flash_;
  PopupAlerts alerts_;
  PopupHistory history_;
  LastPopupHotkey lastPopupHotkey_;
  Win32WindowEvents windowEvents_;  // announces new windows to the watcher
  NetscapeWatch watch_;
  InternalBrowserEvents browserEvents_;
  std::unique_ptr<WebBrowserHost> wb1_;
  std::unique_ptr<HistoryListView> historyView_;
  bool unloaded_ = false;
  int tickDepth_ = 0;
  std::optional<bool> allowKeyThisTick_;
  Win32IntervalTimer popTimer_;  // PopTimer: PopTimer_Timer every kPopTimerInterval
};

}  // namespace dav
