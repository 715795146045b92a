/*
 * Drives BlockedFlash with a fake millisecond tick counter and a callback that records each
 * picture key shown. StartBlockedFlash shows "BanCircle" at once and opens a 700 ms span in which
 * IsFlashing is true, inclusive of its last millisecond. FlashStep, called on each tick of the
 * blocking timer, switches the picture only once more than 200 ms have passed since the last
 * switch. The tests pin this timing to the millisecond across restarts, a wrap of the 32-bit
 * counter and counter values seen before any block.
 */
#include "engine/alerts/BlockedFlash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeClock.h"

namespace dav {
namespace {

class BlockedFlashTest : public ::testing::Test {
 protected:
  // Each key the flash shows is appended to `pictures`, so a test counts switches by its length.
  BlockedFlash MakeFlash() {
    return BlockedFlash(clock, [this](std::wstring_view key) { pictures.emplace_back(key); });
  }

  // One blocking-timer tick's share of the flash.
  bool Tick(BlockedFlash& flash) {
    // The time moves before the check, as a timer firing 90 ms after its last tick would; stepping
    // only while flashing ends the loop once the 700 ms are over.
    clock.Advance(90);
    if (!flash.IsFlashing()) return false;
    flash.FlashStep();
    return true;
  }

  testing::FakeClock clock;
  std::vector<std::wstring> pictures;
};

TEST_F(BlockedFlashTest, StartShowsTheBlockedPictureAndFlashesFor700Milliseconds) {
  clock.ticks = 50'000;
  auto flash = MakeFlash();
  flash.StartBlockedFlash();
  EXPECT_EQ(pictures, std::vector<std::wstring>{L"BanCircle"});
  clock.Advance(700);
  EXPECT_TRUE(flash.IsFlashing());
  clock.Advance(1);
  EXPECT_FALSE(flash.IsFlashing());
}

TEST_F(BlockedFlashTest, ANewBlockRestartsTheSevenHundredMilliseconds) {
  clock.ticks = 10'000;
  auto flash = MakeFlash();
  flash.StartBlockedFlash();
  clock.Advance(400);
  flash.StartBlockedFlash();
  clock.Advance(700);
  EXPECT_TRUE(flash.IsFlashing()) << "1100 ms after the first block, 700 after the second";
  clock.Advance(1);
  EXPECT_FALSE(flash.IsFlashing());
}

TEST_F(BlockedFlashTest, NinetyMillisecondTicksSwitchThePictureAboutEvery270Milliseconds) {
  clock.ticks = 100'000;
  auto flash = MakeFlash();
  flash.StartBlockedFlash();
  std::vector<std::uint32_t> switchTimes;
  std::size_t seen = pictures.size();
  const std::uint32_t start = clock.ticks;
  while (Tick(flash)) {
    if (pictures.size() != seen) {
      switchTimes.push_back(clock.ticks - start);
      seen = pictures.size();
    }
  }
  // Ticks fall at 90, 180, 270 and so on: 90 switches, 360 is 270 ms after it, 630 is 270 ms after
  // that, and 720 lies past 700, so the loop stops there.
  EXPECT_EQ(switchTimes, (std::vector<std::uint32_t>{90, 360, 630}));
  // The phase starts False, so the first switch shows the blocked picture again, then alternates.
  EXPECT_EQ(pictures, (std::vector<std::wstring>{L"BanCircle", L"BanCircle", L"ScopeOff", L"BanCircle"}));
}

TEST_F(BlockedFlashTest, PictureSwitchesAtMostEvery200Milliseconds) {
  clock.ticks = 5'000;
  auto flash = MakeFlash();
  flash.StartBlockedFlash();
  flash.FlashStep();
  const auto afterFirst = pictures.size();
  clock.Advance(200);
  flash.FlashStep();
  EXPECT_EQ(pictures.size(), afterFirst);
  clock.Advance(1);
  flash.FlashStep();
  EXPECT_EQ(pictures.size(), afterFirst + 1);
}

TEST_F(BlockedFlashTest, TheFlashRunsAcrossTheTickCountersWrap) {
  clock.ticks = 0xFFFFFF00u;  // 256 ms before the counter wraps
  auto flash = MakeFlash();
  flash.StartBlockedFlash();
  // 0xFFFFFF00 plus 600 reads 344, yet the elapsed time still counts as 600, within the 700.
  clock.Advance(600);  // now past zero
  EXPECT_LT(clock.ticks, 1000u);
  EXPECT_TRUE(flash.IsFlashing());
  flash.FlashStep();
  const auto afterWrapStep = pictures.size();
  // Now 750 ms have passed since the start.
  clock.Advance(150);
  EXPECT_FALSE(flash.IsFlashing());
  // The start showed one picture, so a longer list means the step after the wrap switched it.
  EXPECT_GT(afterWrapStep, 1u) << "the picture switched across the wrap";
}

TEST_F(BlockedFlashTest, NothingFlashesBeforeTheFirstBlockEvenRightAfterTheCounterStarts) {
  // Both readings are within 700 ms of a counter value of zero, so no flash here shows that a
  // flash never started stays off, whatever the elapsed time.
  clock.ticks = 300;  // the tick counter shortly after system start (or after a wrap)
  auto flash = MakeFlash();
  EXPECT_FALSE(flash.IsFlashing());
  clock.ticks = 0;
  EXPECT_FALSE(flash.IsFlashing());
}

TEST_F(BlockedFlashTest, AnEndedFlashDoesNotComeBackWhenTheCounterComesRound) {
  clock.ticks = 1'000'000;
  auto flash = MakeFlash();
  flash.StartBlockedFlash();
  // 800 ms is past the 700 ms span.
  clock.Advance(800);
  EXPECT_FALSE(flash.IsFlashing());
  clock.ticks = 1'000'000 + 100;  // 2^32 ms later the counter reads what it read 100 ms after the block
  // Once ended, the flash stays off even though the elapsed time would now read 100 ms.
  EXPECT_FALSE(flash.IsFlashing());
}

}  // namespace
}  // namespace dav
