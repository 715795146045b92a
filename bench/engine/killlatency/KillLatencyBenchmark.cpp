// Kill latency of the running program in accelerated mode, with instant blocking ("InstantBlocking"
// 1, the window announcements) and with the blocking timer's tick alone ("InstantBlocking" 0), in
// one run. For each mode this benchmark starts DavOdAveduze.exe with "Block NS 6 and Higher" on
// and a Netscape 6 browser already open (the watcher knows it from its arming), then:
//   latency: opens Netscape 6 pop-ups one after another, each after a random pause of 0 to 90 ms
//            once the previous one is gone, so pop-ups arrive at every phase of the 90 ms timer as
//            real ones do, and measures the time from the window's creation to the WM_CLOSE the
//            program posts to it (both taken with QueryPerformanceCounter in this process);
//            p50, p90, p99 and max in milliseconds and as ratios to the timer interval.
//   series:  opens 60 pop-ups, each 37 ms after the previous one received WM_CLOSE, and counts
//            those that lived (no WM_CLOSE within 2 seconds; this process then closes them).
//   painted: of the latency pop-ups, how many were drawn before their WM_CLOSE: received
//            WM_PAINT or WM_ERASEBKGND (each counted too, and how many of the erases came inside
//            ShowWindow itself, before any other program could act on the shown window).
// A pop-up is made as a browser makes it: created with its caption, then shown.
//   kill_latency_bench.exe [POPUPS]   (default 200 per mode)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ProgramUnderTest.h"
#include "RunningProgramView.h"
#include "WaitUntil.h"

