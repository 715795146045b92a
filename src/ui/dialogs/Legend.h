#pragma once
// frmLegend ("Icon Legend"): the three tray pictures and what they mean, with the main window's
// current icon as its own. Modeless; a second Show while it is open brings the same window forward.
#include <windows.h>

#include "ui/base/DialogBase.h"
#include "ui/tray/TrayImageList.h"

namespace dav::ui {

class frmLegend final : public DialogBase {
 public:
  frmLegend(HINSTANCE instance, HWND mainWindow, tray::TrayImageList& images, ErrorReporter* errors);

  void Show();
  // The picture a legend entry shows (its control identifier); null for any other control.
  HICON PictureOf(int controlId) const;

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  std::optional<INT_PTR> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void DrawNotificationArea(const DRAWITEMSTRUCT& item) const;
  void DrawPicture(const DRAWITEMSTRUCT& item) const;

  HINSTANCE instance_;
  HWND mainWindow_;
  tray::TrayImageList& images_;
};

}  // namespace dav::ui
