#pragma once
// mnuTaskBar as a Windows pop-up menu: one item per entry, its picture as a 32-bit alpha bitmap
// beside the caption, disabled items greyed. The handle owns the menu and the bitmaps.
#include <windows.h>

#include <optional>
#include <vector>

#include "ui/tray/TrayImageList.h"
#include "ui/tray/TrayMenu.h"

namespace dav::tray {

// The item identifier a command carries in the menu (and in WM_COMMAND), and back.
UINT MenuItemId(TrayCommand command);
std::optional<TrayCommand> CommandOfMenuItem(UINT itemId);

class TrayMenuHandle {
 public:
  // A picture that cannot be loaded leaves its item without one.
  TrayMenuHandle(const TrayMenu& menu, TrayImageList& images, int iconSize);
  ~TrayMenuHandle();
  TrayMenuHandle(const TrayMenuHandle&) = delete;
  TrayMenuHandle& operator=(const TrayMenuHandle&) = delete;

  HMENU Get() const { return menu_; }

 private:
  HMENU menu_;
  std::vector<HBITMAP> bitmaps_;
};

}  // namespace dav::tray
