// The Windows half of the allow-key end-to-end test (AllowKeyEndToEnd.sh starts the program, then
// this probe). It opens Netscape-like windows with the browser window fixture and asks the script,
// on standard output, to press ("press-ctrl") and release ("release-ctrl") the Control key, which
// the script holds as a real X key. The last line is "PASS" or "FAIL: <reason>"; so is the exit
// code (0 or 1).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ProgramUnderTest.h"
#include "RunningProgramView.h"
#include "engine/fixtures/FixtureProcess.h"

namespace {

using dav::testing::FindTopLevelWindow;
using dav::testing::FixtureProcess;
using dav::testing::RunningProgramView;

constexpr wchar_t kTitle[] = L"Tarnbeck Dav Od Aveduze";
constexpr auto kDeadline = std::chrono::seconds(60);

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

int Fail(const char* reason) {
  std::printf("FAIL: %s\n", reason);
  std::fflush(stdout);
  return 1;
}

bool ControlDown() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

// The fixture's window is open and a whole tick of the program, with its watcher pass, has run
// since: the program knows the window.
bool TakenIn(FixtureProcess& fixture, const RunningProgramView& program) {
  return fixture.Ready() && program.RunOneTick();
}

int Run() {
  HWND mainWindow = nullptr;
  if (!dav::testing::WaitUntil([&] { return (mainWindow = FindTopLevelWindow(kTitle)) != nullptr; }, kDeadline)) {
    return Fail("the program's main window never appeared");
  }
  DWORD programId = 0;
  GetWindowThreadProcessId(mainWindow, &programId);
  const RunningProgramView program(mainWindow, programId);

  // A known browser first, so that the next window is a pop-up beyond the allowance.
  FixtureProcess browser({L"moz|caption=Netscape 6 - home|depth=3|bar=2|edit=http://home.example/"});
  if (!TakenIn(browser, program)) return Fail("the program never took in the first browser");

  Say("press-ctrl");
  if (!dav::testing::WaitUntil(ControlDown, kDeadline)) return Fail("Control never went down in Windows");
  FixtureProcess wanted({L"moz|caption=Netscape 6 - wanted|depth=3|bar=2|bottom|edit=http://wanted.example/"});
  const bool wantedTakenIn = TakenIn(wanted, program);
  const bool heldThroughout = ControlDown();
  Say("release-ctrl");
  if (!wantedTakenIn) return Fail("the program did not run a tick with the window opened while Control was held");
  if (!heldThroughout) return Fail("Windows lost the held Control key before the program looked at the window");
  if (!dav::testing::WaitUntil([] { return !ControlDown(); }, kDeadline)) return Fail("Control never went up");

  // The watcher still closes what opens now, and the window opened with the key held stays.
  FixtureProcess unwanted({L"moz|caption=Netscape 6 - unwanted|depth=3|bar=2|bottom|edit=http://unwanted.example/"});
  if (!unwanted.Ready() || !unwanted.WaitForClosedCount(1, kDeadline)) {
    return Fail("a pop-up opened after Control went up was not closed");
  }
  if (!program.RoundTrip()) return Fail("the program stopped answering");
  if (!wanted.Closed().empty() || !IsWindow(wanted.WindowAt(0))) {
    return Fail("the window opened while Control was held was closed");
  }
  if (!browser.Closed().empty()) return Fail("the first browser was closed");
  Say("PASS");
  return 0;
}

}  // namespace

int wmain() {
  // The fixture programs end with this probe, however it ends (the script's time limit ends it
  // from outside): they belong to a job that is closed with the probe's last handle.
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job == nullptr || !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
      !AssignProcessToJobObject(job, GetCurrentProcess())) {
    return Fail("could not tie the fixture programs to the probe");
  }
  return Run();
}
