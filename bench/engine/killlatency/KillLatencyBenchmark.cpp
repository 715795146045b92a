// Kill latency of the running program in accelerated mode: this benchmark starts DavOdAveduze.exe
// with "Block NS 6 and Higher" on and a Netscape 6 browser already open (the watcher knows it from
// its arming), then opens Netscape 6 pop-ups one after another, each once
// the previous one is gone. For each pop-up it measures the time from the window's creation to
// the WM_CLOSE the program posts to it, both taken with QueryPerformanceCounter in this process,
// and reports p50, p90, p99 and max, in milliseconds and as ratios to the program's 90 ms timer
// interval. Before each pop-up the program is made to run one tick (RunningProgramView::RunOneTick),
// and the pop-up opens after a random pause of 0 to 90 ms, so pop-ups arrive at every
// phase of the timer as real ones do (opening right after a close would always just miss a tick).
//   kill_latency_bench.exe [POPUPS]   (default 200)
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

LRESULT CALLBACK PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      QueryPerformanceCounter(&gClosedAt);
      gLastClosed = hwnd;
      DestroyWindow(hwnd);
      return 0;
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int popups = argc > 1 ? std::max(1, _wtoi(argv[1])) : 200;

  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = PopupProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kMozillaClass;
  if (!RegisterClassW(&windowClass)) return Fail("could not register the window class");

  const HWND browser = OpenBrowser();
  dav::testing::RemoveProgramSettings();
  dav::testing::WriteProgramSetting(L"chkNetscapeNavigator", L"1");  // acceleration: default, on
  dav::testing::ProgramUnderTest program;
  HWND mainWindow = nullptr;
  if (!program.Start() ||
      !WaitUntil([&] { return (mainWindow = dav::testing::FindTopLevelWindow(kTitle, program.ProcessId())) != nullptr; },
                 std::chrono::seconds(60))) {
    dav::testing::RemoveProgramSettings();
    return Fail("the program did not start");
  }

  const dav::testing::RunningProgramView view(mainWindow, program.ProcessId());
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  std::mt19937 random(20261213);
  std::uniform_int_distribution<int> pauseMs(0, static_cast<int>(kTimerIntervalMs));
  std::vector<double> latenciesMs;
  for (int i = 0; i < popups; ++i) {
    const auto pauseEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(pauseMs(random));
    WaitUntil([&] { return std::chrono::steady_clock::now() >= pauseEnd; }, std::chrono::seconds(1));

    gLastClosed = nullptr;
    LARGE_INTEGER createdAt{};
    const HWND popup = MakeWindow(L"Netscape 6 - pop-up", WS_OVERLAPPEDWINDOW, nullptr, 300);
    QueryPerformanceCounter(&createdAt);
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    if (!WaitUntil([&] { return gLastClosed == popup; }, std::chrono::seconds(30))) {
      DestroyWindow(popup);
      return Fail("a pop-up was not closed within 30 s");
    }
    latenciesMs.push_back(1000.0 * static_cast<double>(gClosedAt.QuadPart - createdAt.QuadPart) /
                          static_cast<double>(frequency.QuadPart));
    // A window closed in one pass still counts in the next pass's allowance, and a newcomer in
    // that pass would take its place and live: the next pop-up opens after a pass that saw this
    // one gone.
    if (!view.RunOneTick()) return Fail("the program did not run its tick");
  }
  const bool browserLived = IsWindow(browser) != FALSE;
  DestroyWindow(browser);
  program.Kill();
  dav::testing::RemoveProgramSettings();
  if (!browserLived) return Fail("the first browser was closed");

  std::sort(latenciesMs.begin(), latenciesMs.end());
  double sum = 0;
  for (const double latency : latenciesMs) sum += latency;
  std::printf("Kill latency, accelerated mode, %zu Netscape 6 pop-ups opened one after another\n",
              latenciesMs.size());
  std::printf("(creation to WM_CLOSE; ratio = latency / %.0f ms timer interval)\n", kTimerIntervalMs);
  std::printf("%-6s %10s %8s\n", "", "ms", "ratio");
  const struct { const char* name; double value; } rows[] = {
      {"min", latenciesMs.front()},
      {"mean", sum / static_cast<double>(latenciesMs.size())},
      {"p50", Percentile(latenciesMs, 0.50)},
      {"p90", Percentile(latenciesMs, 0.90)},
      {"p99", Percentile(latenciesMs, 0.99)},
      {"max", latenciesMs.back()}};
  for (const auto& row : rows) std::printf("%-6s %10.2f %8.3f\n", row.name, row.value, row.value / kTimerIntervalMs);
  return 0;
}
