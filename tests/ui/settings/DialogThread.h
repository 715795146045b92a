#pragma once
// A dialog of this process run on a thread of its own, in a message loop of that thread, so that
// the test's thread drives it through its controls as a user would: messages sent to a control are
// handled by the dialog's thread before the call returns.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "ui/base/DialogBase.h"
#include "wine/WaitUntil.h"

namespace dav::testing {

// The program's message loop for one modeless dialog, until it has closed.
inline void PumpWhileOpen(const ui::DialogBase& dialog) {
  MSG message;
  while (dialog.IsOpen() && GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (ui::ModelessDialogs::TranslateDialogMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// The visible top-level window of this process with the caption, or null.
inline HWND FindOwnWindow(const std::wstring& caption) {
  struct Search {
    const std::wstring* caption;
    HWND found;
  } search{&caption, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t text[256] = {};
        InternalGetWindowText(window, text, 256);
        if (process != GetCurrentProcessId() || *s->caption != text || !IsWindowVisible(window)) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A visible top-level window of this process owned by `owner` (a dialog it opened), or null.
inline HWND FindOwnedWindow(HWND owner) {
  struct Search {
    HWND owner;
    HWND found;
  } search{owner, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (GetWindow(window, GW_OWNER) != s->owner || !IsWindowVisible(window)) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class DialogThread {
 public:
  // Runs `showModal` (which returns when the dialog has closed: a modal dialog's own loop, or
  // PumpWhileOpen after a modeless one) and waits for the dialog's window.
  DialogThread(std::function<void()> showModal, std::wstring caption)
      : caption_(std::move(caption)), thread_([this, run = std::move(showModal)] {
          run();
          closed_ = true;
        }) {
    WaitUntil([&] { return (window_ = FindOwnWindow(caption_)) != nullptr || closed_; });
  }

  ~DialogThread() {
    if (!closed_ && window_) {
      // A dialog the test left open over this one goes first.
      while (const HWND owned = FindOwnedWindow(window_)) {
        PostMessageW(owned, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        if (!WaitUntil([&] { return !IsWindow(owned) || !IsWindowVisible(owned); })) break;
      }
      PostMessageW(window_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    thread_.join();
  }

  HWND Window() const { return window_; }
  HWND Item(int id) const { return GetDlgItem(window_, id); }
  void Click(int id) const { SendMessageW(Item(id), BM_CLICK, 0, 0); }
  int Check(int id) const { return static_cast<int>(SendMessageW(Item(id), BM_GETCHECK, 0, 0)); }
  bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
  std::wstring Text(int id) const {
    wchar_t text[1024] = {};
    GetWindowTextW(Item(id), text, 1024);
    return text;
  }
  // Ends the dialog as the command `id` (IDOK, IDCANCEL) does and waits until it has closed.
  bool CloseWith(int id) {
    PostMessageW(window_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    return WaitUntil([&] { return closed_.load(); });
  }
  bool Closed() const { return closed_; }

 private:
  std::wstring caption_;
  std::atomic<bool> closed_{false};
  HWND window_ = nullptr;
  std::thread thread_;
};

}  // namespace dav::testing
