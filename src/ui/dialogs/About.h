#pragma once
// frmAbout: the program's title and version, a link to the maker's web site (its host is a
// setting) and "&System Info...", which starts the Windows system information tool. Modeless; a
// second Show while it is open brings the same window forward.
#include <windows.h>

#include <string>

#include "platform/Shell.h"
#include "settings/AppSettings.h"
#include "ui/base/DialogBase.h"

namespace dav::ui {

// "Version 3.0.9" for the running module's file version 3.0.9.x; empty when it has none.
std::wstring VersionCaption(HMODULE module);

class frmAbout final : public DialogBase {
 public:
  frmAbout(HINSTANCE instance, HWND mainWindow, AppSettings& settings, Shell& shell, ErrorReporter* errors);
  ~frmAbout() override;

  void Show();
  // The address the link opens: the maker's host alone.
  std::wstring LinkAddress() const;

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  std::optional<INT_PTR> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroyed() override;
  void OnDpiChanged(UINT oldDpi, UINT newDpi) override;

 private:
  void SetLinkFont();
  void FreeLinkFont();
  // The program's icon at the large-icon size of the dialog's DPI.
  void SetPicture();
  void FreePicture();

  HINSTANCE instance_;
  HWND mainWindow_;
  AppSettings& settings_;
  Shell& shell_;
  HFONT linkFont_ = nullptr;
  HICON picture_ = nullptr;
};

}  // namespace dav::ui
