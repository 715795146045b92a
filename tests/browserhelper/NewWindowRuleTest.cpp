// Which new browser window the helper stops: the browser's flags, the allow key, the program's
// blocking state, the two-click override and the protected list, in that order; no answer from the
// program lets the window through.
#include <gtest/gtest.h>

#include <vector>

#include "browserhelper/NewWindowRule.h"
#include "fakes/FakeKeyState.h"
#include "fakes/MemorySettingsStore.h"

namespace dav::hook {
namespace {

class ScriptedProgram final : public ProgramAnswers {
 public:
  std::optional<bool> Blocking() override {
    calls.push_back(L"Blocking");
    return blocking;
  }
  std::optional<bool> IsSiteProtected(const std::wstring& address) override {
    calls.push_back(L"IsSiteProtected " + address);
    return isProtected;
  }
  std::optional<bool> blocking = true;
  std::optional<bool> isProtected = false;
  std::vector<std::wstring> calls;
};

constexpr int kCtrl = 17;

struct Case {
  const char* name;
  std::uint32_t flags;
  bool keyHeld;
  std::optional<bool> blocking;
  std::optional<bool> isProtected;
  Verdict expected;
  std::size_t programCalls;
};

TEST(NewWindowRule, TableOfCases) {
  const Case cases[] = {
      {"unprotected pop-up", 0, false, true, false, Verdict::Stop, 2},
      {"user requested", kUserRequested, false, true, false, Verdict::UserRequested, 0},
      {"user allowed", kUserAllowed, false, true, false, Verdict::UserRequested, 0},
      {"other flags do not matter", 0x2 | 0x4 | 0x10000, false, true, false, Verdict::Stop, 2},
      {"allow key held", 0, true, true, false, Verdict::AllowKey, 0},
      {"blocking off", 0, false, false, false, Verdict::BlockingOff, 1},
      {"no program", 0, false, std::nullopt, false, Verdict::NoProgram, 1},
      {"protected", 0, false, true, true, Verdict::Protected, 2},
      {"protected list does not answer", 0, false, true, std::nullopt, Verdict::NoProgram, 2},
  };
  for (const Case& c : cases) {
    ScriptedProgram program;
    program.blocking = c.blocking;
    program.isProtected = c.isProtected;
    testing::FakeKeyState keys;
    if (c.keyHeld) keys.down.insert(kCtrl);
    TwoClickMemory memory;
    const NewWindowSettings settings{kCtrl, true};
    EXPECT_EQ(Decide({L"http://ads.example.com/pop.html", c.flags}, settings, keys, program, memory, 1000), c.expected)
        << c.name;
    EXPECT_EQ(program.calls.size(), c.programCalls) << c.name;
  }
}

TEST(NewWindowRule, AllowKeyZeroMeansNone) {
  ScriptedProgram program;
  testing::FakeKeyState keys;
  keys.down.insert(0);
  TwoClickMemory memory;
  EXPECT_EQ(Decide({L"http://x.example/", 0}, {0, true}, keys, program, memory, 0), Verdict::Stop);
}

TEST(NewWindowRule, ASecondAttemptOnTheSameAddressWithinFiveSecondsPasses) {
  ScriptedProgram program;
  testing::FakeKeyState keys;
  TwoClickMemory memory;
  const NewWindowSettings on{0, true};
  const NewWindowRequest offer{L"http://shop.example.com/offer", 0};
  EXPECT_EQ(Decide(offer, on, keys, program, memory, 10000), Verdict::Stop);
  EXPECT_EQ(Decide(offer, on, keys, program, memory, 10000 + kTwoClickWindowMs - 1), Verdict::SecondClick);
  // The pass is used up: a third attempt is stopped again.
  EXPECT_EQ(Decide(offer, on, keys, program, memory, 10000 + kTwoClickWindowMs), Verdict::Stop);
  // Too late: stopped again, and that stop starts a new window.
  EXPECT_EQ(Decide(offer, on, keys, program, memory, 30000), Verdict::Stop);
  // Another address in between takes the place of the first.
  EXPECT_EQ(Decide({L"http://other.example.com/", 0}, on, keys, program, memory, 30001), Verdict::Stop);
  EXPECT_EQ(Decide(offer, on, keys, program, memory, 30002), Verdict::Stop);
}

TEST(NewWindowRule, TheTwoClickWindowIsMeasuredAcrossTheTickCountersWrap) {
  ScriptedProgram program;
  testing::FakeKeyState keys;
  TwoClickMemory memory;
  const NewWindowRequest offer{L"http://shop.example.com/offer", 0};
  EXPECT_EQ(Decide(offer, {0, true}, keys, program, memory, 0xFFFFFF00u), Verdict::Stop);
  EXPECT_EQ(Decide(offer, {0, true}, keys, program, memory, 0x00000100u), Verdict::SecondClick);
}

TEST(NewWindowRule, WithTheOverrideOffEveryAttemptIsStopped) {
  ScriptedProgram program;
  testing::FakeKeyState keys;
  TwoClickMemory memory;
  const NewWindowRequest offer{L"http://shop.example.com/offer", 0};
  EXPECT_EQ(Decide(offer, {0, false}, keys, program, memory, 100), Verdict::Stop);
  EXPECT_EQ(Decide(offer, {0, false}, keys, program, memory, 200), Verdict::Stop);
}

TEST(NewWindowRule, AWindowWithoutAnAddressIsStoppedWithoutAskingTheProtectedListOrTheOverride) {
  ScriptedProgram program;
  testing::FakeKeyState keys;
  TwoClickMemory memory;
  EXPECT_EQ(Decide({L"", 0}, {0, true}, keys, program, memory, 100), Verdict::Stop);
  EXPECT_EQ(Decide({L"", 0}, {0, true}, keys, program, memory, 200), Verdict::Stop);
  EXPECT_EQ(program.calls, (std::vector<std::wstring>{L"Blocking", L"Blocking"}));
}

// As the main window's check box shows it: "TwoClickOverride" when stored at all, else
// "chkTwoClick"; a stored value that is not 0 or 1 counts as the default, on.
TEST(NewWindowSettings, TheOverrideIsReadFromTwoClickOverrideThenChkTwoClick) {
  struct Row {
    std::optional<std::wstring> twoClickOverride;
    std::optional<std::wstring> chkTwoClick;
    bool expected;
  };
  const Row rows[] = {
      {std::nullopt, std::nullopt, true}, {std::nullopt, L"0", false}, {std::nullopt, L"1", true},
      {L"0", L"1", false},                {L"1", L"0", true},          {L"x", L"0", true},
      {L"2", L"0", true},                 {L"-1", L"0", true},         {std::nullopt, L"7", true},
      {L"0", std::nullopt, false},
  };
  for (const Row& row : rows) {
    testing::MemorySettingsStore store;
    if (row.twoClickOverride) store.Write(L"TwoClickOverride", *row.twoClickOverride);
    if (row.chkTwoClick) store.Write(L"chkTwoClick", *row.chkTwoClick);
    EXPECT_EQ(ReadNewWindowSettings(store).twoClick, row.expected)
        << (row.twoClickOverride ? "set" : "absent") << " / " << (row.chkTwoClick ? "set" : "absent");
  }
}

TEST(NewWindowSettings, TheAllowKeyIsAVirtualKeyCodeAndZeroWhenAbsentOrBroken) {
  testing::MemorySettingsStore store;
  EXPECT_EQ(ReadNewWindowSettings(store).allowKey, 0);
  store.Write(L"lAllowHotKey", L"17");
  EXPECT_EQ(ReadNewWindowSettings(store).allowKey, 17);
  store.Write(L"lAllowHotKey", L"control");
  EXPECT_EQ(ReadNewWindowSettings(store).allowKey, 0);
}

}  // namespace
}  // namespace dav::hook
