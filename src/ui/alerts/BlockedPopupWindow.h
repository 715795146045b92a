#pragma once
// frmBlockedPopup, the small "pop-up blocked" window. It is loaded hidden at start-up and shows the
// tray's picture. Its visible face (text, placement, dragging, the alert settings) comes with the
// alert window itself; until then it never shows, so MakeVisible leaves it hidden.
#include <windows.h>

#include "ui/tray/TrayHost.h"
#include "ui/tray/TrayImageList.h"

namespace dav {

class frmBlockedPopup final : public tray::AlertWindowView {
 public:
  frmBlockedPopup(HINSTANCE instance, tray::TrayImageList& images);
  ~frmBlockedPopup() override;
  frmBlockedPopup(const frmBlockedPopup&) = delete;
  frmBlockedPopup& operator=(const frmBlockedPopup&) = delete;

  void ShowPicture(std::wstring_view imageKey) override;
  void Hide() override;
  void MakeVisible() override {}
  bool IsDragging() const override { return false; }  // bDragging

  HWND Window() const { return window_; }

 private:
  tray::TrayImageList& images_;
  HWND window_ = nullptr;
};

}  // namespace dav
