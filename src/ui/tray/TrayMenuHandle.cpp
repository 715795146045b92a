/*
 * Turns a TrayMenu into a Windows pop-up menu and maps commands to item identifiers and back. Each
 * command's identifier is 100 plus its enum value. The handle creates the menu and its item
 * bitmaps in the constructor and frees both in the destructor.
 */
#include "ui/tray/TrayMenuHandle.h"

#include <string>

namespace dav::tray {

namespace {

constexpr UINT kFirstItemId = 100;
constexpr TrayCommand kLastCommand = TrayCommand::Minimize;

}  // namespace

// For example, BlockPopupsToggle gives 100 and Minimize, the seventh command, gives 106.
UINT MenuItemId(TrayCommand command) { return kFirstItemId + static_cast<UINT>(command); }

std::optional<TrayCommand> CommandOfMenuItem(UINT itemId) {
  // Anything outside 100..106 yields no command, including 0, which a dismissed menu reports.
  if (itemId < kFirstItemId || itemId > MenuItemId(kLastCommand)) return std::nullopt;
  return static_cast<TrayCommand>(itemId - kFirstItemId);
}

TrayMenuHandle::TrayMenuHandle(const TrayMenu& menu, TrayImageList& images, int iconSize)
    : menu_(CreatePopupMenu()) {
  UINT position = 0;
  for (const auto& item : menu) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    // The string must stay alive until InsertMenuItemW below has copied it.
    std::wstring caption(item.caption);  // the menu copies it
    if (item.IsSeparator()) {
      info.fMask = MIIM_FTYPE;
      info.fType = MFT_SEPARATOR;
    } else {
      info.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE;
      info.wID = MenuItemId(*item.command);
      info.dwTypeData = caption.data();
      info.fState = item.enabled ? MFS_ENABLED : MFS_DISABLED;
      // A failed bitmap simply leaves MIIM_BITMAP unset, so the item still appears with its
      // caption only.
      HBITMAP bitmap = item.iconKey.empty() ? nullptr : images.MenuBitmap(item.iconKey, iconSize);
      if (bitmap) {
        bitmaps_.push_back(bitmap);
        info.fMask |= MIIM_BITMAP;
        info.hbmpItem = bitmap;
      }
    }
    // Items go in by position, so the menu keeps the list's order, separators included.
    InsertMenuItemW(menu_, position++, TRUE, &info);
  }
}

TrayMenuHandle::~TrayMenuHandle() {
  DestroyMenu(menu_);
  // The bitmaps are deleted only after the menu that draws them is gone.
  for (HBITMAP bitmap : bitmaps_) DeleteObject(bitmap);
}

}  // namespace dav::tray
