// "/Quit": which command lines ask for it, the request when no copy is running, and a copy
// older than the quit window.
#include "app/QuitRequest.h"

#include <gtest/gtest.h>

#include <string>

#include "wine/TestProcessStart.h"

namespace dav {
namespace {

TEST(QuitRequest, TheSwitchIsAWordOfItsOwnInAnyCase) {
  const struct {
    const wchar_t* commandLine;
    bool quits;
  } cases[] = {
      {L"/Quit", true},         {L"-quit", true},           {L"  /QUIT  ", true},
      {L"RunAtStartUp /Quit", true}, {L"", false},          {L"RunAtStartUp", false},
      {L"/Quitter", false},     {L"x/Quit", false},         {L"/", false},
      {L"/UnregServer", false}, {L"Quit", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsQuitSwitch(c.commandLine), c.quits) << c.commandLine;
}

// Names of this test's own, so that no running copy of the program is asked.
RunningCopyNames TestNames(const wchar_t* test) {
  return {std::wstring(L"QuitRequestTest.Window.") + test, std::wstring(L"Local\\QuitRequestTest.Marker.") + test};
}

TEST(QuitRequest, WithNoCopyRunningThereIsNothingToWaitFor) {
  EXPECT_TRUE(QuitRunningCopies(TestNames(L"None"), 5000));
}

TEST(QuitRequest, AMarkerHeldWithoutAWindowIsACopyStillRunning) {
  const RunningCopyNames names = TestNames(L"Held");
  HANDLE marker = CreateMutexW(nullptr, FALSE, names.marker.c_str());
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(IsMarkerHeld(names.marker));
  EXPECT_FALSE(QuitRunningCopies(names, 1500)) << "a copy that holds the marker has not ended";
  CloseHandle(marker);
  EXPECT_FALSE(IsMarkerHeld(names.marker));
  EXPECT_TRUE(QuitRunningCopies(names, 1500));
}

TEST(QuitRequest, TheProgramsNamesAreTheDocumentedOnes) {
  const RunningCopyNames names = ProgramRunningCopyNames();
  EXPECT_EQ(names.windowClass, L"Tarnbeck.DavOdAveduze.RunningCopy");
  EXPECT_EQ(names.marker, L"Local\\Tarnbeck.DavOdAveduze.Running");
  EXPECT_EQ(names.olderCopyCaption, L"Tarnbeck Dav Od Aveduze");
}

// An upgrade over a copy that is still running from before the quit window: it holds the same
// marker and takes the same request at its main window, found by caption.
TEST(QuitRequest, ACopyOlderThanTheQuitWindowIsAskedAtItsMainWindow) {
  const std::wstring name = L"QuitRequestTest.Older." + std::to_wstring(GetCurrentProcessId());
  const RunningCopyNames names{L"QuitRequestTest.Window.Older", L"Local\\" + name, name};
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, (L"Local\\" + name + L".ready").c_str());
  ASSERT_NE(ready, nullptr);
  testing::TestProcessStart start;
  start.commandLine = L"\"" + std::wstring(DAV_MARKER_PROBE) + L"\" older " + name;
  PROCESS_INFORMATION older{};
  ASSERT_TRUE(testing::StartTestProcess(start, older));
  ASSERT_EQ(WaitForSingleObject(ready, 60000), WAIT_OBJECT_0);
  EXPECT_TRUE(IsMarkerHeld(names.marker));

  EXPECT_TRUE(QuitRunningCopies(names, 20000));
  EXPECT_EQ(WaitForSingleObject(older.hProcess, 20000), WAIT_OBJECT_0);
  DWORD exitCode = 99;
  GetExitCodeProcess(older.hProcess, &exitCode);
  EXPECT_EQ(exitCode, 0u) << "ended by the request, not by its own time limit";
  if (WaitForSingleObject(older.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(older.hProcess, 1);
  CloseHandle(older.hThread);
  CloseHandle(older.hProcess);
  CloseHandle(ready);
}

TEST(QuitRequest, TheMessageIsTheSameInEveryAsking) {
  EXPECT_NE(QuitRequestMessage(), 0u);
  EXPECT_EQ(QuitRequestMessage(), RegisterWindowMessageW(L"Tarnbeck.DavOdAveduze.Quit"));
}

}  // namespace
}  // namespace dav
