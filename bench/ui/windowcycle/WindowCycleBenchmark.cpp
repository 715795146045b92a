// Every window of the program opened and closed 50 times in a row, as a user who keeps the program
// for months opens them: the main window on each tab, the hide and shutdown questions (answered
// "Cancel"), the icon legend, the about box, the input box, the three settings dialogs, the
// diagnostics dialog, the alert window and the tray menu. The windows are the program's own,
// built in this process around in-memory settings as the program builds them at start-up.
//
// Reports, per window and for the whole run, the process's GDI objects, USER objects and private
// bytes after the first opening (the baseline: what is created once and kept is made then) and
// after 50 more: they must stay flat. Where the system does not report GDI and USER objects
// (GetGuiResources answers 0 under Wine), the GDI figure is the count of live entries in the
// process's GDI handle table and the USER figure the count of windows of this thread.
//   window_cycle_bench.exe [CYCLES]   (default 50)
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakes/FakeClock.h"
#include "fakes/FakeKeyState.h"
#include "fakes/FakeShell.h"
#include "fakes/MemoryRegistryKeys.h"
#include "fakes/MemorySettingsStore.h"
#include "fakes/RecordingErrorReporter.h"
#include "fakes/ScriptedPrompts.h"
#include "helperlink/registration/HelperRegistry.h"
#include "ui/ControlIds.h"
#include "ui/base/DialogBase.h"
#include "ui/diagnostics/DebugWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/tray/Win32NotificationArea.h"
#include "ui/tray/TrayImageKeys.h"

namespace {

using namespace dav;
using namespace dav::testing;

// ---- What the process holds ----------------------------------------------------------------

// Wine keeps the GDI handle table where Windows does: the PEB's GdiSharedHandleTable, 24-byte
// entries whose type byte is 0 when the entry is free.
#pragma pack(push, 1)
struct GdiHandleEntry {
  std::uint64_t object;
  std::uint16_t processId;
  std::uint16_t count;
  std::uint16_t unique;
  std::uint8_t type;
  std::uint8_t flags;
  std::uint64_t user;
};
#pragma pack(pop)
static_assert(sizeof(GdiHandleEntry) == 24, "the handle table's entry layout");
constexpr int kGdiHandleTableEntries = 0x10000;

long GdiTableCount() {
  const auto* teb = reinterpret_cast<const char*>(NtCurrentTeb());
  const auto* peb = *reinterpret_cast<const char* const*>(teb + 0x60);
  const auto* table = *reinterpret_cast<const GdiHandleEntry* const*>(peb + 0xF8);
  if (!table) return -1;
  long live = 0;
  for (int i = 0; i < kGdiHandleTableEntries; ++i) {
    if (table[i].type != 0) ++live;
  }
  return live;
}

BOOL CALLBACK CountChild(HWND, LPARAM count) {
  ++*reinterpret_cast<long*>(count);
  return TRUE;
}

BOOL CALLBACK CountWindowAndChildren(HWND window, LPARAM count) {
  ++*reinterpret_cast<long*>(count);
  EnumChildWindows(window, &CountChild, count);
  return TRUE;
}

long ThreadWindowCount() {
  long count = 0;
  EnumThreadWindows(GetCurrentThreadId(), &CountWindowAndChildren, reinterpret_cast<LPARAM>(&count));
  return count;
}

struct Usage {
  long gdi = 0;
  long user = 0;
  double privateBytes = 0;
};

bool systemReportsObjects = false;

Usage Measure() {
  Usage usage;
  const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  const DWORD user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  systemReportsObjects = gdi != 0;
  usage.gdi = gdi != 0 ? static_cast<long>(gdi) : GdiTableCount();
  usage.user = user != 0 ? static_cast<long>(user) : ThreadWindowCount();
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                       sizeof counters);
  // Wine 8 leaves PrivateUsage at 0 and reports the same figure as PagefileUsage.
  usage.privateBytes =
      static_cast<double>(counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage);
  return usage;
}

// ---- Opening and closing -------------------------------------------------------------------

HWND VisibleOwnWindow(const std::wstring& caption) {
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, nullptr, caption.c_str())) != nullptr) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window)) return window;
  }
  return nullptr;
}

