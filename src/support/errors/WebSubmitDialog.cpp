/*
 * Builds, lays out and runs the report dialog as a plain window with child controls. ShowData
 * loads the window, registering its class only once, then fills in the texts and scales the layout
 * with ApplyDpi before centring the window. When modal, it disables the owner and pumps messages
 * in RunModalLoop until the window is gone. Send builds the query from the boxes and starts a
 * BackgroundGet; a 50 ms timer then calls FollowSending, which unloads once the transfer finishes
 * or the deadline passes. Unload destroys the window, and WM_NCDESTROY resets the state of that
 * showing so the same object can show the next report.
 */
#include "support/errors/WebSubmitDialog.h"

#include <commctrl.h>

#include <array>

#include "platform/win32/AnsiText.h"
#include "support/errors/ReportQuery.h"

namespace dav {

namespace {
// At 96 DPI this gives 15 twips per pixel.
constexpr int kTwipsPerInch = 1440;
// Client area of the designer's form, before any label grows.
constexpr int kClientWidthTwips = 5070;
constexpr int kClientHeightTwips = 3690;
constexpr DWORD kWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kWindowExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
// How often the dialog looks whether the report's transfer has ended.
constexpr UINT_PTR kSendingTimer = 1;
constexpr UINT kSendingPollMilliseconds = 50;

struct ControlLayout {
  frmWebSubmit::ControlId id;
  int left, top, width, height;  // twips
};

// Listed top to bottom: ApplyDpi moves each control down by the growth of the labels listed before
// it, so this order decides what moves.
constexpr std::array<ControlLayout, 6> kLayout = {{
    {frmWebSubmit::kLblTitle, 240, 105, 4575, 855},
    {frmWebSubmit::kTxtToSend, 240, 1080, 4575, 1095},
    // The designer's 3735 twips cut the caption short in today's message fonts: the label spans
    // the column of the boxes, as the e-mail box below it does.
    {frmWebSubmit::kLabel1, 240, 2280, 4575, 255},
    {frmWebSubmit::kTxtEmail, 240, 2640, 4575, 285},
    {frmWebSubmit::kCmdDontSend, 240, 3120, 1095, 375},
    {frmWebSubmit::kCmdSend, 3720, 3120, 1095, 375},
}};

// MulDiv rounds the result; for example, 240 twips is 240*96/1440 = 16 pixels at 96 DPI and 24
// pixels at 144 DPI.
int ToPixels(int twips, UINT dpi) { return MulDiv(twips, static_cast<int>(dpi), kTwipsPerInch); }

// When the per-DPI query fails, the system-DPI metrics are scaled by dpi over the system DPI
// instead. Returns null when both queries fail; WM_SETFONT with null then leaves the controls in
// the system font.
HFONT CreateMessageFont(UINT dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
    // For example, a height of -12 at a system DPI of 96 becomes -18 for a dpi of 144.
    metrics.lfMessageFont.lfHeight =
        MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(GetDpiForSystem()));
  }
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

}  // namespace

frmWebSubmit::frmWebSubmit(Prompts& prompts, ConnectivityCheck isConnected,
                           std::chrono::milliseconds sendDeadline)
    : prompts_(prompts), isConnected_(std::move(isConnected)), sendDeadline_(sendDeadline) {}

frmWebSubmit::~frmWebSubmit() {
  if (HWND window = window_.load()) DestroyWindow(window);
}

// The this pointer passed to CreateWindowExW arrives with WM_NCCREATE and is kept in
// GWLP_USERDATA. Messages sent before it, such as WM_GETMINMAXINFO, and messages after
// WM_NCDESTROY clears it go straight to DefWindowProcW.
LRESULT CALLBACK frmWebSubmit::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<frmWebSubmit*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->HandleMessage(hwnd, message, wParam, lParam);
}

