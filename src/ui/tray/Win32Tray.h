#pragma once
// The tray icon in a running program: its hidden window (ActiveIcon), which receives the icon's
// mouse callback and the shell's "TaskbarCreated" broadcast, the pictures, the notification area
// and the menu, around the behaviour of TrayIcon.
//
//   dav::tray::Win32Tray tray(instance, mainWindow, values, settings, links);
//   tray.Icon().AddTrayIcon();
//   tray.Icon().SetTrayIcon(dav::tray::keys::ScopeOn);
//   ... every PopTimer tick: tray.Icon().UpdateTrayOnTick([&] { watcher pass; hotkey; });
//   tray.Icon().RemoveIcon();
//
// Everything on the thread that created it; it must run a message loop.
#include <windows.h>

#include "ui/tray/TrayIcon.h"
#include "ui/tray/TrayImageList.h"
#include "ui/tray/Win32NotificationArea.h"
#include "ui/tray/Win32TrayHost.h"

namespace dav::tray {

class Win32Tray {
 public:
  // module holds the pictures (TrayIcons.rc) and the program's icon (resource 1); mainWindow is
  // the window that the icon shows (may be null while there is none).
  Win32Tray(HINSTANCE module, HWND mainWindow, ProgramValues& values, AppSettings& settings,
            TrayLinks links = {});
  // Removes the icon if it is still there, so that no dead icon stays behind.
  ~Win32Tray();
  Win32Tray(const Win32Tray&) = delete;
  Win32Tray& operator=(const Win32Tray&) = delete;

  TrayIcon& Icon() { return icon_; }
  TrayImageList& Images() { return images_; }
  // The hidden window that owns the icon and its menu.
  HWND IconWindow() const { return window_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static HWND CreateIconWindow(HINSTANCE module, Win32Tray* tray);

  const UINT taskbarCreated_;
  TrayImageList images_;
  HWND window_;
  Win32NotificationArea area_;
  Win32TrayHost host_;
  TrayIcon icon_;
};

}  // namespace dav::tray
