// One watcher pass (cKillByHandle::RunningLoop) over 1, 10 and 100 windows of class
// "MozillaWindowClass" owned by another program, against one bare enumeration of the same windows
// (FindWindowEx until none is left). Both are timed in the same run, interleaved, and reported as
// the ratio of their medians.
//   steady pass:   every window already known (the usual tick): enumeration and a list look-up
//                  per window; nothing is closed. Targets: at most 1.2 times the enumeration.
//   unknown pass:  new windows that are never taken (captions without "Netscape"): a caption
//                  read per window on every pass. Target: at most 2.0 times the enumeration.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/fixtures/FixtureProcess.h"
#include "engine/history/PopupRecord.h"
#include "engine/watcher/KillByHandle.h"
#include "fakes/MemorySettingsStore.h"
#include "platform/win32/Win32Platform.h"
#include "platform/win32/Win32WindowSystem.h"

namespace {

using Clock = std::chrono::steady_clock;

class CountingSink final : public dav::BlockedPopupSink {
 public:
  void PopUpWasBlocked() override { ++blocked; }
  void AddPopupToList(const dav::PopupRecord&) override { ++blocked; }
  int blocked = 0;
};

int BareEnumeration() {
  int count = 0;
  for (HWND w = FindWindowExW(nullptr, nullptr, L"MozillaWindowClass", nullptr); w != nullptr;
       w = FindWindowExW(nullptr, w, L"MozillaWindowClass", nullptr)) {
    ++count;
  }
  return count;
}

// Median time of one call, over `rounds` rounds of `perRound` calls.
double MedianMicroseconds(const std::function<void()>& call, int rounds, int perRound,
                          std::vector<double>& samples) {
  samples.clear();
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    for (int i = 0; i < perRound; ++i) call();
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    samples.push_back(spent.count() / perRound);
  }
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

struct Row {
  int windows;
  const char* kind;
  double enumerationUs;
  double passUs;
};

Row Measure(int windowCount, bool known) {
  const std::wstring caption = known ? L"Netscape 6 - bench" : L"Mozilla - bench";
  dav::testing::FixtureProcess fixture(
      {L"moz|caption=" + caption + L"|count=" + std::to_wstring(windowCount)},
      std::chrono::minutes(10));
  if (!fixture.Ready()) {
    std::fprintf(stderr, "the fixture did not start\n");
    std::exit(1);
  }
  dav::Win32WindowSystem windows;
  dav::testing::MemorySettingsStore settings;
  dav::Win32Clock clock;
  CountingSink sink;
  dav::cKillByHandle killer(dav::WatcherServices{
      windows, settings, clock, sink, [] { return false; },
      [](std::wstring_view) { return false; }, [] {}});
  killer.AcceleratedKilling(true);
  killer.ReInitObj(L"MozillaWindowClass", true);
  killer.RunningLoop();
  if (BareEnumeration() != windowCount ||
      killer.KnownWindows().size() != static_cast<std::size_t>(known ? windowCount : 0)) {
    std::fprintf(stderr, "unexpected windows: %d found, %zu known\n", BareEnumeration(),
                 killer.KnownWindows().size());
    std::exit(1);
  }

  const int perRound = std::max(2, 400 / windowCount);
  std::vector<double> enumerationRounds, passRounds, samples;
  // Interleaved, so that both see the same state of the machine.
  for (int block = 0; block < 15; ++block) {
    enumerationRounds.push_back(MedianMicroseconds([] { BareEnumeration(); }, 3, perRound, samples));
    passRounds.push_back(MedianMicroseconds([&] { killer.RunningLoop(); }, 3, perRound, samples));
  }
  if (sink.blocked != 0) {
    std::fprintf(stderr, "a pass closed a window\n");
    std::exit(1);
  }
  std::sort(enumerationRounds.begin(), enumerationRounds.end());
  std::sort(passRounds.begin(), passRounds.end());
  return Row{windowCount, known ? "steady pass" : "unknown pass",
             enumerationRounds[enumerationRounds.size() / 2], passRounds[passRounds.size() / 2]};
}

}  // namespace

int wmain() {
  std::vector<Row> rows;
  for (const int count : {1, 10, 100}) {
    rows.push_back(Measure(count, true));
    rows.push_back(Measure(count, false));
  }
  std::printf("%-8s %-13s %16s %12s %8s\n", "windows", "pass", "enumeration us", "pass us", "ratio");
  for (const Row& row : rows) {
    std::printf("%-8d %-13s %16.1f %12.1f %8.2f\n", row.windows, row.kind, row.enumerationUs,
                row.passUs, row.passUs / row.enumerationUs);
  }
  return 0;
}
