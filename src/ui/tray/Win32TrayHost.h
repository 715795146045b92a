#pragma once
// The windows around the tray icon: the main window it shows and gives its picture, and the
// menu it pops up, owned by the icon's own window.
#include <windows.h>

#include "ui/tray/TrayHost.h"
#include "ui/tray/TrayImageList.h"

namespace dav::tray {

class Win32TrayHost final : public TrayHost {
 public:
  // menuOwner receives the menu's messages and must be a top-level window of this thread.
  Win32TrayHost(HWND menuOwner, HWND mainWindow, TrayImageList& images)
      : menuOwner_(menuOwner), mainWindow_(mainWindow), images_(images) {}

  void ShowMainWindow() override;
  void SetMainWindowIcon(std::wstring_view imageKey) override;
  // At the mouse position, the owner brought to the foreground first so that the menu closes
  // when the user clicks elsewhere, and a message posted after it so that it closes at once.
  std::optional<TrayCommand> PopUpMenu(const TrayMenu& menu) override;

 private:
  HWND menuOwner_;
  HWND mainWindow_;
  TrayImageList& images_;
};

}  // namespace dav::tray