// The window that the next opening shows, closed from a timer as soon as it is there: inside a
// modal loop the opening runs, or in the pump below after a modeless one.
struct PendingClose {
  std::wstring caption;  // empty: the tray menu
  bool closed = false;
};
PendingClose* pendingClose = nullptr;

void CALLBACK CloseWhenShown(HWND, UINT, UINT_PTR timer, DWORD) {
  if (!pendingClose) {
    KillTimer(nullptr, timer);
    return;
  }
  if (pendingClose->caption.empty()) {
    const HWND menu = FindWindowW(L"#32768", nullptr);
    if (!menu || !IsWindowVisible(menu)) return;
    EndMenu();
  } else {
    const HWND window = VisibleOwnWindow(pendingClose->caption);
    if (!window) return;
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
  pendingClose->closed = true;
  pendingClose = nullptr;
  KillTimer(nullptr, timer);
}

template <typename Condition>
bool PumpUntil(Condition condition, DWORD milliseconds = 20000) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  while (!condition()) {
    if (GetTickCount64() >= end) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (ui::ModelessDialogs::TranslateDialogMessage(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return true;
}

struct WindowCycle {
  const char* name;
  std::wstring caption;             // the window that shows (empty: the tray menu)
  std::function<void()> open;       // may run a modal loop until the window is closed
  std::function<void()> close;      // empty: closed as "Cancel" once shown
};

bool RunCycle(const WindowCycle& cycle) {
  if (!cycle.close) {
    PendingClose pending{cycle.caption};
    pendingClose = &pending;
    SetTimer(nullptr, 0, 10, &CloseWhenShown);
    cycle.open();
    const bool closed = PumpUntil([&] {
      return pending.closed && (cycle.caption.empty() || !VisibleOwnWindow(cycle.caption));
    });
    pendingClose = nullptr;
    return closed;
  }
  cycle.open();
  if (!PumpUntil([&] { return VisibleOwnWindow(cycle.caption) != nullptr; })) return false;
  cycle.close();
  return PumpUntil([&] { return VisibleOwnWindow(cycle.caption) == nullptr; });
}

void PrintUsage(const char* name, const Usage& before, const Usage& after) {
  std::printf("%-22s %8ld %8ld %+6ld   %8ld %8ld %+6ld   %9.2f %9.2f %+8.1f  %6.3f\n", name, before.gdi,
              after.gdi, after.gdi - before.gdi, before.user, after.user, after.user - before.user,
              before.privateBytes / 1048576.0, after.privateBytes / 1048576.0,
              (after.privateBytes - before.privateBytes) / 1024.0, after.privateBytes / before.privateBytes);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int cycles = argc > 1 ? std::max(1, _wtoi(argv[1])) : 50;
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  const HINSTANCE instance = GetModuleHandleW(nullptr);

  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"DavWindowCycleBench\\";
  CreateDirectoryW(folder.c_str(), nullptr);

  MemorySettingsStore store;
  AppSettings settings(store);
  ProgramValues values;
  values.sInfoPath = folder;
  ScriptedPrompts prompts;
  FakeShell shell;
  FakeClock clock;
  FakeKeyState keys;
  RecordingErrorReporter errors;
  // Neither question is answered "Don't Show Warning Again"; both are left with "Cancel".
  MainWindowServices services{instance, values, settings, prompts, shell, clock, keys, errors,
                              {}, {}, [] {}, {}, {}, {}};
  auto main = std::make_unique<frmDavodAveduze>(std::move(services));
  main->Form_Load();
  const HWND mainWindow = main->Window();

  MemoryRegistryKeys registryKeys;
  HelperRegistry registry(registryKeys);
  ui::DiagnosticsSources sources;
  sources.blockingArmed = [] { return true; };
  sources.connectionCount = [] { return std::size_t{0}; };
  sources.connectionOwners = [] { return std::vector<std::wstring>{}; };
  sources.firstConnectionBlocking = [] { return true; };
  sources.debugString = [] { return std::wstring(L"debug"); };
  sources.launchSystemInfo = [] {};
  ui::frmDebug debug(ui::DebugWindowServices{instance, mainWindow, registry, shell, errors, L"Tarnbeck Dav Od Aveduze",
                                             folder, folder, [](const std::wstring&, std::wstring_view) {},
                                             sources});

  auto click = [mainWindow](int id) {
    return [mainWindow, id] {
      struct Search {
        int id;
        HWND found;
      } search{id, nullptr};
      EnumChildWindows(
          mainWindow,
          [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (GetDlgCtrlID(window) != s->id) return TRUE;
            s->found = window;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&search));
      SendMessageW(search.found, BM_CLICK, 0, 0);
    };
  };
  auto command = [mainWindow](int id) { return [mainWindow, id] { SendMessageW(mainWindow, WM_COMMAND, MAKEWPARAM(id, 0), 0); }; };
  const std::wstring mainCaption = L"Tarnbeck Dav Od Aveduze";
  auto hideMain = [&main] { ShowWindow(main->Window(), SW_HIDE); };

  const std::vector<WindowCycle> windows = {
      {"main: history", mainCaption, [&] { main->ShowTab(MainTab::History); }, hideMain},
      {"main: protected sites", mainCaption, [&] { main->ShowTab(MainTab::ProtectedSites); }, hideMain},
      {"main: settings", mainCaption, [&] { main->ShowTab(MainTab::Settings); }, hideMain},
      {"hide question", L"Hide Dav Od Aveduze?", [&] { SendMessageW(mainWindow, WM_SYSCOMMAND, SC_CLOSE, 0); }, {}},
      {"shutdown question", L"Are You Sure You Want To Exit", [&] { main->mnuClose_Click(); }, {}},
      {"icon legend", L"Icon Legend", command(IDM_mnuIconLegend), {}},
      {"about", L"About Tarnbeck Dav Od Aveduze", command(IDM_mnuAbout), {}},
      {"input box", L"Enter the Title of a Window to Ignore", click(IDC_cmdAddTitle), {}},
      {"alert settings", L"Alert Settings", click(IDC_cmdAlerts), {}},
      {"advanced settings", L"Advanced Settings", click(IDC_cmdAdvanced), {}},
      {"ad filter", L" Ad/Image Removal - Internet Explorer Only", click(IDC_cmdBannerBlocking), {}},
      {"diagnostics", L"Debug Info", [&] { debug.Show(); }, {}},
      {"alert window", L"Pop Up Blocked",
       [&] {
         main->AlertWindow().ShowPicture(tray::keys::BanCircle);
         main->AlertWindow().MakeVisible();
       },
       [&] { main->AlertWindow().Hide(); }},
      {"tray menu", L"",
       [&] {
         SendMessageW(main->Tray().IconWindow(), tray::kCallbackMessage, tray::kTrayIconIdentifier, WM_RBUTTONUP);
       },
       {}},
  };

  std::printf("Every window opened and closed %d times after a first opening (the baseline)\n", cycles);
  const Usage start = Measure();
  std::printf("GDI and USER objects: %s\n",
              systemReportsObjects ? "GetGuiResources"
                                   : "not reported by the system (GetGuiResources 0): GDI = live entries of the "
                                     "process's GDI handle table, USER = windows of this thread");
  std::printf("%-22s %8s %8s %6s   %8s %8s %6s   %9s %9s %8s  %6s\n", "window", "GDI", "after", "change",
              "USER", "after", "change", "MB", "after", "KB", "ratio");
  int failures = 0;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const WindowCycle& window = windows[i];
    if (!RunCycle(window)) {
      std::printf("%-22s did not open and close\n", window.name);
      ++failures;
      continue;
    }
    const Usage before = Measure();
    bool ok = true;
    for (int n = 0; n < cycles && ok; ++n) ok = RunCycle(window);
    if (!ok) {
      std::printf("%-22s did not open and close\n", window.name);
      ++failures;
      continue;
    }
    PrintUsage(window.name, before, Measure());
  }
  PrintUsage("whole run", start, Measure());  // first openings included
  if (!errors.reports.empty()) std::printf("%zu errors reported\n", errors.reports.size());
  main.reset();
  RemoveDirectoryW(folder.c_str());
  OleUninitialize();
  return failures == 0 ? 0 : 1;
}
