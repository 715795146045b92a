#pragma once
// What the tray asks of the windows around it: the main window it shows and whose icon it sets,
// the menu it pops up, and the alert window that shows the same picture as the tray.
#include <optional>
#include <string_view>

#include "ui/tray/TrayMenu.h"

namespace dav::tray {

class TrayHost {
 public:
  virtual ~TrayHost() = default;
  // The main window visible, in its normal state, at the top of the window order. No tab changes.
  virtual void ShowMainWindow() = 0;
  // The main window's own icon becomes the picture under the key.
  virtual void SetMainWindowIcon(std::wstring_view imageKey) = 0;
  // Pops the menu up at the mouse position and waits for the user; the chosen command, if any.
  virtual std::optional<TrayCommand> PopUpMenu(const TrayMenu& menu) = 0;
};

// The small "pop-up blocked" window (frmBlockedPopup) as far as the tray drives it.
class AlertWindowView {
 public:
  virtual ~AlertWindowView() = default;
  // Its picture box shows the picture under the key from its own image list.
  virtual void ShowPicture(std::wstring_view imageKey) = 0;
  virtual void Hide() = 0;
  // Visible and on top of other windows.
  virtual void MakeVisible() = 0;
  // The user is dragging it (bDragging).
  virtual bool IsDragging() const = 0;
};

}  // namespace dav::tray
