// The memory a page can make the program hold, under Wine with the program itself running: a
// stand-in for the browser helper lets pop-ups open into the program's internal browser, as a helper
// hands it to Internet Explorer for a new window, and navigates it with a form post of POST_BYTES
// every INTERVAL_MS for SECONDS; each navigation becomes a history entry. The same run without post
// data (the same headers) is the baseline; each run starts the program afresh.
//
// Reports the program's private bytes (Wine gives them as the pagefile usage) and working set,
// their peaks over the run (sampled every 100 ms, and the system's own peak figures), the pop-ups
// sent and listed (the counter "Pop Ups Killed: n" and the rows of the history list: every pop-up
// must still be listed), and the peak private bytes against the bound the history's limits give:
// the baseline's peak plus what the history may keep of post data and headers in total, plus the
// copies of one navigation in flight.
//   posted_popup_memory_bench.exe [SECONDS=60] [POST_BYTES=1048576] [INTERVAL_MS=10]
#include <windows.h>
#include <commctrl.h>
#include <exdisp.h>
#include <ole2.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "FindControl.h"
#include "HelperClient.h"
#include "ProgramUnderTest.h"
#include "WaitUntil.h"
#include "common/PostedPopups.h"
#include "ui/ControlIds.h"

namespace {

using dav::testing::HelperClient;
using dav::testing::ProgramUnderTest;
using dav::testing::WaitUntil;

constexpr wchar_t kTitle[] = L"Tarnbeck Dav Od Aveduze";
using dav::bench::kMiB;

std::wstring WindowText(HWND window) {
  wchar_t text[128] = {};
  GetWindowTextW(window, text, 128);
  return text;
}

struct Run {
  bool ok = false;
  dav::bench::Sent sent;
  int listedRows = 0;
  std::wstring counter;
};

Run RunOnce(int seconds, std::size_t postBytes, int intervalMs) {
  Run run;
  ProgramUnderTest program;
  if (!program.Start() ||
      !WaitUntil([&] { return dav::testing::FindTopLevelWindow(kTitle, program.ProcessId()) != nullptr; })) {
    std::puts("the program did not start");
    return run;
  }
  const HWND main = dav::testing::FindTopLevelWindow(kTitle, program.ProcessId());
  const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, program.ProcessId());
  {
    HelperClient helper;
    Microsoft::WRL::ComPtr<IWebBrowser2> browser;
    if (FAILED(helper.Connect()) || FAILED(helper.InternalBrowser(browser)) || !browser) {
      std::puts("no internal browser from the program");
      return run;
    }
    // Settled after start-up, before the first pop-up.
    WaitUntil([] { return false; }, std::chrono::milliseconds(1000));
    run.sent = dav::bench::SendPopups(browser.Get(), process, seconds, postBytes, intervalMs);

    const HWND counter = dav::testing::FindControl(main, IDC_lblPopUpsKilled);
    const HWND list = dav::testing::FindControl(main, IDC_LVPopups);
    const std::wstring expected = L"Pop Ups Killed: " + std::to_wstring(run.sent.count);
    WaitUntil([&] { return WindowText(counter) == expected; }, std::chrono::seconds(60));
    run.counter = WindowText(counter);
    run.listedRows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    run.sent.Sample(process, &run.sent.end);
    run.ok = run.counter == expected && run.listedRows == run.sent.count;

    browser.Reset();
    helper.QuitProgram();
  }
  program.WaitForExit(30000);
  program.Kill();
  CloseHandle(process);
  return run;
}

void Print(const char* name, const Run& run) {
  std::printf("%-22s %6d sent in %5.1f s, %6d listed (%ls) | private start %6.1f end %6.1f peak %6.1f "
              "(system peak %6.1f) MiB | working set end %6.1f peak %6.1f (system peak %6.1f) MiB\n",
              name, run.sent.count, run.sent.seconds, run.listedRows, run.counter.c_str(),
              run.sent.start.privateBytes / kMiB, run.sent.end.privateBytes / kMiB, run.sent.peakPrivate / kMiB,
              run.sent.end.peakPrivateBytes / kMiB, run.sent.end.workingSet / kMiB, run.sent.peakWorkingSet / kMiB,
              run.sent.end.peakWorkingSet / kMiB);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int seconds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 60;
  const std::size_t postBytes = argc > 2 ? static_cast<std::size_t>(std::max(1, _wtoi(argv[2]))) : 1024 * 1024;
  const int intervalMs = argc > 3 ? std::max(1, _wtoi(argv[3])) : 10;
  if (FAILED(OleInitialize(nullptr))) return 1;
  ProgramUnderTest registration;
  if (!registration.Start(L"/RegServer") || !registration.WaitForExit(30000)) return 1;

  std::printf("A pop-up every %d ms for %d s into the program's internal browser; post data %zu bytes\n",
              intervalMs, seconds, postBytes);
  const Run baseline = RunOnce(seconds, 0, intervalMs);
  Print("without post data", baseline);
  const Run posted = RunOnce(seconds, postBytes, intervalMs);
  Print("with post data", posted);

  ProgramUnderTest unregistration;
  if (unregistration.Start(L"/UnregServer")) unregistration.WaitForExit(30000);
  OleUninitialize();

  // The copies of one navigation while it is handled: the marshaled array, its bytes, their text
  // (two bytes a character) in the event, the request and the record.
  const double inFlight = static_cast<double>(postBytes) * (1 + 1 + 3 * sizeof(wchar_t));
  const int result = dav::bench::ReportAgainstBound(baseline.sent, posted.sent, inFlight);
  if (!baseline.ok || !posted.ok) {
    std::puts("FAILED: not every pop-up was listed");
    return 1;
  }
  return result;
}
