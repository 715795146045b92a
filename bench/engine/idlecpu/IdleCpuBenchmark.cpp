// Idle CPU of the running program: DavOdAveduze.exe with "Block NS 6 and Higher" on (so every
// 90 ms tick runs a watcher pass) and no browser window open, once with instant blocking on (its
// window-event hook installed) and once with the tick alone ("InstantBlocking" 0). Beside it run
// two bare programs (BareTimerProgram.cpp): one whose only work is a 90 ms timer, and one whose
// timer also searches the top-level windows for the browser's class, the least a watcher pass on
// every tick does. All run at the same time, over the same window of time, so the machine's other
// load touches them alike; each one's CPU time (user + kernel) is the sum of GetThreadTimes over
// its threads, before and after. A short settling time after start-up is left out. Wine takes
// these times from Linux, which counts in 10 ms steps: over 120 s of an idle program that is a
// few dozen steps, so under Wine the benchmark also reads the Linux scheduler's own running time
// of each process (nanoseconds, /proc/PID/task/*/schedstat through drive Z:, the process found by
// its command name) and gives its ratios as well. Idle figures this small vary from one measure
// to the next, so several rounds can be asked for; the summary then gives the ratio of the totals.
//   idle_cpu_bench.exe [SECONDS] [ROUNDS]   (default 120 s per measure, one round)
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProgramUnderTest.h"
#include "WaitUntil.h"

