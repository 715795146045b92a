// Idle CPU of the running program: DavOdAveduze.exe with "Block NS 6 and Higher" on (so every
// 90 ms tick runs a watcher pass) and instant blocking on (its window-event hook installed), and
// no browser window open, against a bare program whose only
// work is a 90 ms timer (BareTimerProgram.cpp). Both run at the same time, over the same window of
// time, so the machine's other load touches both alike; each one's CPU time (user + kernel) is the
// sum of GetThreadTimes over its threads, before and after. A short settling time after start-up
// is left out. Wine takes these times from Linux, which counts in 10 ms steps: over 120 s of an
// idle program that is a dozen steps, so under Wine the benchmark also reads the Linux scheduler's
// own running time of each process (nanoseconds, /proc/PID/task/*/schedstat through drive Z:,
// the process found by its command name) and gives its ratio as well.
// Measured twice, beside a fresh bare program each time: with instant blocking (the hook) and with
// the tick alone ("InstantBlocking" 0).
//   idle_cpu_bench.exe [SECONDS]   (default 120 per measure)
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ProgramUnderTest.h"
#include "WaitUntil.h"

namespace {

using dav::testing::WaitUntil;

constexpr wchar_t kTitle[] = L"Tarnbeck Dav Od Aveduze";

std::wstring BareProgramPath() {
  std::wstring path = DAV_BARE_TIMER_PROGRAM;  // the build's path; a Unix path lies on drive Z:
  if (!path.empty() && path.front() == L'/') {
    for (auto& c : path) c = c == L'/' ? L'\\' : c;
    path = L"Z:" + path;
  }
  return path;
}

// CPU time (user + kernel) of every running thread of the process. GetProcessTimes is no use
// here: Wine 8 answers it, for another process, with the calling process's own times.
double CpuMilliseconds(DWORD processId) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  double total = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != processId) continue;
    const HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
    if (!thread) continue;
    FILETIME created{}, exited{}, kernel{}, user{};
    if (GetThreadTimes(thread, &created, &exited, &kernel, &user)) {
      total += (static_cast<double>((static_cast<ULONGLONG>(kernel.dwHighDateTime) << 32) | kernel.dwLowDateTime) +
                static_cast<double>((static_cast<ULONGLONG>(user.dwHighDateTime) << 32) | user.dwLowDateTime)) / 10000.0;
    }
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
  return total;
}

// Under Wine: the directories Z:\proc\PID whose "comm" is `command` (Linux keeps the first 15
// characters of the program's file name).
std::vector<std::wstring> LinuxProcessDirectories(const std::string& command) {
  std::vector<std::wstring> found;
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &entry);
  if (search == INVALID_HANDLE_VALUE) return found;
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || entry.cFileName[0] < L'0' ||
        entry.cFileName[0] > L'9') {
      continue;
    }
    const std::wstring directory = std::wstring(L"Z:\\proc\\") + entry.cFileName;
    std::ifstream comm((directory + L"\\comm").c_str());
    std::string name;
    if (std::getline(comm, name) && name == command.substr(0, 15)) found.push_back(directory);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return found;
}

