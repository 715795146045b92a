#pragma once
// frmBannerBlocking, " Ad/Image Removal - Internet Explorer Only": the ad and web-bug filter
// settings that the browser helper object reads. Modeless, owned by the main window. Every change
// is stored at once; closing it in any way (the program's end included) stores the list's position
// once more.
#include <windows.h>

#include "helperlink/adfilter/AdFilterForm.h"
#include "ui/base/DialogBase.h"

namespace dav::ui {

class frmBannerBlocking final : public DialogBase {
 public:
  frmBannerBlocking(AppSettings& settings, ErrorReporter* errors);
  ~frmBannerBlocking() override;

  // Opens it owned by `owner`, or brings the open one forward; returns at once.
  void Show(HINSTANCE instance, HWND owner);

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  std::optional<INT_PTR> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroyed() override;
  void OnDpiChanged(UINT oldDpi, UINT newDpi) override { SetPictures(); }

 private:
  void ShowDesignedStates();
  void ShowView(const AdFilterView& view);
  void SetPictures();
  void FreePictures();
  void cboAdTypesToBlock_Click();

  AdFilterForm form_;
  HICON pictures_[2] = {};
};

// The frame `frameId` and every control it holds enabled or disabled, frames inside it included.
void SetFrameEnabled(HWND dialog, int frameId, bool bEnabled);

}  // namespace dav::ui
