/*
 * Checks a key tracker that keeps its own record of held keys from down and up reports, and asks
 * the system, through the function passed to IsKeyDown, only about keys it records as held. The
 * fixture's Press and Release move the tracker and a set playing the system's part together, and a
 * counter shows how often the system was asked. Each test reads how many questions a sequence of
 * reports and looks costs, and what each look answers.
 */
#include "platform/KeyboardTracker.h"

#include <gtest/gtest.h>

#include <set>

namespace dav {
namespace {

// What the system says, and how often it was asked.
std::set<int> gSystemHeld;
int gSystemLooks = 0;
bool SystemLook(int virtualKey) {
  ++gSystemLooks;
  return gSystemHeld.count(virtualKey) != 0;
}

class KeyboardTrackerTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so resetting the globals here keeps one test's held
  // keys and question count out of the next.
  KeyboardTrackerTest() {
    gSystemHeld.clear();
    gSystemLooks = 0;
  }
  bool Look(int key) { return tracker.IsKeyDown(key, &SystemLook); }
  void Press(int key, bool right = false) {
    tracker.KeyDown(key, right);
    gSystemHeld.insert(key);
  }
  void Release(int key, bool right = false) {
    tracker.KeyUp(key, right);
    gSystemHeld.erase(key);
  }

  KeyboardTracker tracker;
};

constexpr int kControl = 17;
constexpr int kShift = 16;
constexpr int kF12 = 123;

TEST_F(KeyboardTrackerTest, AKeyThatIsNotHeldCostsNoQuestionToTheSystem) {
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(Look(kControl));
  EXPECT_EQ(gSystemLooks, 0);
  Press(kControl);
  EXPECT_TRUE(Look(kControl));
  EXPECT_TRUE(Look(kControl));
  Release(kControl);
  EXPECT_FALSE(Look(kControl));
  EXPECT_EQ(gSystemLooks, 2) << "asked only while held";
}

// The press and the release both land before the first look, so that look still reports the key
// once and the second finds it up; neither look asks the system.
TEST_F(KeyboardTrackerTest, APressBetweenTwoLooksCountsOnce) {
  Press(kF12);
  Release(kF12);
  EXPECT_TRUE(Look(kF12));
  EXPECT_FALSE(Look(kF12));
  EXPECT_EQ(gSystemLooks, 0);
}

TEST_F(KeyboardTrackerTest, AKeyUpThatWasNeverReportedIsNoticedAtTheNextLook) {
  Press(kControl);
  EXPECT_TRUE(Look(kControl));
  gSystemHeld.clear();  // let go where the reports did not reach
  // The tracker still records Control as held, so it asks; the system says no and the record is
  // dropped, which is why the next look costs no question.
  EXPECT_FALSE(Look(kControl));
  const int looks = gSystemLooks;
  EXPECT_FALSE(Look(kControl));
  EXPECT_EQ(gSystemLooks, looks) << "not held any more: no further question";
}

TEST_F(KeyboardTrackerTest, BothKeysOfAPairCountAsTheirCommonCode) {
  struct Case {
    int downCode;
    bool downRight;
    int lookedAt;
  };
  // 160-165: left and right Shift, Control, Alt.
  for (const Case& c : {Case{kControl, false, kControl}, Case{kControl, true, kControl}, Case{162, false, kControl},
                        Case{163, false, kControl}, Case{161, false, kShift}, Case{kShift, true, kShift}}) {
    KeyboardTracker fresh;
    fresh.KeyDown(c.downCode, c.downRight);
    // The tracker asks the system about the common code while it records the key held, so only
    // that code is put in the set.
    gSystemHeld = {c.lookedAt};
    EXPECT_TRUE(fresh.IsKeyDown(c.lookedAt, &SystemLook)) << c.downCode << " right " << c.downRight;
  }
  // One hand lets go, the other still holds.
  Press(kControl, false);
  // KeyDown is called directly because the set already holds Control from Press; the tracker
  // records the right key apart from the left one.
  tracker.KeyDown(kControl, true);
  tracker.KeyUp(kControl, false);
  EXPECT_TRUE(Look(kControl));
  tracker.KeyUp(kControl, true);
  gSystemHeld.clear();
  EXPECT_FALSE(Look(kControl));
}

TEST_F(KeyboardTrackerTest, CodesOutsideTheKeyboardAreNeverDown) {
  // 0, negative codes and 256 upward fall outside the tracked codes, so a KeyDown with them
  // records nothing.
  for (const int code : {0, -1, 256, 1000}) {
    tracker.KeyDown(code, false);
    EXPECT_FALSE(Look(code)) << code;
  }
}

TEST_F(KeyboardTrackerTest, AKeyHeldBeforeTheReportsBeganCountsWhileTheSystemSaysSo) {
  gSystemHeld = {kShift};
  // Seed marks Shift as held without a down report, so each look asks the system and follows its
  // answer both ways.
  tracker.Seed(kShift);
  EXPECT_TRUE(Look(kShift));
  gSystemHeld.clear();
  EXPECT_FALSE(Look(kShift));
}

}  // namespace
}  // namespace dav
