#pragma once
// What the benchmarks of the memory a page can make the program hold share: the process's memory
// figures, a form post as Internet Explorer hands it over, pop-ups sent into an internal browser at
// a steady pace while the memory is sampled, and the report against the bound the history's limits
// give.
#include <windows.h>
#include <exdisp.h>
#include <ole2.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/history/HistoryLimits.h"
#include "wine/WaitUntil.h"

namespace dav::bench {

inline constexpr double kMiB = 1024.0 * 1024.0;

struct Memory {
  double privateBytes = 0, workingSet = 0, peakPrivateBytes = 0, peakWorkingSet = 0;
};

// Private bytes (Wine gives them as the pagefile usage) and working set, with the system's peaks.
inline Memory ReadMemory(HANDLE process) {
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

// A form post of `bytes` bytes, as Internet Explorer hands post data over: an array of bytes.
inline VARIANT FormPost(std::size_t bytes) {
  VARIANT post;
  VariantInit(&post);
  if (bytes == 0) return post;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes));
  void* data = nullptr;
  SafeArrayAccessData(array, &data);
  auto* at = static_cast<char*>(data);
  const std::string field = "comment=";
  const std::size_t fieldPart = std::min(field.size(), bytes);
  std::copy(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(fieldPart), at);
  std::fill(at + fieldPart, at + bytes, 'x');
  SafeArrayUnaccessData(array);
  post.vt = VT_ARRAY | VT_UI1;
  post.parray = array;
  return post;
}

// Pop-ups sent and the memory of the process that keeps them, sampled every 100 ms.
struct Sent {
  int count = 0;
  double seconds = 0;
  Memory start, end;
  double peakPrivate = 0, peakWorkingSet = 0;

  void Sample(HANDLE process, Memory* into = nullptr) {
    const Memory now = ReadMemory(process);
    peakPrivate = std::max(peakPrivate, now.privateBytes);
    peakWorkingSet = std::max(peakWorkingSet, now.workingSet);
    if (into) *into = now;
  }
};

// Opens a pop-up into `browser` every `intervalMs` for `seconds`, navigating it with a form post of
// `postBytes` (none for 0) and the headers a form sends, as Internet Explorer does with the window a
// helper hands it. A machine that cannot keep the pace sends fewer in the time. The caller reads
// the end with Sample(process, &sent.end) once the pop-ups are all handled.
inline Sent SendPopups(IWebBrowser2* browser, HANDLE process, int seconds, std::size_t postBytes, int intervalMs) {
  Sent sent;
  VARIANT post = FormPost(postBytes);
  VARIANT nothing;
  VariantInit(&nothing);
  VARIANT headers;
  VariantInit(&headers);
  headers.vt = VT_BSTR;
  headers.bstrVal = SysAllocString(L"Content-Type: application/x-www-form-urlencoded\r\n");

  sent.Sample(process, &sent.start);
  const auto begin = std::chrono::steady_clock::now();
  const auto end = begin + std::chrono::seconds(seconds);
  auto nextSample = begin;
  for (auto due = begin; due < end; due += std::chrono::milliseconds(intervalMs)) {
    dav::testing::WaitUntil([&] { return std::chrono::steady_clock::now() >= due; },
                            std::chrono::milliseconds(intervalMs + 5));
    VARIANT address;
    VariantInit(&address);
    address.vt = VT_BSTR;
    address.bstrVal = SysAllocString((L"http://popups.example.com/window/" + std::to_wstring(sent.count)).c_str());
    browser->Navigate2(&address, &nothing, &nothing, &post, &headers);
    VariantClear(&address);
    ++sent.count;
    const auto now = std::chrono::steady_clock::now();
    if (now >= nextSample) {
      sent.Sample(process);
      nextSample = now + std::chrono::milliseconds(100);
    }
    if (now >= end) break;
  }
  sent.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  VariantClear(&post);
  VariantClear(&headers);
  return sent;
}

// The peak private bytes with post data against the bound: the baseline's peak, plus what the
// history may keep of post data and headers in total (two bytes a character), plus `inFlight`, the
// copies of one navigation while it is handled. 0 within the bound, 2 beyond it.
inline int ReportAgainstBound(const Sent& baseline, const Sent& posted, double inFlight) {
  const dav::HistoryLimits limits;
  const double kept = static_cast<double>(limits.requestCharactersInTotal) * sizeof(wchar_t);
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
  return posted.peakPrivate <= bound ? 0 : 2;
}

}  // namespace dav::bench
