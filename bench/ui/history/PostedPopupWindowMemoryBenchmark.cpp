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

#include "common/PostedPopups.h"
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
using dav::bench::kMiB;

struct Run {
  bool ok = false;
  dav::bench::Sent sent;
  long long listed = 0;
  std::wstring counter;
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
  WaitUntil([] { return false; }, std::chrono::milliseconds(500));  // settled after the load
  run.sent = dav::bench::SendPopups(browser, GetCurrentProcess(), seconds, postBytes, intervalMs);
  WaitUntil([] { return false; }, std::chrono::milliseconds(200));  // the list's pending messages

  run.sent.Sample(GetCurrentProcess(), &run.sent.end);
  run.listed = SendMessageW(FindControl(window->Window(), IDC_LVPopups), LVM_GETITEMCOUNT, 0, 0);
  wchar_t counter[64] = {};
  GetWindowTextW(FindControl(window->Window(), IDC_lblPopUpsKilled), counter, 64);
  run.counter = counter;
  run.keptRequestCharacters = window->History().RequestCharacters();
  run.ok = run.listed == run.sent.count && run.counter == L"Pop Ups Killed: " + std::to_wstring(run.sent.count) &&
           window->History().Count() == static_cast<std::size_t>(run.sent.count);

  window->Form_Unload();
  window.reset();
  return run;
}

void Print(const char* name, const Run& run) {
  std::printf("%-18s %6d sent in %5.1f s, %6lld listed (%ls), post data and headers kept %.1f MiB | private "
              "start %6.1f end %6.1f peak %6.1f (system peak %6.1f) MiB | working set end %6.1f peak %6.1f "
              "(system peak %6.1f) MiB\n",
              name, run.sent.count, run.sent.seconds, run.listed, run.counter.c_str(),
              static_cast<double>(run.keptRequestCharacters) * sizeof(wchar_t) / kMiB,
              run.sent.start.privateBytes / kMiB, run.sent.end.privateBytes / kMiB, run.sent.peakPrivate / kMiB,
              run.sent.end.peakPrivateBytes / kMiB, run.sent.end.workingSet / kMiB, run.sent.peakWorkingSet / kMiB,
              run.sent.end.peakWorkingSet / kMiB);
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

  // The copies of one navigation while it is handled: the control's array and ours, the bytes, and
  // their text (two bytes a character) in the event and in the record.
  const double inFlight = static_cast<double>(postBytes) * (1 + 1 + 1 + 2 * sizeof(wchar_t));
  const int result = dav::bench::ReportAgainstBound(baseline.sent, posted.sent, inFlight);
  if (!baseline.ok || !posted.ok) {
    std::puts("FAILED: not every pop-up was listed");
    return 1;
  }
  return result;
}
