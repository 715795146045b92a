// The memory a page can make the program hold, with pop-ups as fast as the program takes them (no
// cross-process call between): the program's main window loaded as the program loads it (its
// history, the list LVPopups and the internal browser WB1, Wine's WebBrowser control), in this
// process, and a stand-in that opens a pop-up into WB1 every INTERVAL_MS for SECONDS, navigating it
// with a form post of POST_BYTES, as Internet Explorer does with the window a helper hands it. WB1
// raises BeforeNavigate2 with the post data inside the call; each navigation becomes a history
// entry. The same run without post data (the same headers) is the baseline. A machine that cannot
// keep the pace sends fewer in the time; the rate is reported. (bench/helperlink's
// posted_popup_memory_bench does the same against the program's own process, at the rate Wine's
// cross-process calls allow.)
//
// Reports the process's private bytes (Wine gives them as the pagefile usage) and working set with
// their peaks (sampled every 100 ms and the system's own peak figures), the pop-ups sent and
// listed (every one must be listed), and the peak private bytes against the bound the history's
// limits give: the baseline's peak, plus what the history may keep of post data and headers in
// total, plus the copies of one navigation in flight.
//   posted_popup_window_memory_bench.exe [SECONDS=60] [POST_BYTES=1048576] [INTERVAL_MS=10]
#include <windows.h>
#include <commctrl.h>
#include <exdisp.h>
#include <ole2.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/history/HistoryLimits.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeKeyState.h"
#include "fakes/FakeShell.h"
#include "fakes/MemorySettingsStore.h"
#include "fakes/RecordingErrorReporter.h"
#include "fakes/ScriptedPrompts.h"
#include "ui/ControlIds.h"
#include "ui/main/MainWindow.h"
#include "wine/FindControl.h"
#include "wine/WaitUntil.h"
#include "wine/WindowTestRoom.h"

namespace {

using namespace dav::testing;

constexpr double kMiB = 1024.0 * 1024.0;

struct Memory {
  double privateBytes = 0, workingSet = 0, peakPrivateBytes = 0, peakWorkingSet = 0;
};

Memory Read() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
  Memory memory;
  memory.privateBytes =
      static_cast<double>(counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage);
  memory.workingSet = static_cast<double>(counters.WorkingSetSize);
  memory.peakPrivateBytes = static_cast<double>(counters.PeakPagefileUsage);
  memory.peakWorkingSet = static_cast<double>(counters.PeakWorkingSetSize);
  return memory;
}

// A form post of `bytes` bytes, as Internet Explorer hands post data over: an array of bytes.
VARIANT FormPost(std::size_t bytes) {
  VARIANT post;
  VariantInit(&post);
  if (bytes == 0) return post;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes));
  void* data = nullptr;
  SafeArrayAccessData(array, &data);
  auto* at = static_cast<char*>(data);
  const std::string field = "comment=";
  std::copy(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(std::min(field.size(), bytes)), at);
  std::fill(at + std::min(field.size(), bytes), at + bytes, 'x');
  SafeArrayUnaccessData(array);
  post.vt = VT_ARRAY | VT_UI1;
  post.parray = array;
  return post;
}

struct Run {
  bool ok = false;
  int sent = 0;
  long long listed = 0;
  std::wstring counter;
  double seconds = 0;
  Memory start, end;
  double peakPrivate = 0, peakWorkingSet = 0;
  std::size_t keptRequestCharacters = 0;
};

