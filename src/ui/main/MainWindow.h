#pragma once
// frmDavodAveduze, the program's main window. It is loaded hidden at start-up and lives until the
// program ends; it owns the blocking timer PopTimer, the tray icon, the Netscape watcher, the
// browser positioner, the pop-up history (list LVPopups and counter lblPopUpsKilled), the
// protected list and the hidden internal browser WB1 that receives Internet Explorer pop-ups. The
// close box only hides it.
#include <windows.h>
#include <exdisp.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/alerts/BlockedFlash.h"
#include "engine/alerts/BlockedSound.h"
#include "engine/alerts/PopupAlerts.h"
#include "engine/alerts/Win32SoundOutput.h"
#include "engine/history/PopupHistory.h"
#include "engine/history/PopupOpener.h"
#include "engine/history/Win32InternetExplorer.h"
#include "engine/positioner/BrowserPositioner.h"
#include "engine/watcher/NetscapeWatch.h"
#include "helperlink/browser/InternalBrowserEvents.h"
#include "helperlink/browser/WebBrowserHost.h"
#include "helperlink/protected/ProtectedSites.h"
#include "helperlink/protected/Win32ListFileStorage.h"
#include "platform/win32/Win32Platform.h"
#include "platform/win32/Win32WindowEvents.h"  // instant blocking
#include "platform/win32/Win32WindowSystem.h"
#include "settings/ProgramValues.h"
#include "settings/AppSettings.h"
#include "ui/tray/Win32Tray.h"
#include "support/errors/ErrorReporter.h"
#include "ui/alerts/BlockedPopupWindow.h"
#include "ui/main/HistoryListView.h"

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
  // tray's switch goes through it; without it the window's own SetBlocking does the same.
  std::function<void(bool)> setBlocking;
};

class frmDavodAveduze {
 public:
  static constexpr UINT kPopTimerInterval = 90;  // milliseconds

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

  // Called when the window goes away for good (program end, Windows session end).
  void Form_Unload();

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  void Layout();
  void OpenLastPopUpByHotkey();
  void RunPendingEvents();

  MainWindowServices services_;
  HWND window_ = nullptr;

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
  Win32WindowEvents windowEvents_;  // instant blocking: announces new windows to the watcher
  NetscapeWatch watch_;
  InternalBrowserEvents browserEvents_;
  std::unique_ptr<WebBrowserHost> wb1_;
  std::unique_ptr<HistoryListView> historyView_;
  bool unloaded_ = false;
};

}  // namespace dav
