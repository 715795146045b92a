#pragma once
// The base of every dialog of the program: a dialog template from the resources, one small class
// per dialog. The static procedure keeps `this` (handed over with WM_INITDIALOG) in DWLP_USER and
// forwards to the virtual handlers; every handler runs inside an error trap, so that no exception
// leaves a dialog procedure: what a handler throws is reported once and the message counts as
// handled with its fallback.
//
//   class frmLegend final : public DialogBase {
//    protected:
//     bool OnInitDialog() override { ...; return true; }
//     bool OnCommand(int id, int code, HWND control) override { ... }
//   };
//   frmLegend legend(errors);
//   legend.CreateModeless(instance, IDD_frmLegend, owner);   // or RunModal(...)
//
// Modeless dialogs register themselves in ModelessDialogs, which the program's message loop asks
// (IsDialogMessageW) so that Tab, Enter, Escape and mnemonics work in them.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/errors/ErrorReporter.h"

namespace dav::ui {

class DpiLayout;

class DialogBase {
 public:
  // errors receives what a handler throws (may be null: then it is only swallowed); `name` is the
  // dialog's name in such a report ("frmAbout").
  DialogBase(ErrorReporter* errors, std::wstring_view name);
  virtual ~DialogBase();
  DialogBase(const DialogBase&) = delete;
  DialogBase& operator=(const DialogBase&) = delete;

  // Shows the dialog modally over `owner` and returns the value handed to EndModal; -1 when the
  // template could not be loaded.
  INT_PTR RunModal(HINSTANCE instance, int templateId, HWND owner);
  // Creates the dialog modeless (hidden unless its template says WS_VISIBLE) as a child of or
  // owned by `parent`. Returns its window, null on failure. A top-level modeless dialog takes part
  // in the message loop's keyboard handling until it is destroyed.
  HWND CreateModeless(HINSTANCE instance, int templateId, HWND parent);
  // A top-level modeless dialog owned by `owner`: created when it is not open, then shown and
  // brought forward (a second call shows the same window). False when it could not be created.
  bool OpenOrBringForward(HINSTANCE instance, int templateId, HWND owner);

  HWND Handle() const { return window_; }
  HWND Item(int id) const { return GetDlgItem(window_, id); }
  bool IsOpen() const { return window_ != nullptr && IsWindow(window_); }
  ErrorReporter* Errors() const { return errors_; }

  // Ends a modal dialog with `result`; destroys a modeless one.
  void Close(INT_PTR result = IDCANCEL);

 protected:
  // WM_INITDIALOG; return true to let the dialog set the focus to its first tab stop.
  virtual bool OnInitDialog() { return true; }
  // WM_COMMAND from a control, menu or accelerator; return true when handled.
  virtual bool OnCommand(int id, int code, HWND control) { return false; }
  // WM_NOTIFY; return true when handled and set `result` (the DWLP_MSGRESULT value).
  virtual bool OnNotify(const NMHDR& header, LRESULT& result) { return false; }
  // Every other message; a value means handled (the procedure's result: for most messages TRUE,
  // for the WM_CTLCOLOR* family the brush).
  virtual std::optional<INT_PTR> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return std::nullopt;
  }
  // The dialog window has gone (WM_NCDESTROY); Handle() is null from here on.
  virtual void OnDestroyed() {}
  // A top-level dialog was moved to another DPI: the window, its controls and the dialog font
  // have followed already, scaled from the DPI the dialog was made at (ui/base/Dpi.h); the dialog
  // rebuilds what it sized itself (pictures, image lists, fonts of its own) for DpiOf(Handle()),
  // which answers the new DPI from here on.
  virtual void OnDpiChanged(UINT oldDpi, UINT newDpi) {}

  bool IsModal() const { return modal_; }

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

  ErrorReporter* errors_;
  std::wstring name_;
  std::unique_ptr<DpiLayout> dpiLayout_;  // from the first DPI change on (the DPI it was made at is
                                          // kept on the window from WM_INITDIALOG on)
  HWND window_ = nullptr;
  bool modal_ = false;
};

// The top-level modeless dialogs that are open, for the program's message loop.
class ModelessDialogs {
 public:
  static void Add(HWND dialog);
  static void Remove(HWND dialog);
  // IsDialogMessageW for the open dialog that a keyboard message is meant for; true when it took
  // the message (the loop must then neither translate nor dispatch it). Other messages: false.
  static bool TranslateDialogMessage(MSG& message);
};

// The program's one message loop: `preview` first (true when it took the message), then modeless
// dialogs, then translate and dispatch, until WM_QUIT. Returns the quit code.
int RunMessageLoop(const std::function<bool(const MSG&)>& preview = {});

}  // namespace dav::ui
