// Under Wine, with the program itself running and registered:
//   1. a helper's Blocking read (typelib-marshaled call into the program) against a bare call to an
//      empty local server (IDispatch::GetTypeInfoCount), timed the same way, interleaved; ratio of
//      the medians;
//   2. a Blocking put from one helper with 50 more helpers connected, each in its own process:
//      time until the last of them has its BlockingStatusChanged, against 50 bare calls.
// Times with QueryPerformanceCounter.
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchIds.h"
#include "HelperClient.h"
#include "ProgramUnderTest.h"
#include "WaitUntil.h"

namespace {

using dav::testing::HelperClient;
using dav::testing::ProgramUnderTest;
using dav::testing::WaitUntil;

// The counter frequency is read once, on the first call, and reused for every conversion after
// that.
double Seconds(LONGLONG ticks) {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  return static_cast<double>(ticks) / static_cast<double>(frequency.QuadPart);
}

LONGLONG Now() {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}

// Takes a copy, so the caller's order is kept. For an even count it returns the upper middle
// sample, and it needs at least one sample.
double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// Microseconds per call, one sample per round of `perRound` calls.
double RoundMicroseconds(const std::function<void()>& call, int perRound) {
  const LONGLONG start = Now();
  for (int i = 0; i < perRound; ++i) call();
  // For example, 200 calls taking 0.01 s give 0.01 × 1e6 / 200 = 50 µs per call.
  return Seconds(Now() - start) * 1e6 / perRound;
}

// Writes the LocalServer32 path that lets CoCreateInstance launch the empty server. The path is
// quoted so that spaces survive, and the size counts the terminating null.
bool SetClassKey(const std::wstring& path) {
  const std::wstring key = std::wstring(L"Software\\Classes\\CLSID\\") + kEmptyServerClsidText + L"\\LocalServer32";
  const std::wstring value = L"\"" + path + L"\"";
  return RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), nullptr, REG_SZ, value.c_str(),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Maps a Unix path to Wine's Z: drive, so /opt/b/x.exe becomes Z:\opt\b\x.exe.
std::wstring WindowsPath(const wchar_t* unixPath) {
  std::wstring path = std::wstring(L"Z:") + unixPath;
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

}  // namespace

int wmain() {
  if (FAILED(OleInitialize(nullptr))) return 1;

  ProgramUnderTest registration;
  // The registration run has to finish within 30 s before the program is started in the normal
  // way.
  if (!registration.Start(L"/RegServer") || !registration.WaitForExit(30000)) return 1;
  ProgramUnderTest program;
  if (!program.Start() ||
      !WaitUntil([&] { return dav::testing::FindTopLevelWindow(L"Tarnbeck Dav Od Aveduze", program.ProcessId()) != nullptr; })) {
    std::puts("program did not start");
    return 1;
  }
  HelperClient helper;
  if (FAILED(helper.Connect())) return 1;

  if (!SetClassKey(WindowsPath(DAV_EMPTY_SERVER_EXE))) return 1;
  IDispatch* empty = nullptr;
  if (FAILED(CoCreateInstance(kEmptyServerClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&empty)))) {
    std::puts("empty server did not start");
    return 1;
  }

  // 1. Blocking get against the bare call.
  constexpr int kRounds = 21, kPerRound = 200;
  std::vector<double> blocking, bare;
  // The two kinds of call are interleaved round by round, so both see the same machine state. The
  // result is the median of 21 per-round averages of 200 calls each.
  for (int r = 0; r < kRounds; ++r) {
    blocking.push_back(RoundMicroseconds([&] {
      VARIANT_BOOL on = VARIANT_FALSE;
      // Results are ignored; only the time is measured.
      helper.Object()->get_Blocking(&on);
    }, kPerRound));
    bare.push_back(RoundMicroseconds([&] {
      UINT count = 0;
      empty->GetTypeInfoCount(&count);
    }, kPerRound));
  }
  const double blockingUs = Median(blocking), bareUs = Median(bare);
  std::printf("Blocking get: %.1f us; bare empty-server call: %.1f us; ratio %.2f\n", blockingUs, bareUs,
              blockingUs / bareUs);

  // 2. A broadcast to 50 helpers in their own processes.
  constexpr int kHelpers = 50;
  std::vector<PROCESS_INFORMATION> processes;
  std::vector<HANDLE> ready, events;
  for (int i = 0; i < kHelpers; ++i) {
    const std::wstring name = L"DavBenchHelper" + std::to_wstring(i);
    ready.push_back(CreateEventW(nullptr, TRUE, FALSE, (name + L".ready").c_str()));
    // A helper counts as received when its semaphore can be taken. Each take removes one count, so
    // a helper is counted once per broadcast.
    events.push_back(CreateSemaphoreW(nullptr, 0, 1000000, (name + L".blocking").c_str()));
    std::wstring commandLine = L"\"" + WindowsPath(DAV_TEST_HELPER_EXE) + L"\" listen " + name;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's writable buffer.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
      return 1;
    }
    processes.push_back(process);
  }
  if (!WaitUntil([&] {
        // With wait-all and a timeout of 0, this only polls; it succeeds only when all 50 ready
        // events are set.
        return WaitForMultipleObjects(kHelpers, ready.data(), TRUE, 0) == WAIT_OBJECT_0;
      }, std::chrono::seconds(120))) {
    std::puts("helpers did not connect");
    return 1;
  }

  constexpr int kBroadcasts = 15;
  std::vector<double> broadcast;
  bool on = false;
  for (int r = 0; r < kBroadcasts; ++r) {
    const LONGLONG start = Now();
    // The value alternates false, true, false… from one broadcast to the next.
    helper.SetBlocking(on);
    on = !on;
    int received = 0;
    WaitUntil([&] {
      while (received < kHelpers && WaitForSingleObject(events[received], 0) == WAIT_OBJECT_0) ++received;
      return received == kHelpers;
    }, std::chrono::seconds(60));
    broadcast.push_back(Seconds(Now() - start) * 1e3);
  }
  const double broadcastMs = Median(broadcast);
  // Converts the milliseconds to microseconds and divides by 50 bare calls. For example, a 5 ms
  // broadcast against 20 µs bare calls gives 5000 / (50 × 20) = 5.
  std::printf("Broadcast to %d helpers: last one has its event after %.2f ms (median of %d); "
              "ratio to %d bare calls %.2f\n",
              kHelpers, broadcastMs, kBroadcasts, kHelpers, broadcastMs * 1e3 / (kHelpers * bareUs));

  helper.QuitProgram();
  program.WaitForExit(30000);
  for (auto& process : processes) {
    WaitForSingleObject(process.hProcess, 30000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  // Opens the server's stop event by its shared name. After the object is released, setting the
  // event lets the server leave its loop and revoke its class.
  HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, kEmptyServerStopEvent);
  empty->Release();
  SetEvent(stop);
  // Removes the class key written by SetClassKey, so the empty server's registration does not
  // outlast the run.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(L"Software\\Classes\\CLSID\\") + kEmptyServerClsidText).c_str());
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, (std::wstring(L"Software\\Classes\\CLSID\\") + kEmptyServerClsidText).c_str());
  return 0;
}