namespace {

using dav::testing::WaitUntil;

constexpr wchar_t kTitle[] = L"Tarnbeck Dav Od Aveduze";

std::wstring WindowsPath(std::wstring path) {
  if (!path.empty() && path.front() == L'/') {  // the build's path; a Unix path lies on drive Z:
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

// A bare program measured beside the program.
struct Baseline {
  const char* label;
  const wchar_t* path;
  const wchar_t* title;
  const char* command;  // its Linux command name
};

const Baseline kBaselines[] = {
    {"bare 90 ms timer", DAV_BARE_TIMER_PROGRAM, L"Bare timer program", "bare_timer_program.exe"},
    {"bare timer + class search", DAV_BARE_SEARCH_PROGRAM, L"Bare timer program with a class search",
     "bare_search_program.exe"},
};
constexpr std::size_t kBaselineCount = std::size(kBaselines);

void PauseFor(std::chrono::milliseconds span) {
  const auto end = std::chrono::steady_clock::now() + span;
  WaitUntil([&] { return std::chrono::steady_clock::now() >= end; }, span + std::chrono::seconds(1));
}

int Fail(const char* reason) {
  std::fprintf(stderr, "idle_cpu_bench: %s\n", reason);
  return 1;
}

// One process's CPU over the measure: Wine's count, and the Linux scheduler's where it has one.
struct Cpu {
  double wine = -1;
  std::optional<double> scheduler;
};

struct Measured {
  Cpu program;
  Cpu baselines[kBaselineCount];
  double wallMs = 0;
  const char* failure = nullptr;
};

class RunningBaseline {
 public:
  explicit RunningBaseline(const Baseline& baseline) {
    std::wstring commandLine = L"\"" + WindowsPath(baseline.path) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process_)) {
      process_ = {};
      return;
    }
    WaitUntil([&] {
      return (window_ = dav::testing::FindTopLevelWindow(baseline.title, process_.dwProcessId)) != nullptr;
    }, std::chrono::seconds(60));
  }
  ~RunningBaseline() {
    if (process_.hProcess == nullptr) return;
    if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 0);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  RunningBaseline(const RunningBaseline&) = delete;
  RunningBaseline& operator=(const RunningBaseline&) = delete;

  bool Ready() const { return window_ != nullptr; }
  DWORD ProcessId() const { return process_.dwProcessId; }

 private:
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

struct Reading {
  double wine;
  std::optional<double> scheduler;
};

Reading Read(DWORD processId, const char* command) {
  return {CpuMilliseconds(processId), LinuxRunMilliseconds(command)};
}

Cpu Difference(const Reading& before, const Reading& after) {
  Cpu cpu;
  cpu.wine = after.wine - before.wine;
  if (before.scheduler && after.scheduler) cpu.scheduler = *after.scheduler - *before.scheduler;
  return cpu;
}

Measured MeasureBeside(bool instantBlocking, int seconds) {
  Measured measured;
  const auto Fail = [&](const char* reason) {
    measured.failure = reason;
    return measured;
  };
  dav::testing::RemoveProgramSettings();
  dav::testing::WriteProgramSetting(L"chkNetscapeNavigator", L"1");
  dav::testing::WriteProgramSetting(L"InstantBlocking", instantBlocking ? L"1" : L"0");
  struct SettingsRemoved {
    ~SettingsRemoved() { dav::testing::RemoveProgramSettings(); }
  } settingsRemoved;
  dav::testing::ProgramUnderTest program;
  if (!program.Start() ||
      !WaitUntil([&] { return dav::testing::FindTopLevelWindow(kTitle, program.ProcessId()) != nullptr; },
                 std::chrono::seconds(60))) {
    return Fail("the program did not start");
  }
  struct Killed {
    dav::testing::ProgramUnderTest& program;
    ~Killed() { program.Kill(); }
  } killed{program};
  if (FindWindowExW(nullptr, nullptr, L"MozillaWindowClass", nullptr) != nullptr) {
    return Fail("a window of class MozillaWindowClass is open; the measure needs none");
  }

  std::vector<std::unique_ptr<RunningBaseline>> baselines;
  for (const Baseline& baseline : kBaselines) {
    baselines.push_back(std::make_unique<RunningBaseline>(baseline));
    if (!baselines.back()->Ready()) return Fail("a bare timer program did not start");
  }

  PauseFor(std::chrono::seconds(3));  // settling after start-up, not measured
  const Reading programBefore = Read(program.ProcessId(), kProgramCommand);
  Reading baselinesBefore[kBaselineCount];
  for (std::size_t i = 0; i < kBaselineCount; ++i) {
    baselinesBefore[i] = Read(baselines[i]->ProcessId(), kBaselines[i].command);
  }
  const auto start = std::chrono::steady_clock::now();
  PauseFor(std::chrono::seconds(seconds));
  measured.program = Difference(programBefore, Read(program.ProcessId(), kProgramCommand));
  for (std::size_t i = 0; i < kBaselineCount; ++i) {
    measured.baselines[i] = Difference(baselinesBefore[i], Read(baselines[i]->ProcessId(), kBaselines[i].command));
  }
  measured.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return measured;
}

void PrintRatio(double program, double bare) {
  if (bare > 0) {
    std::printf(" %6.2f", program / bare);
  } else {
    std::printf(" %6s", "-");
  }
}

// One mode's rounds: each process's CPU, and the program's against each bare program.
void Print(const char* mode, const std::vector<Measured>& rounds) {
  std::printf("\n%s\n", mode);
  std::printf("%-6s %-27s %10s %10s", "round", "", "CPU ms", "Linux ms");
  std::printf("   program / this (Wine, Linux)\n");
  for (std::size_t r = 0; r < rounds.size(); ++r) {
    const Measured& m = rounds[r];
    std::printf("%-6zu %-27s %10.1f %10.1f\n", r + 1, "DavOdAveduze", m.program.wine,
                m.program.scheduler.value_or(-1));
    for (std::size_t i = 0; i < kBaselineCount; ++i) {
      const Cpu& bare = m.baselines[i];
      std::printf("%-6s %-27s %10.1f %10.1f   ", "", kBaselines[i].label, bare.wine, bare.scheduler.value_or(-1));
      PrintRatio(m.program.wine, bare.wine);
      if (m.program.scheduler && bare.scheduler) PrintRatio(*m.program.scheduler, *bare.scheduler);
      std::printf("\n");
    }
  }
  if (rounds.size() < 2) return;
  // Over all rounds: the ratio of the totals.
  Cpu program{0, 0.0};
  Cpu total[kBaselineCount];
  for (auto& t : total) t = {0, 0.0};
  const auto Add = [](Cpu& sum, const Cpu& one) {
    sum.wine += one.wine;
    sum.scheduler =
        sum.scheduler && one.scheduler ? std::optional<double>(*sum.scheduler + *one.scheduler) : std::nullopt;
  };
  for (const Measured& m : rounds) {
    Add(program, m.program);
    for (std::size_t i = 0; i < kBaselineCount; ++i) Add(total[i], m.baselines[i]);
  }
  for (std::size_t i = 0; i < kBaselineCount; ++i) {
    std::printf("%-6s %-27s %10s %10s   ", "all", kBaselines[i].label, "", "");
    PrintRatio(program.wine, total[i].wine);
    if (program.scheduler && total[i].scheduler) PrintRatio(*program.scheduler, *total[i].scheduler);
    std::printf("\n");
  }
}

}  // namespace

// idle_cpu_bench.exe [SECONDS] [ROUNDS]: each round measures instant blocking, then the tick alone.
int wmain(int argc, wchar_t** argv) {
  const int seconds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 120;
  const int roundCount = argc > 2 ? std::max(1, _wtoi(argv[2])) : 1;
  std::vector<Measured> instant, tickOnly;
  for (int round = 0; round < roundCount; ++round) {
    instant.push_back(MeasureBeside(true, seconds));
    if (instant.back().failure) return Fail(instant.back().failure);
    tickOnly.push_back(MeasureBeside(false, seconds));
    if (tickOnly.back().failure) return Fail(tickOnly.back().failure);
  }
  std::printf("Idle CPU over %d s per measure, no browser window open (CPU time = user + kernel; Wine's\n"
              "count in 10 ms steps, and the Linux scheduler's), each program beside bare timer programs\n",
              seconds);
  Print("DavOdAveduze, instant (hook)", instant);
  Print("DavOdAveduze, tick only", tickOnly);
  return 0;
}
