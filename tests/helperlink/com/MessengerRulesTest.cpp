// The messenger's rules apart from COM: event texts, registration keys with their wrap, the keyed
// collection and its last-to-first broadcast, the unregister error text, the failures that drop a
// helper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helperlink/com/HelperMessages.h"
#include "helperlink/com/KeyedMembers.h"
#include "helperlink/com/RegistrationKeys.h"
#include "helperlink/com/UnreachableClient.h"

namespace dav {
namespace {

struct MessageCase {
  const wchar_t* text;
  std::optional<HelperEvent> event;
};

class EventForMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(EventForMessageTest, OnlyTheExactTextsRaiseTheirEvents) {
  EXPECT_EQ(EventForMessage(GetParam().text), GetParam().event);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EventForMessageTest,
    ::testing::Values(MessageCase{L"Terminating", HelperEvent::Terminating},
                      MessageCase{L"BlockingStatusChanged", HelperEvent::BlockingStatusChanged},
                      MessageCase{L"terminating", std::nullopt},
                      MessageCase{L"BLOCKINGSTATUSCHANGED", std::nullopt},
                      MessageCase{L"Terminating ", std::nullopt},
                      MessageCase{L"", std::nullopt}));

TEST(HelperEventIds, AreTheEventInterfacesDispatchIds) {
  EXPECT_EQ(static_cast<long>(HelperEvent::Terminating), 1);
  EXPECT_EQ(static_cast<long>(HelperEvent::BlockingStatusChanged), 3);
}

struct FailureCase {
  std::uint32_t result;
  bool unreachable;
};

class UnreachableClientTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(UnreachableClientTest, OnlyTheFailuresOfAHelperThatIsGoneDropIt) {
  EXPECT_EQ(IsUnreachableClient(static_cast<std::int32_t>(GetParam().result)), GetParam().unreachable)
      << std::hex << GetParam().result;
}

INSTANTIATE_TEST_SUITE_P(
    Results, UnreachableClientTest,
    ::testing::Values(FailureCase{0x80010108, true},   // disconnected
                      FailureCase{0x800706BA, true},   // server unavailable: the process ended
                      FailureCase{0x800706BE, true},   // call failed
                      FailureCase{0x800706BF, true},   // call failed, not executed
                      FailureCase{0x800706B5, true},   // unknown interface: Wine, for an ended process
                      FailureCase{0x80010002, true},   // call cancelled
                      FailureCase{0x8001011F, true},   // timeout: the program's own bound
                      FailureCase{0x80010007, true},   // server died
                      FailureCase{0x800401FD, true},   // object not connected
                      FailureCase{0x00000000, false},  // S_OK
                      FailureCase{0x80004005, false},  // E_FAIL: the helper's own error
                      FailureCase{0x80020003, false},  // DISP_E_MEMBERNOTFOUND
                      FailureCase{0x8007000E, false},  // E_OUTOFMEMORY
                      FailureCase{0x800A0005, false}));  // the program's own error number

TEST(HelperCallBound, ACallThatOutlivesItDropsTheHelper) {
  EXPECT_EQ(kHelperCallTimedOut, static_cast<std::int32_t>(0x8001011F));
  EXPECT_TRUE(IsUnreachableClient(kHelperCallTimedOut));
}

TEST(RegistrationKeysTest, StartAtK1AndCountUpWithoutPadding) {
  RegistrationKeys keys;
  EXPECT_EQ(keys.NextKey(), L"k1");
  EXPECT_EQ(keys.NextKey(), L"k2");
  for (int i = 3; i < 10; ++i) keys.NextKey();
  EXPECT_EQ(keys.NextKey(), L"k10");
}

TEST(RegistrationKeysTest, AfterK31501TheNextKeyIsK1Again) {
  RegistrationKeys keys;
  std::wstring last;
  for (int i = 0; i < 31501; ++i) last = keys.NextKey();
  EXPECT_EQ(last, L"k31501");
  EXPECT_EQ(keys.Counter(), 0);
  EXPECT_EQ(keys.NextKey(), L"k1");
}

TEST(KeyedMembersTest, AKeyInUseIsRefusedAndNothingIsAdded) {
  KeyedMembers<int> members;
  ASSERT_TRUE(members.Add(L"k1", 10));
  EXPECT_FALSE(members.Add(L"k1", 11));
  EXPECT_EQ(members.Count(), 1u);
  EXPECT_EQ(*members.Find(L"k1"), 10);
}

TEST(KeyedMembersTest, PositionsCountFromOneInInsertionOrder) {
  KeyedMembers<int> members;
  members.Add(L"k1", 10);
  members.Add(L"k2", 20);
  EXPECT_EQ(*members.At(1), 10);
  EXPECT_EQ(*members.At(2), 20);
  EXPECT_EQ(members.At(0), nullptr);
  EXPECT_EQ(members.At(3), nullptr);
  EXPECT_TRUE(members.RemoveKey(L"k1"));
  EXPECT_FALSE(members.RemoveKey(L"k1"));
  EXPECT_EQ(*members.At(1), 20);
}

TEST(KeyedMembersTest, BroadcastGoesFromTheLastMemberToTheFirst) {
  KeyedMembers<int> members;
  for (int i = 1; i <= 3; ++i) members.Add(L"k" + std::to_wstring(i), i);
  std::vector<int> reached;
  EXPECT_TRUE(members.ForEachFromLast([&](int member) {
    reached.push_back(member);
    return true;
  }));
  EXPECT_EQ(reached, (std::vector<int>{3, 2, 1}));
}

TEST(KeyedMembersTest, TheMemberBeingVisitedMayRemoveItself) {
  KeyedMembers<int> members;
  for (int i = 1; i <= 3; ++i) members.Add(L"k" + std::to_wstring(i), i);
  std::vector<int> reached;
  EXPECT_TRUE(members.ForEachFromLast([&](int member) {
    reached.push_back(member);
    if (member == 2) members.RemoveKey(L"k2");
    return true;
  }));
  EXPECT_EQ(reached, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(members.Count(), 2u);
}

TEST(KeyedMembersTest, RemovingTwoDuringOneVisitEndsTheBroadcastAtAVanishedPosition) {
  KeyedMembers<int> members;
  for (int i = 1; i <= 3; ++i) members.Add(L"k" + std::to_wstring(i), i);
  std::vector<int> reached;
  EXPECT_FALSE(members.ForEachFromLast([&](int member) {
    reached.push_back(member);
    if (member == 3) {
      members.RemoveKey(L"k3");
      members.RemoveKey(L"k1");
      members.RemoveKey(L"k2");
    }
    return true;
  }));
  EXPECT_EQ(reached, (std::vector<int>{3}));
}

TEST(KeyedMembersTest, AFailedSendEndsTheBroadcast) {
  KeyedMembers<int> members;
  for (int i = 1; i <= 3; ++i) members.Add(L"k" + std::to_wstring(i), i);
  std::vector<int> reached;
  EXPECT_FALSE(members.ForEachFromLast([&](int member) {
    reached.push_back(member);
    return member != 2;
  }));
  EXPECT_EQ(reached, (std::vector<int>{3, 2}));
}

TEST(KeyedMembersTest, ABroadcastWithNoMembersVisitsNothing) {
  KeyedMembers<int> members;
  int calls = 0;
  EXPECT_TRUE(members.ForEachFromLast([&](int) { return ++calls, true; }));
  EXPECT_EQ(calls, 0);
}

TEST(UnregisterErrorTextTest, NamesTheNumberAndTheDescription) {
  EXPECT_EQ(UnregisterErrorText(5, L"Invalid procedure call or argument"),
            L"error in unregister object 5 Invalid procedure call or argument");
}

}  // namespace
}  // namespace dav
