#include "ui/base/DialogBase.h"

#include <algorithm>
#include <vector>

#include "platform/TickPath.h"
#include "platform/errors/BoundaryTrap.h"
#include "ui/base/Dpi.h"

namespace dav::ui {

namespace {

std::vector<HWND>& OpenModelessDialogs() {
  static std::vector<HWND> dialogs;
  return dialogs;
}

}  // namespace

DialogBase::DialogBase(ErrorReporter* errors, std::wstring_view name) : errors_(errors), name_(name) {}

DialogBase::~DialogBase() {
  if (window_ && IsWindow(window_)) {
    // The window outlives nothing of ours: its procedure must not reach this object again.
    SetWindowLongPtrW(window_, DWLP_USER, 0);
    ModelessDialogs::Remove(window_);
    if (dpiLayout_) dpiLayout_->RestoreDesignFonts();
    ForgetLayoutDpi(window_);
    if (!modal_) DestroyWindow(window_);
  }
}

INT_PTR DialogBase::RunModal(HINSTANCE instance, int templateId, HWND owner) {
  modal_ = true;
  return DialogBoxParamW(instance, MAKEINTRESOURCEW(templateId), owner, &DialogBase::DialogProc,
                         reinterpret_cast<LPARAM>(this));
}

HWND DialogBase::CreateModeless(HINSTANCE instance, int templateId, HWND parent) {
  modal_ = false;
  const HWND window = CreateDialogParamW(instance, MAKEINTRESOURCEW(templateId), parent,
                                         &DialogBase::DialogProc, reinterpret_cast<LPARAM>(this));
  if (window && !(GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)) ModelessDialogs::Add(window);
  return window;
}

bool DialogBase::OpenOrBringForward(HINSTANCE instance, int templateId, HWND owner) {
  if (!IsOpen()) CreateModeless(instance, templateId, owner);
  if (!IsOpen()) return false;
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  BringWindowToTop(window_);
  return true;
}

void DialogBase::Close(INT_PTR result) {
  if (!window_) return;
  if (modal_) {
    EndDialog(window_, result);
  } else {
    DestroyWindow(window_);
  }
}

INT_PTR CALLBACK DialogBase::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    reinterpret_cast<DialogBase*>(lParam)->window_ = window;
  }
  auto* self = reinterpret_cast<DialogBase*>(GetWindowLongPtrW(window, DWLP_USER));
  if (!self) return FALSE;
  if (message == WM_NCDESTROY) {
    ModelessDialogs::Remove(window);
    SetWindowLongPtrW(window, DWLP_USER, 0);
    self->window_ = nullptr;
    self->dpiLayout_.reset();
    ForgetLayoutDpi(window);
    TrapAtBoundary(self->errors_, self->name_, [&] { self->OnDestroyed(); });
    return FALSE;
  }
  return self->Dispatch(message, wParam, lParam);
}

INT_PTR DialogBase::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      if (!(GetWindowLongPtrW(window_, GWL_STYLE) & WS_CHILD)) {
        // From here on the window's DPI is the one it is made at, until a DPI change moves it.
        KeepLayoutDpi(window_);
        PrepareForDpiChanges(window_);
      }
      return TrapAtBoundary<INT_PTR>(errors_, name_, TRUE, [&] { return OnInitDialog() ? TRUE : FALSE; });
    case WM_DPICHANGED:
      if (GetWindowLongPtrW(window_, GWL_STYLE) & WS_CHILD) return FALSE;
      return TrapAtBoundary<INT_PTR>(errors_, name_, TRUE, [&]() -> INT_PTR {
        if (!dpiLayout_) dpiLayout_ = std::make_unique<DpiLayout>(window_);
        const UINT oldDpi = dpiLayout_->Apply(wParam, lParam);
        if (oldDpi != dpiLayout_->Dpi()) OnDpiChanged(oldDpi, dpiLayout_->Dpi());
        return TRUE;
      });
    case WM_GETFONT:
      // After a DPI change: the dialog font made for the new DPI.
      if (const HFONT moved = MovedDialogFont(window_)) {
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(moved));
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      // The dialog manager deletes the fonts it made: they go back before it does.
      if (dpiLayout_) dpiLayout_->RestoreDesignFonts();
      return TrapAtBoundary<INT_PTR>(errors_, name_, FALSE, [&]() -> INT_PTR {
        return OnMessage(message, wParam, lParam).value_or(FALSE);
      });
    case WM_COMMAND:
      return TrapAtBoundary<INT_PTR>(errors_, name_, TRUE, [&]() -> INT_PTR {
        return OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)) ? TRUE : FALSE;
      });
    case WM_NOTIFY:
      return TrapAtBoundary<INT_PTR>(errors_, name_, FALSE, [&]() -> INT_PTR {
        LRESULT result = 0;
        if (!OnNotify(*reinterpret_cast<const NMHDR*>(lParam), result)) return FALSE;
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, result);
        return TRUE;
      });
    default:
      return TrapAtBoundary<INT_PTR>(errors_, name_, FALSE, [&]() -> INT_PTR {
        return OnMessage(message, wParam, lParam).value_or(FALSE);
      });
  }
}

void ModelessDialogs::Add(HWND dialog) {
  auto& dialogs = OpenModelessDialogs();
  if (std::find(dialogs.begin(), dialogs.end(), dialog) == dialogs.end()) dialogs.push_back(dialog);
}

void ModelessDialogs::Remove(HWND dialog) {
  auto& dialogs = OpenModelessDialogs();
  dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), dialog), dialogs.end());
}

DAV_TICK_PATH bool ModelessDialogs::TranslateDialogMessage(MSG& message) {
  // The dialog manager acts on keyboard input alone (Tab, Enter, Escape, arrows, mnemonics); any
  // other message is dispatched as the loop does it, without asking each dialog.
  if (!message.hwnd || message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  // A copy: a dialog may close (and leave the list) while it handles the message.
  const std::vector<HWND> dialogs = OpenModelessDialogs();
  for (HWND dialog : dialogs) {
    if ((dialog == message.hwnd || IsChild(dialog, message.hwnd)) && IsDialogMessageW(dialog, &message)) {
      return true;
    }
  }
  return false;
}

DAV_TICK_PATH int RunMessageLoop(const std::function<bool(const MSG&)>& preview) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (preview && preview(message)) continue;
    if (ModelessDialogs::TranslateDialogMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace dav::ui