// The Linux scheduler's running time of the one process with that command name, summed over its
// threads, in milliseconds; none when not under Wine or not exactly one such process.
std::optional<double> LinuxRunMilliseconds(const std::string& command) {
  const std::vector<std::wstring> processes = LinuxProcessDirectories(command);
  if (processes.size() != 1) return std::nullopt;
  WIN32_FIND_DATAW entry{};
  const std::wstring tasks = processes.front() + L"\\task\\";
  const HANDLE search = FindFirstFileW((tasks + L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  double total = 0;
  do {
    if (entry.cFileName[0] < L'0' || entry.cFileName[0] > L'9') continue;
    std::ifstream schedstat((tasks + entry.cFileName + L"\\schedstat").c_str());
    unsigned long long nanoseconds = 0;
    if (schedstat >> nanoseconds) total += static_cast<double>(nanoseconds) / 1e6;
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return total;
}

constexpr char kProgramCommand[] = "DavOdAveduze.exe";
constexpr char kBareCommand[] = "bare_timer_program.exe";

void PauseFor(std::chrono::milliseconds span) {
  const auto end = std::chrono::steady_clock::now() + span;
  WaitUntil([&] { return std::chrono::steady_clock::now() >= end; }, span + std::chrono::seconds(1));
}

int Fail(const char* reason) {
  std::fprintf(stderr, "idle_cpu_bench: %s\n", reason);
  return 1;
}

struct Measured {
  double programCpu = -1;
  double bareCpu = -1;
  std::optional<double> programRun;  // the Linux scheduler's count, under Wine
  std::optional<double> bareRun;
  double wallMs = 0;
  const char* failure = nullptr;
};

Measured MeasureBeside(bool instantBlocking, int seconds) {
  Measured measured;
  const auto Fail = [&](const char* reason) {
    measured.failure = reason;
    return measured;
  };
  dav::testing::RemoveProgramSettings();
  dav::testing::WriteProgramSetting(L"chkNetscapeNavigator", L"1");
  dav::testing::WriteProgramSetting(L"InstantBlocking", instantBlocking ? L"1" : L"0");
  dav::testing::ProgramUnderTest program;
  if (!program.Start() ||
      !WaitUntil([&] { return dav::testing::FindTopLevelWindow(kTitle, program.ProcessId()) != nullptr; },
                 std::chrono::seconds(60))) {
    dav::testing::RemoveProgramSettings();
    return Fail("the program did not start");
  }
  if (FindWindowExW(nullptr, nullptr, L"MozillaWindowClass", nullptr) != nullptr) {
    return Fail("a window of class MozillaWindowClass is open; the measure needs none");
  }

  std::wstring bareCommand = L"\"" + BareProgramPath() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION bare{};
  if (!CreateProcessW(nullptr, bareCommand.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &bare)) {
    return Fail("the bare timer program did not start");
  }
  HWND bareWindow = nullptr;
  const bool bareReady = WaitUntil([&] {
    return (bareWindow = dav::testing::FindTopLevelWindow(L"Bare timer program", bare.dwProcessId)) != nullptr;
  }, std::chrono::seconds(60));

  double programCpu = -1, bareCpu = -1;
  std::optional<double> programRun, bareRun;
  std::chrono::duration<double> wall{};
  if (bareReady) {
    PauseFor(std::chrono::seconds(3));  // settling after start-up, not measured
    const double programBefore = CpuMilliseconds(program.ProcessId());
    const double bareBefore = CpuMilliseconds(bare.dwProcessId);
    const std::optional<double> programRunBefore = LinuxRunMilliseconds(kProgramCommand);
    const std::optional<double> bareRunBefore = LinuxRunMilliseconds(kBareCommand);
    const auto start = std::chrono::steady_clock::now();
    PauseFor(std::chrono::seconds(seconds));
    programCpu = CpuMilliseconds(program.ProcessId()) - programBefore;
    bareCpu = CpuMilliseconds(bare.dwProcessId) - bareBefore;
    const std::optional<double> programRunAfter = LinuxRunMilliseconds(kProgramCommand);
    const std::optional<double> bareRunAfter = LinuxRunMilliseconds(kBareCommand);
    wall = std::chrono::steady_clock::now() - start;
    if (programRunBefore && programRunAfter && bareRunBefore && bareRunAfter) {
      programRun = *programRunAfter - *programRunBefore;
      bareRun = *bareRunAfter - *bareRunBefore;
    }
  }

  if (bareWindow) PostMessageW(bareWindow, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(bare.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(bare.hProcess, 0);
  CloseHandle(bare.hThread);
  CloseHandle(bare.hProcess);
  program.Kill();
  dav::testing::RemoveProgramSettings();
  if (!bareReady) return Fail("the bare timer program showed no window");

  measured.programCpu = programCpu;
  measured.bareCpu = bareCpu;
  measured.programRun = programRun;
  measured.bareRun = bareRun;
  measured.wallMs = wall.count() * 1000.0;
  return measured;
}

void Print(const char* name, const Measured& m) {
  std::printf("%-30s %12.1f %10.3f\n", name, m.programCpu, 100.0 * m.programCpu / m.wallMs);
  std::printf("%-30s %12.1f %10.3f\n", "  bare 90 ms timer program", m.bareCpu, 100.0 * m.bareCpu / m.wallMs);
  if (m.bareCpu > 0) {
    std::printf("  ratio program / bare: %.2f\n", m.programCpu / m.bareCpu);
  } else {
    std::printf("  ratio program / bare: undefined (the bare program used no measurable CPU time)\n");
  }
  if (m.programRun && m.bareRun && *m.bareRun > 0) {
    std::printf("  Linux scheduler: program %.1f ms, bare %.1f ms, ratio %.2f\n", *m.programRun, *m.bareRun,
                *m.programRun / *m.bareRun);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int seconds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 120;
  const Measured withHook = MeasureBeside(true, seconds);
  if (withHook.failure) return Fail(withHook.failure);
  const Measured tickOnly = MeasureBeside(false, seconds);
  if (tickOnly.failure) return Fail(tickOnly.failure);
  std::printf("Idle CPU over %d s per measure, no browser window open (CPU time = user + kernel)\n", seconds);
  std::printf("%-30s %12s %10s\n", "", "CPU ms", "% of wall");
  Print("DavOdAveduze, instant (hook)", withHook);
  Print("DavOdAveduze, tick only", tickOnly);
  return 0;
}
