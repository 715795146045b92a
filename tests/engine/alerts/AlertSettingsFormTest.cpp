/*
 * Tests the alert settings form against an in-memory settings store: the stored sound choice, the
 * controls each choice enables, the show-alert-window check box and the chosen sound file. The
 * fixture hands the form a shortening function that only prefixes "short:" and an existence check
 * backed by the `existing` set, so each test decides which files exist and can read back exactly
 * what was stored.
 */
#include "engine/alerts/AlertSettingsForm.h"

#include <gtest/gtest.h>

#include <set>

#include "fakes/MemorySettingsStore.h"

namespace dav {
namespace {

class AlertSettingsFormTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so store, settings, values and existing are all
  // constructed before the form receives references to them.
  AlertSettingsFormTest()
      : settings(store),
        form(settings, values, [](const std::wstring& path) { return L"short:" + path; },
             [this](const std::wstring& path) { return existing.count(path) > 0; }) {
    // The fallback expected in the last test is this folder followed by Pop.Wav, not the sound
    // path set on the next line.
    values.sInfoPath = L"C:\\DAVODA~1\\Files\\";
    values.sSoundPath = L"C:\\DAVODA~1\\Files\\Pop.Wav";
  }

  testing::MemorySettingsStore store;
  AppSettings settings;
  ProgramValues values;
  std::set<std::wstring> existing;
  AlertSettingsForm form;
};

TEST_F(AlertSettingsFormTest, TheFirstOpeningChoosesAndStoresTheWaveFile) {
  const SoundChoice choice = form.StoredSoundChoice();
  EXPECT_EQ(choice, SoundChoice::WaveFile);
  EXPECT_EQ(store.Count(), 0u) << "reading stores nothing";
  form.OptSoundClicked(choice);
  // The form writes the capitalised key, while other tests write "optSoundIndex" and the form
  // reads it back, so both spellings reach one value.
  EXPECT_EQ(store.Read(L"OptSoundIndex").value_or(L"<missing>"), L"2");
  // Playback reads the other spelling of the same key.
  EXPECT_EQ(settings.Number(setting::OptSoundIndexForAlert), 2);
  // With nothing stored the box shows checked (1), and loading writes nothing back.
  EXPECT_EQ(form.LoadShowAlertWindow(), 1);
  EXPECT_EQ(store.Count(), 1u) << "the check box keeps its designed state: nothing more stored";
}

TEST_F(AlertSettingsFormTest, AStoredChoiceIsTakenAndAnythingElseCountsAsTheWaveFile) {
  const struct {
    const wchar_t* stored;
    SoundChoice choice;
  } cases[] = {{L"0", SoundChoice::None}, {L"1", SoundChoice::Beep}, {L"2", SoundChoice::WaveFile},
               {L"3", SoundChoice::WaveFile}, {L"-1", SoundChoice::WaveFile}, {L"loud", SoundChoice::WaveFile}};
  for (const auto& c : cases) {
    store.Write(L"optSoundIndex", c.stored);
    EXPECT_EQ(form.StoredSoundChoice(), c.choice) << c.stored;
  }
}

TEST_F(AlertSettingsFormTest, EachChoiceEnablesItsControls) {
  const struct {
    SoundChoice choice;
    SoundControlStates states;  // test sound, browse, path label
  } cases[] = {{SoundChoice::None, {false, false, false}},
               {SoundChoice::Beep, {true, false, false}},
               {SoundChoice::WaveFile, {true, true, true}}};
  for (const auto& c : cases) {
    // Each click also stores the choice as a number; None, Beep and WaveFile store 0, 1 and 2,
    // which matches the mapping in the previous test.
    EXPECT_EQ(form.OptSoundClicked(c.choice), c.states) << static_cast<int>(c.choice);
    EXPECT_EQ(settings.Whole(setting::OptSoundIndex), static_cast<int>(c.choice));
  }
}

TEST_F(AlertSettingsFormTest, TheCheckBoxLoadsItsStateAndStoresClicks) {
  const struct {
    const wchar_t* stored;
    int shown;
    const wchar_t* storedAfter;
  } cases[] = {{L"0", 0, L"0"}, {L"1", 1, L"1"}, {L"7", 1, L"7"}, {L"x", 1, L"x"}};
  for (const auto& c : cases) {
    store.Write(L"chkShowBlockedPopupForm", c.stored);
    EXPECT_EQ(form.LoadShowAlertWindow(), c.shown) << c.stored;
    EXPECT_EQ(store.Read(L"chkShowBlockedPopupForm").value_or(L""), c.storedAfter) << c.stored;
  }
  form.ShowAlertWindowClicked(0);
  EXPECT_EQ(store.Read(L"chkShowBlockedPopupForm").value_or(L""), L"0");
  form.ShowAlertWindowClicked(1);
  EXPECT_EQ(store.Read(L"chkShowBlockedPopupForm").value_or(L""), L"1");
}

TEST_F(AlertSettingsFormTest, AnExistingFileBecomesTheSoundInItsShortForm) {
  existing.insert(L"D:\\Sounds\\Ding Dong.wav");
  // The chosen path goes through the shortening function, and that short form both replaces
  // sSoundPath and is stored.
  EXPECT_EQ(form.SoundFileChosen(L"D:\\Sounds\\Ding Dong.wav"), L"short:D:\\Sounds\\Ding Dong.wav");
  EXPECT_EQ(values.sSoundPath, L"short:D:\\Sounds\\Ding Dong.wav");
  EXPECT_EQ(store.Read(L"sSoundPath").value_or(L""), L"short:D:\\Sounds\\Ding Dong.wav");
}

TEST_F(AlertSettingsFormTest, NoFileOrAMissingOneFallsBackToTheDefaultFile) {
  // Both an empty choice and a path absent from `existing` give the default; resetting sSoundPath
  // first shows that the earlier sound is not what they fall back to.
  for (const wchar_t* chosen : {L"", L"D:\\Sounds\\gone.wav"}) {
    values.sSoundPath = L"D:\\earlier.wav";
    EXPECT_EQ(form.SoundFileChosen(chosen), L"short:C:\\DAVODA~1\\Files\\Pop.Wav") << chosen;
    EXPECT_EQ(store.Read(L"sSoundPath").value_or(L""), L"short:C:\\DAVODA~1\\Files\\Pop.Wav");
  }
}

}  // namespace
}  // namespace dav
