#pragma once
// frmBlockedPopup, the small "pop-up blocked" window. Loaded hidden at start-up near the lower
// right corner of the work area of the monitor that holds the taskbar, it shows the tray's
// picture. The blocking timer makes it visible and topmost on every tick of a flash (when the
// user wants it) and hides it on the first tick after, unless the user is dragging it.
//
// It never takes the focus: it shows without activation, a click on it does not activate it, and
// it has no taskbar button, so typing in a browser goes on while it shows. The user drags it with
// any mouse button; releasing the left button ends the drag and stores its place in twips under
// "BlockedPopUpStartLeft" and "BlockedPopUpStartTop".
#include <windows.h>

#include "engine/alerts/AlertPlacement.h"
#include "settings/AppSettings.h"
#include "ui/base/DialogBase.h"
#include "ui/tray/TrayHost.h"
#include "ui/tray/TrayImageList.h"

namespace dav {

class frmBlockedPopup final : public ui::DialogBase, public tray::AlertWindowView {
 public:
  frmBlockedPopup(HINSTANCE instance, tray::TrayImageList& images, AppSettings& settings, ErrorReporter* errors);
  ~frmBlockedPopup() override;

  void ShowPicture(std::wstring_view imageKey) override;
  void Hide() override;
  void MakeVisible() override;
  bool IsDragging() const override { return bDragging; }

  HWND Window() const { return Handle(); }
  // The picture shown now (its key; empty before the first).
  const std::wstring& PictureKey() const { return pictureKey_; }

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  std::optional<INT_PTR> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDpiChanged(UINT oldDpi, UINT newDpi) override;

 private:
  void FitToPicture();
  void PlaceNearCorner();
  void MouseDown(bool leftButton, POINT screenPoint);
  void DragMove(POINT screenPoint);
  void EndDrag();

  tray::TrayImageList& images_;
  AppSettings& settings_;
  std::wstring pictureKey_;
  int iconSize_ = 32;
  bool bDragging = false;
  bool leftDrag_ = false;  // the drag holds the mouse capture
  ScreenPoint grabOffset_;
};

}  // namespace dav
