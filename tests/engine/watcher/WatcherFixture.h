#pragma once
// A watcher's surroundings in memory: desktop, settings, clock, allow key, protected list, the
// history it reports to, and a message loop that counts its turns and can run tick work inside.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/history/PopupRecord.h"
#include "engine/inspection/BrowserWindowClasses.h"
#include "engine/watcher/KillByHandle.h"
#include "fakes/FakeClock.h"
#include "fakes/MemorySettingsStore.h"
#include "fakes/MemoryWindowSystem.h"
#include "platform/Text.h"

namespace dav::testing {

class RecordingPopupSink final : public BlockedPopupSink {
 public:
  void PopUpWasBlocked() override { ++announced; }
  void AddPopupToList(const PopupRecord& popup) override { history.push_back(popup); }
  int announced = 0;
  std::vector<PopupRecord> history;
};

struct WatcherSurroundings {
  MemoryWindowSystem windows;
  MemorySettingsStore settings;
  FakeClock clock;
  RecordingPopupSink sink;
  bool allowKeyDown = false;
  std::vector<std::wstring> protectedEntries;
  int loopTurns = 0;
  std::uint32_t millisecondsPerLoopTurn = 10;
  std::function<void()> duringLoopTurn;  // tick work that runs inside a wait

  WatcherServices Services() {
    return WatcherServices{
        windows, settings, clock, sink, [this] { return allowKeyDown; },
        [this](std::wstring_view url) {
          if (url.empty()) return false;
          const std::wstring address = ToLower(url);
          return std::any_of(protectedEntries.begin(), protectedEntries.end(),
                             [&](const std::wstring& entry) {
                               return !entry.empty() && address.find(ToLower(entry)) != std::wstring::npos;
                             });
        },
        [this] {
          ++loopTurns;
          clock.Advance(millisecondsPerLoopTurn);
          if (duringLoopTurn) duringLoopTurn();
        }};
  }

  // A Netscape window; with an address bar (a chain whose styled window is shown or not) and an
  // "Edit" holding `address` when `withBar` is true.
  WindowHandle OpenNetscape(const std::wstring& caption, bool withBar = true, bool barShown = true,
                            const std::wstring& address = L"") {
    const WindowHandle frame = windows.AddTopLevel(std::wstring(kMozillaWindowClass), caption);
    if (!withBar) return frame;
    const WindowHandle outer = windows.AddChild(frame, std::wstring(kMozillaWindowClass), L"",
                                                barShown ? 0x56000000u : 0x46000000u);
    const WindowHandle bar = windows.AddChild(outer, std::wstring(kMozillaWindowClass), L"", 0x52000000u);
    windows.AddChild(bar, std::wstring(kEditClass), address);
    return frame;
  }
};

}  // namespace dav::testing
