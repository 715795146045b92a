// Who may call which member of cPopUpIface: the rights table, the rights of a caller by its
// integrity level, and the judge of the current caller with the program's own work nested inside a
// helper's call and a helper's call nested inside the program's own work.
#include "helperlink/com/CallerRights.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "MemoryIncomingCalls.h"

namespace dav {
namespace {

using enum PopUpIfaceMember;
using testing::IncomingCall;
using testing::MemoryIncomingCalls;

// Every member that changes the program's state or raises or ends the program.
const std::set<PopUpIfaceMember> kFullRightsOnly = {BlockingPut, PlaySoundsPut, AddToProtectedSites,
                                                     QuitProgram, ShowInterface, SendMessage};

TEST(CallerRights, TheTableHasOneRowPerMemberAndClosesExactlyTheMembersThatChangeOrRaiseTheProgram) {
  std::set<PopUpIfaceMember> seen;
  std::set<PopUpIfaceMember> closed;
  for (const MemberRule& rule : PopUpIfaceRules()) {
    EXPECT_TRUE(seen.insert(rule.member).second) << "a member has two rows: " << static_cast<int>(rule.member);
    if (rule.access == MemberAccess::FullRights) closed.insert(rule.member);
    EXPECT_EQ(AccessOf(rule.member), rule.access);
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(IsSiteProtected) + 1) << "every member of the enumeration";
  EXPECT_EQ(closed, kFullRightsOnly);
}

TEST(CallerRights, MediumIntegrityAndAboveHaveFullRightsLowerOrUnreadableLevelsLimited) {
  struct Case {
    bool programItself;
    std::optional<std::uint32_t> integrity;
    CallerRights expected;
  };
  const Case cases[] = {
      {true, std::nullopt, CallerRights::Full},
      {false, kSystemIntegrity, CallerRights::Full},
      {false, kHighIntegrity, CallerRights::Full},
      {false, kMediumIntegrity + 0x100, CallerRights::Full},  // medium plus (UI access programs)
      {false, kMediumIntegrity, CallerRights::Full},
      {false, kMediumIntegrity - 1, CallerRights::Limited},
      {false, kLowIntegrity, CallerRights::Limited},
      {false, kUntrustedIntegrity, CallerRights::Limited},
      {false, std::nullopt, CallerRights::Limited},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RightsOfCaller(c.programItself, c.integrity), c.expected)
        << "program " << c.programItself << ", level " << (c.integrity ? static_cast<long>(*c.integrity) : -1L);
  }
}

TEST(CallerRights, TheJudgeAppliesTheTableToTheCurrentCallerAndReadsNoTokenForAnOpenMember) {
  MemoryIncomingCalls calls;
  CallerJudge judge(calls);
  struct Case {
    std::optional<std::uint32_t> integrity;
    bool fullRights;
  };
  for (const Case& c : {Case{kLowIntegrity, false}, Case{std::nullopt, false}, Case{kMediumIntegrity, true},
                        Case{kHighIntegrity, true}}) {
    IncomingCall call(calls, c.integrity);
    for (const MemberRule& rule : PopUpIfaceRules()) {
      const int readsBefore = calls.integrityReads;
      const bool expected = rule.access == MemberAccess::Open || c.fullRights;
      EXPECT_EQ(judge.MayCall(rule.member), expected)
          << "member " << static_cast<int>(rule.member) << ", full rights " << c.fullRights;
      if (rule.access == MemberAccess::Open) {
        EXPECT_EQ(calls.integrityReads, readsBefore);
      }
    }
  }
  // No call from elsewhere: the program calls itself.
  for (const MemberRule& rule : PopUpIfaceRules()) EXPECT_TRUE(judge.MayCall(rule.member));
}

TEST(CallerRights, TheProgramsOwnWorkInsideAHelpersCallIsTheProgramsButACallArrivingMeanwhileIsJudged) {
  MemoryIncomingCalls calls;
  CallerJudge judge(calls);
  IncomingCall lowHelper(calls, kLowIntegrity);  // a low helper's call that processes messages
  EXPECT_EQ(judge.CurrentRights(), CallerRights::Limited);
  {
    // The user switches blocking from the tray meanwhile: the program broadcasts.
    const auto work = judge.ProgramsOwnWork();
    EXPECT_EQ(judge.CurrentRights(), CallerRights::Full);
    EXPECT_TRUE(judge.MayCall(SendMessage));
    {
      // The broadcast waits for a helper, and another low helper's call arrives.
      IncomingCall another(calls, kLowIntegrity);
      EXPECT_EQ(judge.CurrentRights(), CallerRights::Limited);
      EXPECT_FALSE(judge.MayCall(QuitProgram));
      {
        // That call too processes messages, and the program works again inside it.
        const auto inner = judge.ProgramsOwnWork();
        EXPECT_TRUE(judge.MayCall(SendMessage));
      }
      EXPECT_FALSE(judge.MayCall(SendMessage));
    }
    EXPECT_EQ(judge.CurrentRights(), CallerRights::Full);
  }
  EXPECT_EQ(judge.CurrentRights(), CallerRights::Limited) << "the helper's call again, once the work is done";
}

TEST(CallerRights, OwnWorkOutsideEveryCallLeavesAHelpersCallMeanwhileToItsCaller) {
  MemoryIncomingCalls calls;
  CallerJudge judge(calls);
  const auto work = judge.ProgramsOwnWork();
  EXPECT_EQ(judge.CurrentRights(), CallerRights::Full);
  IncomingCall lowHelper(calls, kLowIntegrity);
  EXPECT_EQ(judge.CurrentRights(), CallerRights::Limited);
  EXPECT_FALSE(judge.MayCall(BlockingPut));
  EXPECT_TRUE(judge.MayCall(BlockingGet));
}

}  // namespace
}  // namespace dav
