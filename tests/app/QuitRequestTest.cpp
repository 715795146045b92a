// "/Quit": which command lines ask for it, and the request when no copy is running.
#include "app/QuitRequest.h"

#include <gtest/gtest.h>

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

TEST(QuitRequest, WithNoCopyRunningThereIsNothingToWaitFor) {
  EXPECT_TRUE(QuitRunningCopies(L"No window has this caption 7f3e", 5000));
}

TEST(QuitRequest, TheMessageIsTheSameInEveryAsking) {
  EXPECT_NE(QuitRequestMessage(), 0u);
  EXPECT_EQ(QuitRequestMessage(), RegisterWindowMessageW(L"Tarnbeck.DavOdAveduze.Quit"));
}

}  // namespace
}  // namespace dav
