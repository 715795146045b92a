// "/Quit": which command lines ask for it, and the request when no copy is running.
#include "app/QuitRequest.h"

#include <gtest/gtest.h>

#include <string>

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
}

TEST(QuitRequest, TheMessageIsTheSameInEveryAsking) {
  EXPECT_NE(QuitRequestMessage(), 0u);
  EXPECT_EQ(QuitRequestMessage(), RegisterWindowMessageW(L"Tarnbeck.DavOdAveduze.Quit"));
}

}  // namespace
}  // namespace dav
