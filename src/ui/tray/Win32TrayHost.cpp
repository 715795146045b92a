/*
 * Carries out the tray's requests to show the main window, change its caption icons, and pop up
 * the tray menu. Both icon sizes come from the shared image list. The menu is built afresh for
 * each pop-up and freed when PopUpMenu returns.
 */
#include "ui/tray/Win32TrayHost.h"

#include "ui/tray/TrayMenuHandle.h"

namespace dav::tray {

void Win32TrayHost::ShowMainWindow() {
  // A null main window makes both calls here do nothing.
  if (!mainWindow_) return;
  ShowWindow(mainWindow_, SW_SHOWNORMAL);
  BringWindowToTop(mainWindow_);
}

void Win32TrayHost::SetMainWindowIcon(std::wstring_view imageKey) {
  if (!mainWindow_) return;
  // Both calls share the image list's cache, so a key asked for twice at one size loads only once.
  const HICON small = images_.Icon(imageKey, TrayImageList::SmallIconSize());
  const HICON large = images_.Icon(imageKey, TrayImageList::LargeIconSize());
  SendMessageW(mainWindow_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  SendMessageW(mainWindow_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
}

std::optional<TrayCommand> Win32TrayHost::PopUpMenu(const TrayMenu& menu) {
  TrayMenuHandle handle(menu, images_, TrayImageList::SmallIconSize());
  POINT at{};
  GetCursorPos(&at);
  SetForegroundWindow(menuOwner_);
  // With TPM_RETURNCMD and TPM_NONOTIFY, the choice comes back as the return value and no
  // WM_COMMAND is sent.
  const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
      handle.Get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
      at.x, at.y, menuOwner_, nullptr));
  PostMessageW(menuOwner_, WM_NULL, 0, 0);
  // A dismissed menu returns 0, which maps to no command.
  return CommandOfMenuItem(chosen);
}

}  // namespace dav::tray