bool frmWebSubmit::Load() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // Only the first Load registers the class; later showings find it and reuse it.
  if (!GetClassInfoExW(instance, kWindowClass, &windowClass)) {
    windowClass = WNDCLASSEXW{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&windowClass)) return false;
  }
  // The window is created hidden and at size zero; ApplyDpi and CenterWindow size and place it
  // before ShowData shows it. The this pointer reaches WindowProc through lpCreateParams.
  HWND hwnd = CreateWindowExW(kWindowExStyle, kWindowClass, L"", kWindowStyle, CW_USEDEFAULT,
                              CW_USEDEFAULT, 0, 0, owner_, nullptr, instance, this);
  // On failure window_ stays null, so ShowData returns without showing anything.
  if (!hwnd) return false;
  window_ = hwnd;
  CreateControls(hwnd);
  return true;
}

void frmWebSubmit::CenterWindow() {
  HWND hwnd = window_.load();
  // Centred over the owner, or over the work area without one.
  RECT area{};
  // For example, a 400-pixel-wide dialog over an owner spanning x 100 to 900 gets its left edge at
  // 100 + (800 - 400) / 2 = 300.
  if (!owner_ || !GetWindowRect(owner_, &area)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  RECT frame{};
  GetWindowRect(hwnd, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  SetWindowPos(hwnd, nullptr, area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void frmWebSubmit::CreateControls(HWND hwnd) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const auto make = [&](const wchar_t* windowClass, const wchar_t* text, DWORD style, DWORD exStyle,
                        ControlId id) {
    // Every control starts at size zero until ApplyDpi places it. The id travels as the HMENU,
    // which is what lets GetDlgItem find the control.
    CreateWindowExW(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, hwnd,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  };
  // Creation order is the tab order: txtToSend, cmdSend, cmdDontSend, txtEmail.
  make(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 0, kLblTitle);
  // ES_WANTRETURN keeps Enter as a line break in the report instead of passing it to the dialog.
  make(L"EDIT", L"", WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, WS_EX_CLIENTEDGE,
       kTxtToSend);
  make(L"BUTTON", L"&Send", WS_TABSTOP | BS_PUSHBUTTON, 0, kCmdSend);
  make(L"BUTTON", L"&Don't Send", WS_TABSTOP | BS_PUSHBUTTON, 0, kCmdDontSend);
  make(L"STATIC", L"Email Address (Include only if you want a response):", SS_LEFT, 0, kLabel1);
  make(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, kTxtEmail);
}

// Measures the control's current text word-wrapped to width in font_. DT_NOPREFIX is added only
// for SS_NOPREFIX controls, so an "&" is measured as it is drawn. For example, a text that wraps
// to two lines of a 20-pixel font returns 40.
int frmWebSubmit::TextHeight(ControlId id, int width) const {
  HWND control = GetDlgItem(window_.load(), id);
  const std::wstring text = ControlText(id);
  HDC dc = GetDC(control);
  const HGDIOBJ previous = SelectObject(dc, font_);
  RECT bounds{0, 0, width, 0};
  UINT format = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS;
  if (GetWindowLongW(control, GWL_STYLE) & SS_NOPREFIX) format |= DT_NOPREFIX;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds, format);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return bounds.bottom - bounds.top;
}

void frmWebSubmit::ApplyDpi(UINT dpi) {
  HWND hwnd = window_.load();
  HFONT font = CreateMessageFont(dpi);
  for (const ControlLayout& control : kLayout) {
    SendMessageW(GetDlgItem(hwnd, control.id), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  // The old font is deleted only after every control has been handed the new one, so no control
  // keeps a deleted font.
  if (font_) DeleteObject(font_);
  // font_ must hold the new font before the layout loop, because TextHeight measures with it.
  font_ = font;

  // The designer's places, scaled. A label whose text needs more lines than its height holds in
  // the current font grows, and everything below it moves down by as much.
  int pushedDown = 0;
  // For example, at 96 DPI lblTitle is scaled to 57 pixels. If its text needs 80, pushedDown
  // becomes 23, and each control below starts 23 pixels lower.
  for (const ControlLayout& control : kLayout) {
    const int width = ToPixels(control.width, dpi);
    int height = ToPixels(control.height, dpi);
    const int top = ToPixels(control.top, dpi) + pushedDown;
    if (control.id == kLblTitle || control.id == kLabel1) {
      const int needed = TextHeight(control.id, width);
      if (needed > height) {
        pushedDown += needed - height;
        height = needed;
      }
    }
    SetWindowPos(GetDlgItem(hwnd, control.id), nullptr, ToPixels(control.left, dpi), top, width,
                 height, SWP_NOZORDER | SWP_NOACTIVATE);
    // Each control is repainted in its new place and font, since WM_SETFONT was sent without a
    // redraw.
    InvalidateRect(GetDlgItem(hwnd, control.id), nullptr, TRUE);
  }

  // The client height grows by pushedDown so the buttons stay inside. AdjustWindowRectExForDpi
  // turns that client size into the frame size for this DPI.
  RECT frame{0, 0, ToPixels(kClientWidthTwips, dpi), ToPixels(kClientHeightTwips, dpi) + pushedDown};
  AdjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, kWindowExStyle, dpi);
  SetWindowPos(hwnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void frmWebSubmit::ShowData(const std::wstring& sCaption, const std::wstring& sTitle,
                            const std::wstring& sMessage, const std::wstring& sURL, bool bModal,
                            bool bEditable) {
  // While the dialog is open a second call changes nothing; if Load fails, nothing is shown
  // either.
  if (IsOpen() || !Load()) return;
  HWND hwnd = window_.load();
  SetWindowTextW(hwnd, sCaption.c_str());
  SetDlgItemTextW(hwnd, kLblTitle, sTitle.c_str());
  SetDlgItemTextW(hwnd, kTxtToSend, sMessage.c_str());
  url_ = sURL;
  // When bEditable is false the report box is disabled outright, so it can neither be edited nor
  // take the focus.
  EnableWindow(GetDlgItem(hwnd, kTxtToSend), bEditable);
  // Layout runs after the texts are set, because the labels grow to fit them.
  ApplyDpi(GetDpiForWindow(hwnd));
  CenterWindow();
  modal_ = bModal;
  // The owner ignores input while the dialog's own message loop runs.
  if (modal_ && owner_) EnableWindow(owner_, FALSE);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd);
  SetFocus(GetDlgItem(hwnd, kTxtToSend));
  // Returns only once the window has been destroyed.
  if (modal_) RunModalLoop();
}

void frmWebSubmit::RunModalLoop() {
  MSG message;
  while (IsOpen()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    // On WM_QUIT (0) or an error (-1) the dialog unloads. A quit is posted again so that the main
    // loop also receives it and ends.
    if (got <= 0) {
      Unload();
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));  // for the main loop
      return;
    }
    // IsDialogMessageW handles Tab, Enter and Esc; Esc arrives as an IDCANCEL command, which
    // HandleMessage treats like Don't Send.
    if (!TranslateDialogMessage(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

bool frmWebSubmit::TranslateDialogMessage(MSG& message) {
  HWND hwnd = window_.load();
  return hwnd && IsDialogMessageW(hwnd, &message);
}

std::wstring frmWebSubmit::ControlText(ControlId id) const {
  HWND control = GetDlgItem(window_.load(), id);
  // The buffer has room for the text plus its terminator; resizing to the count GetWindowTextW
  // returns drops the terminator.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

void frmWebSubmit::SendReport() {
  // A second Send while a transfer runs is ignored.
  if (sending_) return;
  // The query is built from the boxes as they are now, before the connectivity check.
  const std::wstring data = BuildReportQuery(ControlText(kTxtToSend), ControlText(kTxtEmail),
                                             [](std::wstring_view text) { return WideToAnsi(text); });
  // Without a connection the user is told so, and the dialog closes without sending.
  if (!IsConnectedOrSaySo(prompts_, isConnected_)) {
    Unload();
    return;
  }
  // The transfer goes on without the dialog's thread: the dialog stays responsive and ends when
  // the transfer has, or at the deadline at the latest.
  sending_ = std::make_unique<BackgroundGet>(url_ + data, sendDeadline_);
  // The dialog keeps its own deadline for FollowSending; BackgroundGet is given the same span.
  sendingEnds_ = std::chrono::steady_clock::now() + sendDeadline_;
  HWND hwnd = window_.load();
  // Every box and button is disabled while sending, so the report can be neither edited nor sent
  // again; the window's close box still unloads it.
  for (const ControlId id : {kTxtToSend, kTxtEmail, kCmdSend, kCmdDontSend}) {
    EnableWindow(GetDlgItem(hwnd, id), FALSE);
  }
  // The timer is killed in WM_NCDESTROY.
  SetTimer(hwnd, kSendingTimer, kSendingPollMilliseconds, nullptr);
}

void frmWebSubmit::FollowSending() {
  if (!sending_) return;
  // Checked on each 50 ms tick, so the dialog may stay up to one interval after the transfer has
  // ended.
  if (sending_->Finished() || std::chrono::steady_clock::now() >= sendingEnds_) Unload();
}

void frmWebSubmit::Unload() {
  HWND hwnd = window_.load();
  // Once the dialog is unloaded, further calls do nothing, for example a WM_CLOSE after Don't
  // Send.
  if (!hwnd) return;
  // The owner comes back before the dialog goes, so that it gets the activation.
  if (modal_ && owner_) EnableWindow(owner_, TRUE);
  // DestroyWindow ends in WM_NCDESTROY, which clears window_; that is what stops RunModalLoop.
  DestroyWindow(hwnd);
}

LRESULT frmWebSubmit::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Send and Don't Send report BN_CLICKED, and so does the IDCANCEL command that
      // IsDialogMessageW makes from Esc.
      if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
          case kCmdSend: SendReport(); return 0;
          case kCmdDontSend:
          case IDCANCEL: Unload(); return 0;
          default: break;
        }
      }
      break;
    case WM_CLOSE:
      Unload();
      return 0;
    case WM_TIMER:
      if (wParam == kSendingTimer) {
        FollowSending();
        return 0;
      }
      break;
    case WM_NEXTDLGCTL: {
      // Keyboard navigation (IsDialogMessage, and the Tab key in the multi-line report box) asks
      // the window to move the focus, as a dialog box's own procedure would.
      HWND next = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                 : GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
      // When LOWORD(lParam) is set, wParam is the control itself; otherwise a non-zero wParam asks
      // for the previous tab stop. An edit box reached this way gets its whole text selected.
      if (next) {
        SetFocus(next);
        if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
          SendMessageW(next, EM_SETSEL, 0, -1);
        }
      }
      return 0;
    }
    case WM_ACTIVATE:
      // Keep the control that had the focus across a switch to another window.
      if (LOWORD(wParam) == WA_INACTIVE) {
        // The control that had the focus is remembered when the dialog is deactivated.
        lastFocus_ = GetFocus();
      } else if (lastFocus_ && IsChild(hwnd, lastFocus_)) {
        // Returning 0 keeps DefWindowProcW from moving the focus to the window itself.
        SetFocus(lastFocus_);
        return 0;
      }
      break;
    case WM_DPICHANGED: {
      // The new DPI is in HIWORD(wParam). ApplyDpi sets the size, and only the position is taken
      // from the suggested rectangle.
      ApplyDpi(HIWORD(wParam));
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_NCDESTROY:
      // Everything tied to this showing is reset at the window's last message, so the object is
      // ready for the next ShowData.
      KillTimer(hwnd, kSendingTimer);
      // A transfer still running goes on alone until its deadline.
      sending_.reset();
      // Any later message goes straight to DefWindowProcW.
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      // IsOpen becomes false from here on, which ends RunModalLoop.
      window_ = nullptr;
      lastFocus_ = nullptr;
      url_.clear();
      if (font_) DeleteObject(font_);
      font_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace dav
