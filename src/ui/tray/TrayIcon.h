#pragma once
// The tray icon's behaviour: which picture and tip the notification area shows, when the shell is
// called, what the icon's clicks and its menu do, and the icon's share of the blocking timer's tick.
//
// The picture keys are those of TrayImageKeys.h. The shell is called only when the picture changes,
// so an idle program makes no shell calls. Everything runs on the user-interface thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "settings/ProgramValues.h"
#include "settings/AppSettings.h"
#include "platform/errors/ErrorReporter.h"
#include "ui/tray/NotificationArea.h"
#include "ui/tray/TrayHost.h"
#include "ui/tray/TrayMenu.h"

namespace dav::tray {

inline constexpr std::wstring_view kInitialTip = L"Dav Od Aveduze";
inline constexpr std::wstring_view kBlockingTip = L"Blocking Pop Ups";
inline constexpr std::wstring_view kAllowingTip = L"Allowing Pop Ups";
// The tip is filled with spaces to this many characters whenever the picture changes.
inline constexpr std::size_t kTipWidth = 64;

// Mouse events that the icon's callback carries.
inline constexpr std::uint32_t kLeftButtonUp = 514;
inline constexpr std::uint32_t kRightButtonUp = 517;

// What the tray reaches in the rest of the program. Every link may be left empty until its owner
// exists; the tray then does without it (see each member).
struct TrayLinks {
  // gPopUpIface.Blocking = value: sets gBlockingArmed, stores and broadcasts the change. False
  // when the switch failed (the failure is reported where it happened, so the toggle stops there).
  // Without it the toggle sets gBlockingArmed itself.
  std::function<bool(bool)> setBlocking;
  std::function<void()> applyBlockingState;
  // IsAllowKeyDown. Without it no key lets pop-ups through.
  std::function<bool()> isAllowKeyDown;
  // The flash clock of a blocked pop-up. Without it nothing flashes.
  std::function<bool()> isFlashing;
  std::function<void()> flashStep;
  // "Open Last Pop Up", enabled in the menu while the history has entries.
  std::function<void()> openLastPopup;
  std::function<bool()> historyHasEntries;
  // The "pop-up blocked" window that shows the tray's picture; may be null.
  AlertWindowView* alertWindow = nullptr;
  // Where the icon's window reports what its callbacks throw. Without it such errors are dropped.
  ErrorReporter* errors = nullptr;
};

// The menu commands that belong to the main window. Until the main window provides one, its item
// shows the (hidden) main window instead.
struct MainWindowCommands {
  std::function<void()> showHistoryTab;         // "Show Dav Od Aveduze"
  std::function<void()> showProtectedSitesTab;  // "Protected Sites"
  std::function<void()> showSettingsTab;        // "Settings"
  std::function<void()> shutDown;               // "Shut Down Dav Od Aveduze", with its question
  std::function<void()> minimize;               // "M&inimize"
};

class TrayIcon {
 public:
  TrayIcon(ProgramValues& values, AppSettings& settings, NotificationArea& area, TrayHost& host,
           TrayLinks links = {});

  void SetLinks(TrayLinks links) { links_ = std::move(links); }
  ErrorReporter* Errors() const { return links_.errors; }
  void SetMainWindowCommands(MainWindowCommands commands) { commands_ = std::move(commands); }

  // Adds the icon with the program's own picture and the tip "Dav Od Aveduze".
  void AddTrayIcon();
  // Picture, tip, the main window's icon and the alert window's picture switch to the key; nothing
  // happens when the key is the one shown. An unknown key raises RuntimeError before any change.
  void SetTrayIcon(std::wstring_view imageKey);
  // Deletes the icon; nothing when it is not there.
  void RemoveIcon();
  // The shell has (re)started with an empty notification area: adds the icon again as it was.
  void OnTaskbarCreated();

  // The menu item "Block Pop Ups" and the tray picture follow gBlockingArmed.
  void RefreshBlockingIcons();
  void ShowMainWindow();

  // The icon's mouse callback: a left release shows the main window, a right release opens the menu.
  void ActiveIcon_MouseMove(std::uint32_t mouseEvent);
  // mnuTaskBar as it would open now.
  TrayMenu Menu() const;
  void RunMenuCommand(TrayCommand command);
  void mnuBlockPopupsToggle_Click();

  // The icon's share of the blocking timer's tick. engineWork runs between the two halves (the
  // Netscape watcher's pass and the open-last-pop-up hotkey), in the tick's order.
  void UpdateTrayOnTick(const std::function<void()>& engineWork = {});
  // First half: a change of gBlockingArmed since the previous tick reaches the icon and the menu.
  void FollowArmedState();
  // Second half: the flash while it runs, else hide the alert window and show the armed picture.
  void ShowFlashOrRestingPicture();

  // gCurrentIconKey: the key shown, empty until the first change.
  const std::wstring& CurrentIconKey() const { return currentIconKey_; }
  // gTrayIconData as it was last handed to the shell.
  const TrayIconRecord& IconData() const { return record_; }
  bool IsIconAdded() const { return added_; }

 private:
  bool ShowAlertDuringFlash() const;
  void RunMainWindowCommand(const std::function<void()>& command);

  ProgramValues& values_;
  AppSettings& settings_;
  NotificationArea& area_;
  TrayHost& host_;
  TrayLinks links_;
  MainWindowCommands commands_;

  TrayIconRecord record_;
  std::wstring currentIconKey_;
  std::wstring_view blockItemIconKey_;
  bool added_ = false;
  bool lastArmedSeen_ = false;  // m_LastArmedSeen
};

}  // namespace dav::tray
