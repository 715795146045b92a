/*
 * Tests BlockedSound, which plays the blocked-pop-up sound named by the stored sound index through
 * a recording output, and PopupAlerts, which runs that sound and the blocked flash together and
 * reads the show-alert-window setting. Unlike the form, which treats an unset index as the wave
 * file, playback with nothing stored is silent: only 1 beeps and only 2 plays the wave. The alert
 * window is wanted only when the setting is unset or "1", while the form shows any value but "0"
 * as checked.
 */
#include "engine/alerts/BlockedSound.h"

#include <gtest/gtest.h>

#include "engine/alerts/PopupAlerts.h"
#include "fakes/FakeClock.h"
#include "fakes/MemorySettingsStore.h"
#include "fakes/RecordingSoundOutput.h"

namespace dav {
namespace {

class BlockedSoundTest : public ::testing::Test {
 protected:
  // The settings get the data folder; the wave played comes from sSoundPath, not from this folder.
  BlockedSoundTest()
      : settings(store, L"C:\\DAVODA~1\\Files\\"),
        sound(settings, values, output, [](const std::wstring& path) { return L"short:" + path; }) {
    // The wave played is the short form of this path, shortened at play time.
    values.sSoundPath = L"C:\\Program Files\\Dav Od Aveduze\\Files\\Pop.Wav";
  }

  testing::MemorySettingsStore store;
  AppSettings settings;
  ProgramValues values;
  testing::RecordingSoundOutput output;
  BlockedSound sound;
};

TEST_F(BlockedSoundTest, FreshSettingsPlayNothing) {
  sound.PlayBlockedSound();
  EXPECT_TRUE(output.beeps.empty());
  EXPECT_TRUE(output.waves.empty());
}

TEST_F(BlockedSoundTest, ChoiceOneBeeps800HertzFor350Milliseconds) {
  store.Write(L"optSoundIndex", L"1");
  sound.PlayBlockedSound();
  sound.PlayBlockedSound();
  using Beep = testing::RecordingSoundOutput::BeepCall;
  // Each call plays again; nothing suppresses a repeat.
  EXPECT_EQ(output.beeps, (std::vector<Beep>{{800, 350}, {800, 350}}));
  EXPECT_TRUE(output.waves.empty());
}

TEST_F(BlockedSoundTest, ChoiceTwoPlaysTheShortFormOfTheSoundPath) {
  store.Write(L"OptSoundIndex", L"2");  // the dialog's spelling reaches the same value
  sound.PlayBlockedSound();
  EXPECT_EQ(output.waves,
            std::vector<std::wstring>{L"short:C:\\Program Files\\Dav Od Aveduze\\Files\\Pop.Wav"});
  EXPECT_TRUE(output.beeps.empty());
}

TEST_F(BlockedSoundTest, OtherValuesPlayNothing) {
  // Neither a fraction, a word nor an empty value counts as 1 or 2.
  for (const wchar_t* stored : {L"0", L"3", L"-1", L"1.5", L"two", L""}) {
    store.Write(L"optSoundIndex", stored);
    sound.PlayBlockedSound();
    EXPECT_TRUE(output.beeps.empty()) << stored;
    EXPECT_TRUE(output.waves.empty()) << stored;
  }
}

class PopupAlertsTest : public BlockedSoundTest {
 protected:
  // The base part, holding settings and sound, is built first and clock is declared before flash,
  // so every reference passed on is to a constructed object.
  PopupAlertsTest()
      : flash(clock, [this](std::wstring_view key) { pictures.emplace_back(key); }),
        alerts(settings, sound, flash) {}

  testing::FakeClock clock;
  std::vector<std::wstring> pictures;
  BlockedFlash flash;
  PopupAlerts alerts;
};

TEST_F(PopupAlertsTest, ABlockedPopUpSoundsAndStartsTheFlash) {
  store.Write(L"optSoundIndex", L"1");
  clock.ticks = 20'000;
  // One call both beeps and shows the blocked picture.
  alerts.PopUpWasBlocked();
  EXPECT_EQ(output.beeps.size(), 1u);
  EXPECT_EQ(pictures, std::vector<std::wstring>{L"BanCircle"});
  EXPECT_TRUE(flash.IsFlashing());
}

TEST_F(PopupAlertsTest, AFailingSoundStillStartsTheFlash) {
  store.Write(L"optSoundIndex", L"2");
  // Shortening the path throws, so playing the wave fails; PopUpWasBlocked must neither let that
  // escape nor skip the flash.
  BlockedSound failing(settings, values, output,
                       [](const std::wstring&) -> std::wstring { throw RuntimeError(5, L"failed"); });
  PopupAlerts withFailingSound(settings, failing, flash);
  withFailingSound.PopUpWasBlocked();
  EXPECT_TRUE(flash.IsFlashing());
}

TEST_F(PopupAlertsTest, TheAlertWindowIsWantedUnlessTheUserSwitchedItOff) {
  EXPECT_TRUE(alerts.ShowAlertWindowDuringFlash());
  store.Write(L"chkShowBlockedPopupForm", L"0");
  EXPECT_FALSE(alerts.ShowAlertWindowDuringFlash());
  store.Write(L"chkShowBlockedPopupForm", L"1");
  EXPECT_TRUE(alerts.ShowAlertWindowDuringFlash());
  store.Write(L"chkShowBlockedPopupForm", L"garbled");
  // Text other than "1" switches the window off, unlike the form's check box, which shows it
  // checked.
  EXPECT_FALSE(alerts.ShowAlertWindowDuringFlash());
}

}  // namespace
}  // namespace dav
