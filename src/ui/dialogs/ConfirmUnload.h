#pragma once
// frmConfirmUnload: a yes/no question with a picture and a "Don't Show Warning Again" box whose
// choice is kept per question (the setting named by the question's text; "1" suppresses it).
//
//   bool gUnloadConfirmed = ...;
//   frmConfirmUnload::Confirm(context, mainWindow, message, title, 0, gUnloadConfirmed);
//   if (gUnloadConfirmed) ...
#include <windows.h>

#include <string>
#include <string_view>

#include "settings/AppSettings.h"
#include "ui/base/DialogBase.h"

namespace dav::ui {

struct ConfirmContext {
  HINSTANCE instance;
  AppSettings& settings;
  ErrorReporter* errors;
};

// Pictures: 0 a red disc with a white X, 1 a blue disc with a white letter i.
inline constexpr int kConfirmImageStop = 0;
inline constexpr int kConfirmImageInformation = 1;

class frmConfirmUnload final : public DialogBase {
 public:
  // Asks unless the question is suppressed. The answer goes to gUnloadConfirmed: true for OK or a
  // suppressed question, false for Cancel, Escape or the close box. Before asking, the calling
  // window is restored and shown, and the question is modal over it.
  static void Confirm(const ConfirmContext& context, HWND parentForm, std::wstring_view sUseThisMessageText,
                      std::wstring_view sUseThisTitle, int tmpImageNumber, bool& gUnloadConfirmed);

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnDpiChanged(UINT oldDpi, UINT newDpi) override { SetPicture(); }
  void OnDestroyed() override;

 private:
  // The question's system picture at the large-icon size of the dialog's DPI, in its control.
  void SetPicture();
  int PictureControl() const;

  frmConfirmUnload(const ConfirmContext& context, std::wstring_view message, std::wstring_view title,
                   int image, bool& confirmed);

  AppSettings& settings_;
  std::wstring m_sMessage;
  std::wstring m_sTitle;
  int m_iImage;
  bool& gUnloadConfirmed_;
  HICON picture_ = nullptr;
};

}  // namespace dav::ui