namespace {

using dav::testing::WaitUntil;

constexpr wchar_t kMozillaClass[] = L"MozillaWindowClass";
constexpr wchar_t kTitle[] = L"Tarnbeck Dav Od Aveduze";
constexpr double kTimerIntervalMs = 90.0;
constexpr DWORD kBarStyle = 0x52000000;    // the address bar's window in the chain
constexpr DWORD kChainStyle = 0x56000000;

LARGE_INTEGER gClosedAt{};
HWND gLastClosed = nullptr;

// What the pop-up under watch was drawn with before its WM_CLOSE.
struct Drawn {
  bool painted = false;        // WM_PAINT
  bool erased = false;         // WM_ERASEBKGND
  bool erasedInShow = false;   // WM_ERASEBKGND while ShowWindow had not yet returned
  bool Any() const { return painted || erased; }
};
HWND gWatched = nullptr;
bool gInShowWindow = false;
bool gClosed = false;
Drawn gDrawn;

void Watch(HWND popup) {
  gWatched = popup;
  gClosed = false;
  gDrawn = {};
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool watchedOpen = hwnd == gWatched && !gClosed;
  switch (message) {
    case WM_CLOSE:
      QueryPerformanceCounter(&gClosedAt);
      gLastClosed = hwnd;
      if (hwnd == gWatched) gClosed = true;
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT:
      if (watchedOpen) gDrawn.painted = true;
      break;
    case WM_ERASEBKGND:
      if (watchedOpen) {
        gDrawn.erased = true;
        if (gInShowWindow) gDrawn.erasedInShow = true;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND MakeWindow(const wchar_t* caption, DWORD style, HWND parent, int size) {
  return CreateWindowExW(0, kMozillaClass, caption, style, 40, 40, size, size * 3 / 4, parent, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// A browser with a visible address bar: nested "MozillaWindowClass" children, the second of
// style 52000000.
HWND OpenBrowser() {
  const HWND frame = MakeWindow(L"", WS_OVERLAPPEDWINDOW, nullptr, 400);
  ShowWindow(frame, SW_SHOWNOACTIVATE);
  HWND deepest = frame;
  for (const DWORD style : {kChainStyle, kBarStyle, kChainStyle}) deepest = MakeWindow(L"", style, deepest, 300);
  SetWindowTextW(frame, L"Netscape 6 - home");
  return frame;
}

double Percentile(const std::vector<double>& sorted, double fraction) {
  const std::size_t rank = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size()) + 0.999999);
  return sorted[std::min(sorted.size(), std::max<std::size_t>(rank, 1)) - 1];
}

int Fail(const char* reason) {
  std::fprintf(stderr, "kill_latency_bench: %s\n", reason);
  return 1;
}

void PauseMs(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  WaitUntil([&] { return std::chrono::steady_clock::now() >= end; }, std::chrono::seconds(5));
}

struct ModeResult {
  std::vector<double> latenciesMs;  // sorted
  std::vector<double> afterShowMs;  // from ShowWindow's return to WM_CLOSE, sorted
  int seriesLived = 0;
  bool browserLived = false;
  int drawn = 0;        // WM_PAINT or WM_ERASEBKGND before WM_CLOSE
  int painted = 0;      // WM_PAINT
  int erased = 0;       // WM_ERASEBKGND
  int erasedInShow = 0; // WM_ERASEBKGND inside ShowWindow
  const char* failure = nullptr;
};

constexpr int kSeriesPopups = 60;
constexpr int kSeriesGapMs = 37;
constexpr auto kLivedAfter = std::chrono::seconds(2);

ModeResult MeasureMode(bool instantBlocking, int popups) {
  ModeResult result;
  const HWND browser = OpenBrowser();
  dav::testing::RemoveProgramSettings();
  dav::testing::WriteProgramSetting(L"chkNetscapeNavigator", L"1");  // acceleration: default, on
  dav::testing::WriteProgramSetting(L"InstantBlocking", instantBlocking ? L"1" : L"0");
  dav::testing::ProgramUnderTest program;
  HWND mainWindow = nullptr;
  if (!program.Start() ||
      !WaitUntil([&] { return (mainWindow = dav::testing::FindTopLevelWindow(kTitle, program.ProcessId())) != nullptr; },
                 std::chrono::seconds(60))) {
    DestroyWindow(browser);
    dav::testing::RemoveProgramSettings();
    result.failure = "the program did not start";
    return result;
  }
  // The program has armed its watcher (and its announcements) before it showed its caption.
  const dav::testing::RunningProgramView view(mainWindow, program.ProcessId());
  view.RunOneTick();

  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  std::mt19937 random(20261213);
  std::uniform_int_distribution<int> pauseMs(0, static_cast<int>(kTimerIntervalMs));
  for (int i = 0; i < popups && !result.failure; ++i) {
    PauseMs(pauseMs(random));
    gLastClosed = nullptr;
    LARGE_INTEGER createdAt{};
    const HWND popup = MakeWindow(L"Netscape 6 - pop-up", WS_OVERLAPPEDWINDOW, nullptr, 300);
    QueryPerformanceCounter(&createdAt);
    Watch(popup);
    gInShowWindow = true;
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    gInShowWindow = false;
    LARGE_INTEGER shownAt{};
    QueryPerformanceCounter(&shownAt);
    if (!WaitUntil([&] { return gLastClosed == popup; }, std::chrono::seconds(30))) {
      DestroyWindow(popup);
      result.failure = "a pop-up was not closed within 30 s";
      break;
    }
    result.drawn += gDrawn.Any() ? 1 : 0;
    result.painted += gDrawn.painted ? 1 : 0;
    result.erased += gDrawn.erased ? 1 : 0;
    result.erasedInShow += gDrawn.erasedInShow ? 1 : 0;
    gWatched = nullptr;
    result.latenciesMs.push_back(1000.0 * static_cast<double>(gClosedAt.QuadPart - createdAt.QuadPart) /
                                 static_cast<double>(frequency.QuadPart));
    // Closed before ShowWindow returned counts as 0.
    result.afterShowMs.push_back(std::max(0.0, 1000.0 * static_cast<double>(gClosedAt.QuadPart - shownAt.QuadPart) /
                                                   static_cast<double>(frequency.QuadPart)));
  }

  for (int i = 0; i < kSeriesPopups && !result.failure; ++i) {
    gLastClosed = nullptr;
    const HWND popup = MakeWindow(L"Netscape 6 - series", WS_OVERLAPPEDWINDOW, nullptr, 300);
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    if (!WaitUntil([&] { return gLastClosed == popup; }, kLivedAfter)) {
      ++result.seriesLived;
      DestroyWindow(popup);
    }
    PauseMs(kSeriesGapMs);
  }

  result.browserLived = IsWindow(browser) != FALSE;
  DestroyWindow(browser);
  program.Kill();
  dav::testing::RemoveProgramSettings();
  std::sort(result.latenciesMs.begin(), result.latenciesMs.end());
  std::sort(result.afterShowMs.begin(), result.afterShowMs.end());
  return result;
}

void PrintLatencies(const char* mode, const std::vector<double>& latenciesMs) {
  double sum = 0;
  for (const double latency : latenciesMs) sum += latency;
  const struct { const char* name; double value; } rows[] = {
      {"min", latenciesMs.front()},
      {"mean", sum / static_cast<double>(latenciesMs.size())},
      {"p50", Percentile(latenciesMs, 0.50)},
      {"p90", Percentile(latenciesMs, 0.90)},
      {"p99", Percentile(latenciesMs, 0.99)},
      {"max", latenciesMs.back()}};
  for (const auto& row : rows) {
    std::printf("%-10s %-6s %10.2f %8.3f\n", mode, row.name, row.value, row.value / kTimerIntervalMs);
  }
}

void PrintDrawn(const char* mode, const ModeResult& result, int popups) {
  std::printf("%-10s %d of %d (WM_PAINT %d, WM_ERASEBKGND %d, of which inside ShowWindow %d)\n", mode,
              result.drawn, popups, result.painted, result.erased, result.erasedInShow);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int popups = argc > 1 ? std::max(1, _wtoi(argv[1])) : 200;

  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = PopupProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kMozillaClass;
  if (!RegisterClassW(&windowClass)) return Fail("could not register the window class");

  const ModeResult instant = MeasureMode(true, popups);
  if (instant.failure) return Fail(instant.failure);
  const ModeResult tick = MeasureMode(false, popups);
  if (tick.failure) return Fail(tick.failure);
  if (!instant.browserLived || !tick.browserLived) return Fail("the first browser was closed");

  std::printf("Kill latency, accelerated mode, %d Netscape 6 pop-ups per mode opened one after another\n", popups);
  std::printf("(creation to WM_CLOSE; ratio = latency / %.0f ms timer interval)\n", kTimerIntervalMs);
  std::printf("%-10s %-6s %10s %8s\n", "mode", "", "ms", "ratio");
  PrintLatencies("instant", instant.latenciesMs);
  PrintLatencies("tick-only", tick.latenciesMs);
  std::printf("The same, from ShowWindow's return to WM_CLOSE (p50, p99 ms): instant %.2f, %.2f; "
              "tick-only %.2f, %.2f\n",
              Percentile(instant.afterShowMs, 0.5), Percentile(instant.afterShowMs, 0.99),
              Percentile(tick.afterShowMs, 0.5), Percentile(tick.afterShowMs, 0.99));
  std::printf("Series of %d pop-ups, each opened %d ms after the previous one was closed: lived\n",
              kSeriesPopups, kSeriesGapMs);
  std::printf("%-10s %d of %d\n", "instant", instant.seriesLived, kSeriesPopups);
  std::printf("%-10s %d of %d\n", "tick-only", tick.seriesLived, kSeriesPopups);
  std::printf("Pop-ups drawn before their WM_CLOSE (WM_PAINT or WM_ERASEBKGND), of the %d above\n", popups);
  PrintDrawn("instant", instant, popups);
  PrintDrawn("tick-only", tick, popups);
  return 0;
}