Run RunOnce(int seconds, std::size_t postBytes, int intervalMs) {
  Run run;
  TestDataFolder folder(L"DavPostedPopupMemoryBench");
  MemorySettingsStore store;
  dav::AppSettings settings(store);
  dav::ProgramValues values;
  values.sInfoPath = folder.Path();
  ScriptedPrompts prompts;
  FakeShell shell;
  FakeClock clock;
  FakeKeyState keys;
  RecordingErrorReporter errors;
  auto window = std::make_unique<dav::frmDavodAveduze>(dav::MainWindowServices{
      GetModuleHandleW(nullptr), values, settings, prompts, shell, clock, keys, errors, {}, {}, {}, {}, {}, {}});
  window->Form_Load();
  IWebBrowser2* browser = window->WB1();
  if (!browser) {
    std::puts("no internal browser");
    return run;
  }
  VARIANT post = FormPost(postBytes);
  VARIANT nothing;
  VariantInit(&nothing);
  VARIANT headers;
  VariantInit(&headers);
  headers.vt = VT_BSTR;
  headers.bstrVal = SysAllocString(L"Content-Type: application/x-www-form-urlencoded\r\n");

  WaitUntil([] { return false; }, std::chrono::milliseconds(500));  // settled after the load
  run.start = Read();
  run.peakPrivate = run.start.privateBytes;
  run.peakWorkingSet = run.start.workingSet;

  const auto begin = std::chrono::steady_clock::now();
  const auto end = begin + std::chrono::seconds(seconds);
  auto nextSample = begin;
  for (auto due = begin; due < end; due += std::chrono::milliseconds(intervalMs)) {
    WaitUntil([&] { return std::chrono::steady_clock::now() >= due; }, std::chrono::milliseconds(intervalMs + 5));
    VARIANT address;
    VariantInit(&address);
    address.vt = VT_BSTR;
    address.bstrVal = SysAllocString((L"http://popups.example.com/window/" + std::to_wstring(run.sent)).c_str());
    browser->Navigate2(&address, &nothing, &nothing, &post, &headers);
    VariantClear(&address);
    ++run.sent;
    const auto now = std::chrono::steady_clock::now();
    if (now >= nextSample) {
      const Memory sample = Read();
      run.peakPrivate = std::max(run.peakPrivate, sample.privateBytes);
      run.peakWorkingSet = std::max(run.peakWorkingSet, sample.workingSet);
      nextSample = now + std::chrono::milliseconds(100);
    }
    if (now >= end) break;  // a machine that cannot keep the pace sends fewer
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  WaitUntil([] { return false; }, std::chrono::milliseconds(200));  // the list's pending messages

  run.end = Read();
  run.peakPrivate = std::max(run.peakPrivate, run.end.privateBytes);
  run.peakWorkingSet = std::max(run.peakWorkingSet, run.end.workingSet);
  run.listed = SendMessageW(FindControl(window->Window(), IDC_LVPopups), LVM_GETITEMCOUNT, 0, 0);
  wchar_t counter[64] = {};
  GetWindowTextW(FindControl(window->Window(), IDC_lblPopUpsKilled), counter, 64);
  run.counter = counter;
  run.keptRequestCharacters = window->History().RequestCharacters();
  run.ok = run.listed == run.sent && run.counter == L"Pop Ups Killed: " + std::to_wstring(run.sent) &&
           window->History().Count() == static_cast<std::size_t>(run.sent);

  VariantClear(&post);
  VariantClear(&headers);
  window->Form_Unload();
  window.reset();
  return run;
}

void Print(const char* name, const Run& run) {
  std::printf("%-18s %6d sent in %5.1f s, %6lld listed (%ls), post data and headers kept %.1f MiB | private "
              "start %6.1f end %6.1f peak %6.1f (system peak %6.1f) MiB | working set end %6.1f peak %6.1f "
              "(system peak %6.1f) MiB\n",
              name, run.sent, run.seconds, run.listed, run.counter.c_str(),
              static_cast<double>(run.keptRequestCharacters) * sizeof(wchar_t) / kMiB, run.start.privateBytes / kMiB,
              run.end.privateBytes / kMiB, run.peakPrivate / kMiB, run.end.peakPrivateBytes / kMiB,
              run.end.workingSet / kMiB, run.peakWorkingSet / kMiB, run.end.peakWorkingSet / kMiB);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int seconds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 60;
  const std::size_t postBytes = argc > 2 ? static_cast<std::size_t>(std::max(1, _wtoi(argv[2]))) : 1024 * 1024;
  const int intervalMs = argc > 3 ? std::max(1, _wtoi(argv[3])) : 10;
  PrepareForWindows();

  std::printf("A pop-up every %d ms for %d s into the main window's internal browser, in this process; "
              "post data %zu bytes\n",
              intervalMs, seconds, postBytes);
  const Run baseline = RunOnce(seconds, 0, intervalMs);
  Print("without post data", baseline);
  const Run posted = RunOnce(seconds, postBytes, intervalMs);
  Print("with post data", posted);

  // The post data and headers the history may keep in total (two bytes a character), and the
  // copies of one navigation while it is handled: the control's array and ours, the bytes, and
  // their text (two bytes a character) in the event and in the record.
  const dav::HistoryLimits limits;
  const double kept = static_cast<double>(limits.requestCharactersInTotal) * sizeof(wchar_t);
  const double inFlight = static_cast<double>(postBytes) * (1 + 1 + 1 + 2 * sizeof(wchar_t));
  const double bound = baseline.peakPrivate + kept + inFlight;
  std::printf("bound: baseline peak %.1f + kept post data and headers %.1f + one navigation in flight %.1f "
              "= %.1f MiB\n",
              baseline.peakPrivate / kMiB, kept / kMiB, inFlight / kMiB, bound / kMiB);
  std::printf("peak private bytes with post data: %.1f MiB = %.2f x the baseline's peak, %.2f x the bound; "
              "growth over the run %.1f MiB against the baseline's %.1f MiB\n",
              posted.peakPrivate / kMiB, posted.peakPrivate / baseline.peakPrivate, posted.peakPrivate / bound,
              (posted.end.privateBytes - posted.start.privateBytes) / kMiB,
              (baseline.end.privateBytes - baseline.start.privateBytes) / kMiB);
  std::printf("peak working set with post data: %.1f MiB = %.2f x the baseline's peak\n", posted.peakWorkingSet / kMiB,
              posted.peakWorkingSet / baseline.peakWorkingSet);
  if (!baseline.ok || !posted.ok) {
    std::puts("FAILED: not every pop-up was listed");
    return 1;
  }
  return posted.peakPrivate <= bound ? 0 : 2;
}
