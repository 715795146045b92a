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
#include "engine/history/HistoryLimits.h"
#include "ui/ControlIds.h"

namespace {

using dav::testing::HelperClient;
using dav::testing::ProgramUnderTest;
using dav::testing::WaitUntil;

constexpr wchar_t kTitle[] = L"Tarnbeck Dav Od Aveduze";
constexpr double kMiB = 1024.0 * 1024.0;

struct Memory {
  double privateBytes = 0, workingSet = 0, peakPrivateBytes = 0, peakWorkingSet = 0;
};

Memory Read(HANDLE process) {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  Memory memory;
  if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters)) {
    return memory;
  }
  memory.privateBytes =
      static_cast<double>(counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage);
  memory.workingSet = static_cast<double>(counters.WorkingSetSize);
  memory.peakPrivateBytes = static_cast<double>(counters.PeakPagefileUsage);
  memory.peakWorkingSet = static_cast<double>(counters.PeakWorkingSetSize);
  return memory;
}

std::wstring WindowText(HWND window) {
  wchar_t text[128] = {};
  GetWindowTextW(window, text, 128);
  return text;
}

struct Run {
  bool ok = false;
  int sent = 0;
  int listedRows = 0;
  std::wstring counter;
  double seconds = 0;
  Memory start, end;
  double sampledPeakPrivate = 0, sampledPeakWorkingSet = 0;
};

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
  std::copy(field.begin(), field.end(), at);
  std::fill(at + std::min(field.size(), bytes), at + bytes, 'x');
  SafeArrayUnaccessData(array);
  post.vt = VT_ARRAY | VT_UI1;
  post.parray = array;
  return post;
}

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
    VARIANT post = FormPost(postBytes);
    VARIANT nothing;
    VariantInit(&nothing);
    VARIANT headers;
    VariantInit(&headers);
    headers.vt = VT_BSTR;
    headers.bstrVal = SysAllocString(L"Content-Type: application/x-www-form-urlencoded\r\n");

    // Settled after start-up, before the first pop-up.
    WaitUntil([] { return false; }, std::chrono::milliseconds(1000));
    run.start = Read(process);
    run.sampledPeakPrivate = run.start.privateBytes;
    run.sampledPeakWorkingSet = run.start.workingSet;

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
        const Memory sample = Read(process);
        run.sampledPeakPrivate = std::max(run.sampledPeakPrivate, sample.privateBytes);
        run.sampledPeakWorkingSet = std::max(run.sampledPeakWorkingSet, sample.workingSet);
        nextSample = now + std::chrono::milliseconds(100);
      }
      if (now >= end) break;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

    const HWND counter = dav::testing::FindControl(main, IDC_lblPopUpsKilled);
    const HWND list = dav::testing::FindControl(main, IDC_LVPopups);
    const std::wstring expected = L"Pop Ups Killed: " + std::to_wstring(run.sent);
    WaitUntil([&] { return WindowText(counter) == expected; }, std::chrono::seconds(60));
    run.counter = WindowText(counter);
    run.listedRows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    run.end = Read(process);
    run.sampledPeakPrivate = std::max(run.sampledPeakPrivate, run.end.privateBytes);
    run.sampledPeakWorkingSet = std::max(run.sampledPeakWorkingSet, run.end.workingSet);
    run.ok = run.counter == expected && run.listedRows == run.sent;

    VariantClear(&post);
    VariantClear(&headers);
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
              name, run.sent, run.seconds, run.listedRows, run.counter.c_str(), run.start.privateBytes / kMiB,
              run.end.privateBytes / kMiB, run.sampledPeakPrivate / kMiB, run.end.peakPrivateBytes / kMiB,
              run.end.workingSet / kMiB, run.sampledPeakWorkingSet / kMiB, run.end.peakWorkingSet / kMiB);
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

  // The post data and headers the history may keep in total (characters of two bytes), and the
  // copies of one navigation while it is handled: the marshaled array, its bytes, their text
  // (two bytes a character) in the event, the request and the record.
  const dav::HistoryLimits limits;
  const double kept = static_cast<double>(limits.requestCharactersInTotal) * sizeof(wchar_t);
  const double inFlight = static_cast<double>(postBytes) * (1 + 1 + 3 * sizeof(wchar_t));
  const double bound = baseline.sampledPeakPrivate + kept + inFlight;
  std::printf("bound: baseline peak %.1f + kept post data and headers %.1f + one navigation in flight %.1f "
              "= %.1f MiB\n",
              baseline.sampledPeakPrivate / kMiB, kept / kMiB, inFlight / kMiB, bound / kMiB);
  std::printf("peak private bytes with post data: %.1f MiB = %.2f x the baseline's peak, %.2f x the bound; "
              "growth over the run %.1f MiB against the baseline's %.1f MiB\n",
              posted.sampledPeakPrivate / kMiB, posted.sampledPeakPrivate / baseline.sampledPeakPrivate,
              posted.sampledPeakPrivate / bound, (posted.end.privateBytes - posted.start.privateBytes) / kMiB,
              (baseline.end.privateBytes - baseline.start.privateBytes) / kMiB);
  std::printf("peak working set with post data: %.1f MiB = %.2f x the baseline's peak\n",
              posted.sampledPeakWorkingSet / kMiB, posted.sampledPeakWorkingSet / baseline.sampledPeakWorkingSet);
  if (!baseline.ok || !posted.ok) {
    std::puts("FAILED: not every pop-up was listed");
    return 1;
  }
  return posted.sampledPeakPrivate <= bound ? 0 : 2;
}
