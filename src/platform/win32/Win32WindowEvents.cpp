#include "platform/win32/Win32WindowEvents.h"

#include <algorithm>
#include <utility>

#include "platform/win32/MessageWindow.h"
#include "platform/win32/Win32WindowSystem.h"
#include "platform/errors/BoundaryTrap.h"

namespace dav {

namespace {

constexpr wchar_t kMessageWindowClass[] = L"DavOdAveduzeWindowEvents";
constexpr UINT kRecheckMessage = WM_APP + 1;
// The events asked for, each with a hook of its own: a range would bring every location change
// (the mouse cursor's too) to the program.
constexpr DWORD kAnnouncingEvents[] = {EVENT_OBJECT_CREATE, EVENT_OBJECT_SHOW,
                                       EVENT_OBJECT_NAMECHANGE};

// The started sources of this process, by hook (hooks are called on the thread that set them).
std::vector<std::pair<HWINEVENTHOOK, Win32WindowEvents*>>& StartedHooks() {
  static std::vector<std::pair<HWINEVENTHOOK, Win32WindowEvents*>> hooks;
  return hooks;
}

}  // namespace

Win32WindowEvents::Win32WindowEvents(ErrorReporter* errors) : errors_(errors) {}

Win32WindowEvents::~Win32WindowEvents() {
  Stop();
  DestroyMessageWindow(messageWindow_);
}

bool Win32WindowEvents::Start(WindowEventHandlers handlers) {
  handlers_ = std::move(handlers);
  if (Started()) return true;
  for (const DWORD event : kAnnouncingEvents) {
    const HWINEVENTHOOK hook =
        SetWinEventHook(event, event, nullptr, &Win32WindowEvents::OnWinEvent, 0, 0,
                        WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    if (hook == nullptr) {
      Stop();
      return false;
    }
    hooks_.push_back(hook);
    StartedHooks().emplace_back(hook, this);
  }
  return true;
}

void Win32WindowEvents::Stop() {
  StopRechecks();
  auto& started = StartedHooks();
  for (const HWINEVENTHOOK hook : hooks_) {
    UnhookWinEvent(hook);
    started.erase(std::remove_if(started.begin(), started.end(),
                                 [&](const auto& entry) { return entry.first == hook; }),
                  started.end());
  }
  hooks_.clear();
  handlers_ = {};
}

void Win32WindowEvents::RecheckEvery(std::uint32_t intervalMs) {
  if (recheckTimer_ || !Started()) return;
  if (messageWindow_ == nullptr) {
    messageWindow_ = CreateMessageWindow(kMessageWindowClass, &Win32WindowEvents::MessageWindowProc, this);
    if (messageWindow_ == nullptr) return;
  }
  const DWORD interval = std::max<DWORD>(intervalMs, 1);
  if (!CreateTimerQueueTimer(&recheckTimer_, nullptr, &Win32WindowEvents::OnRecheckTimer, this,
                             interval, interval, WT_EXECUTEDEFAULT)) {
    recheckTimer_ = nullptr;
  }
}

void Win32WindowEvents::StopRechecks() {
  if (recheckTimer_ == nullptr) return;
  // Waits for a callback under way; the callback only posts, so this returns at once.
  DeleteTimerQueueTimer(nullptr, recheckTimer_, INVALID_HANDLE_VALUE);
  recheckTimer_ = nullptr;
}

void CALLBACK Win32WindowEvents::OnWinEvent(HWINEVENTHOOK hook, DWORD, HWND hwnd, LONG idObject,
                                            LONG idChild, DWORD, DWORD) {
  if (hwnd == nullptr || idObject != OBJID_WINDOW || idChild != CHILDID_SELF) return;
  for (const auto& [startedHook, source] : StartedHooks()) {
    if (startedHook == hook) {
      source->Announce(hwnd);
      return;
    }
  }
}

void Win32WindowEvents::Announce(HWND hwnd) {
  TrapAtBoundary(errors_, L"Win32WindowEvents.Announce", [&] {
    // Child windows are announced too: only top-level windows go on.
    if ((GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) != 0) return;
    // A copy: the handler may stop this source, which drops the stored one.
    const auto handler = handlers_.windowAnnounced;
    if (handler) handler(FromHwnd(hwnd));
  });
}

void CALLBACK Win32WindowEvents::OnRecheckTimer(void* context, BOOLEAN) {
  auto* self = static_cast<Win32WindowEvents*>(context);
  if (!self->recheckPosted_.exchange(true)) {
    if (!PostMessageW(self->messageWindow_, kRecheckMessage, 0, 0)) self->recheckPosted_ = false;
  }
}

LRESULT CALLBACK Win32WindowEvents::MessageWindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                                      LPARAM lParam) {
  if (message == kRecheckMessage) {
    auto* self = MessageWindowOwner<Win32WindowEvents>(hwnd);
    if (self) self->RunRecheck();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Win32WindowEvents::RunRecheck() {
  recheckPosted_ = false;
  if (recheckTimer_ == nullptr) return;  // stopped after the message was posted
  TrapAtBoundary(errors_, L"Win32WindowEvents.RunRecheck", [&] {
    const auto handler = handlers_.recheckDue;
    if (handler) handler();
  });
}

}  // namespace dav
