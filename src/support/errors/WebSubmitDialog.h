#pragma once
// frmWebSubmit, the error report dialog: the report text the user may edit, an optional e-mail
// address, and the buttons "&Send" and "&Don't Send". Send carries the report to the report server
// as the query of an HTTP GET; Don't Send and closing the window send nothing.
//
// One object serves the whole program; its window exists from ShowData until Don't Send or closing
// unloads it, or the report sent by Send has gone out. The transfer runs on a thread of its own:
// while it runs the dialog keeps answering with its buttons and boxes disabled, and it unloads
// when the transfer has ended or its deadline (20 seconds) has passed, whichever comes first. The layout is the designer's, in twips (15 twips per pixel at 96 DPI), scaled
// with the window's DPI, in the system's message font; a label whose text needs more room in that
// font grows downwards and moves the controls below it.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "platform/Prompts.h"
#include "support/errors/ReportDialog.h"
#include "support/errors/BackgroundGet.h"
#include "support/errors/WebRequest.h"

namespace dav {

class frmWebSubmit final : public ReportDialog {
 public:
  static constexpr wchar_t kWindowClass[] = L"DavOdAveduzeWebSubmit";
  static constexpr std::chrono::milliseconds kSendDeadline = std::chrono::seconds(20);
  enum ControlId : int {
    kLblTitle = 100,
    kTxtToSend,
    kLabel1,
    kTxtEmail,
    kCmdSend,
    kCmdDontSend,
  };

  // prompts: where the no-connection message goes. isConnected: the connectivity check of Send.
  // sendDeadline: how long a report's transfer may take in all.
  explicit frmWebSubmit(Prompts& prompts, ConnectivityCheck isConnected = &IsInternetConnected,
                        std::chrono::milliseconds sendDeadline = kSendDeadline);
  ~frmWebSubmit() override;
  frmWebSubmit(const frmWebSubmit&) = delete;
  frmWebSubmit& operator=(const frmWebSubmit&) = delete;

  // The window the dialog belongs to: disabled while the dialog is shown modally.
  void SetOwner(HWND owner) { owner_ = owner; }

  bool IsOpen() const override { return window_.load() != nullptr; }
  void ShowData(const std::wstring& sCaption, const std::wstring& sTitle,
                const std::wstring& sMessage, const std::wstring& sURL, bool bModal,
                bool bEditable) override;

  // The dialog's window while it is loaded, else null. Safe to read from any thread.
  HWND Window() const { return window_.load(); }
  // Keyboard navigation for a modeless dialog: the program's message loop hands each message here
  // first and skips it when this returns true.
  bool TranslateDialogMessage(MSG& message);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool Load();
  void CreateControls(HWND hwnd);
  void ApplyDpi(UINT dpi);
  int TextHeight(ControlId id, int width) const;
  void CenterWindow();
  void SendReport();
  void FollowSending();
  void Unload();
  void RunModalLoop();
  std::wstring ControlText(ControlId id) const;

  Prompts& prompts_;
  ConnectivityCheck isConnected_;
  std::chrono::milliseconds sendDeadline_;
  // Inet1: the report's transfer while it runs, and when it has to end.
  std::unique_ptr<BackgroundGet> sending_;
  std::chrono::steady_clock::time_point sendingEnds_;
  HWND owner_ = nullptr;
  std::atomic<HWND> window_{nullptr};
  HFONT font_ = nullptr;
  HWND lastFocus_ = nullptr;
  bool modal_ = false;
  std::wstring url_;
};

}  // namespace dav
