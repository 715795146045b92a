// The three settings dialogs of the "General" frame, shown from this process's resources and
// driven through their controls: what each stores and when, and which controls can be used.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "DialogThread.h"
#include "fakes/MemorySettingsStore.h"
#include "fakes/RecordingErrorReporter.h"
#include "ui/ControlIds.h"
#include "ui/settings/AdvancedSettings.h"
#include "ui/settings/AlertSettings.h"
#include "ui/settings/BannerBlocking.h"

namespace dav {
namespace {

using namespace dav::testing;

// Each test gets a fresh store, settings over it, program values, an error recorder and a temp
// folder holding an empty "Pop.Wav". The dialogs run on a DialogThread and read and write these
// members from that thread; the test thread reads them after SendMessage calls, which return only
// once the dialog's thread has handled them.
class SettingsDialogsTest : public ::testing::Test {
 protected:
  // Registers the common control classes once per suite, before the first dialog template that
  // names them is created.
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
  }

  // settings_ is built over store_, which is declared before it and so already exists; keeping
  // that member order matters.
  SettingsDialogsTest() : settings_(store_) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"DavSettingsDialogsTest\\";
    CreateDirectoryW(folder_.c_str(), nullptr);
    // CREATE_ALWAYS leaves an empty file, so it exists with a short-path name; the browse-cancel
    // test expects that file as the fallback sound in sInfoPath.
    CloseHandle(CreateFileW((folder_ + L"Pop.Wav").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    values_.sInfoPath = folder_;
    // A sound path outside the folder, so the label can be told apart from the fallback file.
    values_.sSoundPath = L"C:\\elsewhere\\chime.wav";
  }
  ~SettingsDialogsTest() override {
    // The file is deleted first because RemoveDirectoryW removes only an empty folder.
    DeleteFileW((folder_ + L"Pop.Wav").c_str());
    RemoveDirectoryW(folder_.c_str());
  }

  std::unique_ptr<DialogThread> OpenAlerts() {
    return std::make_unique<DialogThread>(
        [this] {
          // The path shortener returns the input unchanged when GetShortPathNameW fails and
          // returns 0, for example for a file that does not exist.
          ui::frmAlerts dialog({settings_, values_, [this] { ++soundsPlayed_; },
                                [](const std::wstring& path) {
                                  wchar_t shortPath[MAX_PATH] = {};
                                  const DWORD length = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
                                  return length ? std::wstring(shortPath, length) : path;
                                }},
                               &errors_);
          // Shown modeless with no owner. PumpWhileOpen runs this thread's message loop until the
          // dialog closes, so the lambda returns and DialogThread marks it closed.
          dialog.Show(GetModuleHandleW(nullptr), nullptr);
          PumpWhileOpen(dialog);
        },
        L"Alert Settings");
  }
  std::unique_ptr<DialogThread> OpenAdvanced() {
    return std::make_unique<DialogThread>(
        [this] {
          // The second argument is a callable that returns nullptr here.
          ui::frmAdvancedSettings dialog(settings_, [] { return nullptr; }, &errors_);
          dialog.Show(GetModuleHandleW(nullptr), nullptr);
          PumpWhileOpen(dialog);
        },
        L"Advanced Settings");
  }
  // FindOwnWindow compares the whole caption exactly, so the leading space in this caption is
  // needed to find the window.
  std::unique_ptr<DialogThread> OpenAdFilter() {
    return std::make_unique<DialogThread>(
        [this] {
          ui::frmBannerBlocking dialog(settings_, &errors_);
          dialog.Show(GetModuleHandleW(nullptr), nullptr);
          PumpWhileOpen(dialog);
        },
        L" Ad/Image Removal - Internet Explorer Only");
  }

  // An absent key reads as "<missing>", so a write that never happened fails EXPECT_EQ with
  // readable text instead of matching an empty value.
  std::wstring Stored(const wchar_t* key) const { return store_.Read(key).value_or(L"<missing>"); }

  MemorySettingsStore store_;
  AppSettings settings_;
  ProgramValues values_;
  RecordingErrorReporter errors_;
  std::wstring folder_;
  // Atomic because the sound callback increments it on the dialog's thread while the test thread
  // reads it.
  std::atomic<int> soundsPlayed_{0};
};

// ---- "Alert Settings" ------------------------------------------------------------------------

TEST_F(SettingsDialogsTest, TheFirstOpeningOfTheAlertSettingsStoresTheWaveFileChoice) {
  auto dialog = OpenAlerts();
  ASSERT_TRUE(dialog->Window());
  // With an empty store, opening alone writes OptSoundIndex as "2" and nothing else, hence Count
  // of 1.
  EXPECT_EQ(Stored(L"OptSoundIndex"), L"2");
  EXPECT_EQ(store_.Count(), 1u);
  EXPECT_EQ(dialog->Check(IDC_OptSound2), BST_CHECKED);
  EXPECT_EQ(dialog->Check(IDC_chkShowBlockedPopupForm), BST_CHECKED);
  EXPECT_EQ(dialog->Text(IDC_lblSoundPath), L"C:\\elsewhere\\chime.wav");
  EXPECT_TRUE(dialog->CloseWith(IDOK));
  // Nothing went through the error reporter during open, load or OK.
  EXPECT_TRUE(errors_.reports.empty());
}

TEST_F(SettingsDialogsTest, EachSoundChoiceEnablesItsControlsAndIsStored) {
  // Seeding "0" makes the dialog load with "No Sound". The cases then go 1, 2, 0, so every click
  // changes the choice.
  store_.Write(L"OptSoundIndex", L"0");
  auto dialog = OpenAlerts();
  ASSERT_TRUE(dialog->Window());
  const struct {
    int option;
    const wchar_t* stored;
    bool testSound, browse, pathLabel;
  } cases[] = {{IDC_OptSound1, L"1", true, false, false},
               {IDC_OptSound2, L"2", true, true, true},
               {IDC_OptSound0, L"0", false, false, false}};
  // As loaded with "No Sound".
  EXPECT_FALSE(dialog->Enabled(IDC_cmdTestSound));
  EXPECT_FALSE(dialog->Enabled(IDC_cmdSetSound));
  EXPECT_FALSE(dialog->Enabled(IDC_lblSoundPath));
  for (const auto& c : cases) {
    dialog->Click(c.option);
    // The key is looked up regardless of case; the store keeps names in lowercase, as the ad
    // filter test's Names check shows.
    EXPECT_EQ(Stored(L"optSoundIndex"), c.stored);
    // Only choice 2 enables the browse button and path label; choice 1 enables only the test
    // button.
    EXPECT_EQ(dialog->Enabled(IDC_cmdTestSound), c.testSound) << c.stored;
    EXPECT_EQ(dialog->Enabled(IDC_cmdSetSound), c.browse) << c.stored;
    EXPECT_EQ(dialog->Enabled(IDC_lblSoundPath), c.pathLabel) << c.stored;
  }
}

TEST_F(SettingsDialogsTest, TestSoundPlaysAndTheCheckBoxIsStored) {
  auto dialog = OpenAlerts();
  ASSERT_TRUE(dialog->Window());
  dialog->Click(IDC_cmdTestSound);
  // Click sends BM_CLICK synchronously, so the callback has already run once.
  EXPECT_EQ(soundsPlayed_, 1);
  // The box loads checked, so the first click stores "0" and the second stores "1".
  dialog->Click(IDC_chkShowBlockedPopupForm);
  EXPECT_EQ(Stored(L"chkShowBlockedPopupForm"), L"0");
  dialog->Click(IDC_chkShowBlockedPopupForm);
  EXPECT_EQ(Stored(L"chkShowBlockedPopupForm"), L"1");
}

TEST_F(SettingsDialogsTest, BrowseCancelledFallsBackToTheDefaultFile) {
  auto dialog = OpenAlerts();
  ASSERT_TRUE(dialog->Window());
  // Posted, not sent: the click opens the modal open-file dialog, and a sent message would not
  // return until that dialog closed, blocking the test thread.
  PostMessageW(dialog->Item(IDC_cmdSetSound), BM_CLICK, 0, 0);
  // The system's open-file dialog, owned by "Alert Settings".
  HWND open = nullptr;
  // The open-file dialog is found as a visible window whose owner is "Alert Settings".
  ASSERT_TRUE(WaitUntil([&] { return (open = FindOwnedWindow(dialog->Window())) != nullptr; },
                        std::chrono::seconds(90)));
  PostMessageW(open, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);

  wchar_t expected[MAX_PATH] = {};
  // Built the same way as the dialog's fallback, the short path of Pop.Wav in sInfoPath; the
  // assert also confirms the file exists.
  ASSERT_NE(GetShortPathNameW((folder_ + L"Pop.Wav").c_str(), expected, MAX_PATH), 0u);
  // Waited for because the cancel is posted, so the label changes on the dialog's thread some time
  // after this point.
  EXPECT_TRUE(WaitUntil([&] { return dialog->Text(IDC_lblSoundPath) == expected; }))
      << std::string(dialog->Text(IDC_lblSoundPath).begin(), dialog->Text(IDC_lblSoundPath).end());
  EXPECT_EQ(Stored(L"sSoundPath"), expected);
  // The fallback reaches both the store and the shared program values.
  EXPECT_EQ(values_.sSoundPath, expected);
}

// ---- "Advanced Settings" ---------------------------------------------------------------------

TEST_F(SettingsDialogsTest, TheAdvancedSettingsShowTheirExplanationsAndStoreEachBox) {
  auto dialog = OpenAdvanced();
  ASSERT_TRUE(dialog->Window());
  // Labels are compared exactly; one expected text ends in two spaces.
  EXPECT_EQ(dialog->Text(IDC_fraNetscapeOnly), L"NETSCAPE ONLY");
  EXPECT_EQ(dialog->Text(IDC_lblAcceleratedKilling),
            L"Prevents occasional Netscape pop up from escaping and kills popups faster, but disables Pop Up "
            L"history and Protected Sites for Netscape");
  EXPECT_EQ(dialog->Text(IDC_lblAllowFirstWindow),
            L"If you use non-browser programs that spawn Netscape popups, like Kazaa or Morpheus the first popup "
            L"may not be blocked.");
  EXPECT_EQ(dialog->Text(IDC_lblAllowFirstWindowHotkey),
            L"When checked Davod Aveduze lets your first Netscape browser open without the hotkey if it's "
            L"address bar is visible.  ");
  // Both checked as stored by default; nothing written by the load.
  EXPECT_EQ(dialog->Check(IDC_chkAcceleratedKilling), BST_CHECKED);
  EXPECT_EQ(dialog->Check(IDC_chkAllowFirstWindow), BST_CHECKED);
  // Both boxes default to checked without any write, unlike the alert dialog's first opening.
  EXPECT_EQ(store_.Count(), 0u);

  dialog->Click(IDC_chkAcceleratedKilling);
  EXPECT_EQ(Stored(L"chkAcceleratedKilling"), L"0");
  dialog->Click(IDC_chkAllowFirstWindow);
  EXPECT_EQ(Stored(L"chkAllowFirstWindow"), L"0");
  EXPECT_TRUE(dialog->CloseWith(IDCANCEL));
}

TEST_F(SettingsDialogsTest, TheAdvancedSettingsShowStoredUncheckedBoxes) {
  // Stored "0" values load as unchecked boxes.
  store_.Write(L"chkAcceleratedKilling", L"0");
  store_.Write(L"chkAllowFirstWindow", L"0");
  auto dialog = OpenAdvanced();
  ASSERT_TRUE(dialog->Window());
  EXPECT_EQ(dialog->Check(IDC_chkAcceleratedKilling), BST_UNCHECKED);
  EXPECT_EQ(dialog->Check(IDC_chkAllowFirstWindow), BST_UNCHECKED);
}

// ---- The ad and web-bug filter ---------------------------------------------------------------

TEST_F(SettingsDialogsTest, TheFirstOpeningOfTheAdFilterWritesTheSourceRuleAndTheDisabledList) {
  auto dialog = OpenAdFilter();
  ASSERT_TRUE(dialog->Window());
  // Opening writes exactly these two names, listed in lowercase; the reads just below use mixed
  // case and still find them.
  EXPECT_EQ(store_.Names(), (std::vector<std::wstring>{L"cboadtypestoblock", L"chkblockimagesbysourcepattern"}));
  EXPECT_EQ(Stored(L"chkBlockImagesBySourcePattern"), L"1");
  EXPECT_EQ(Stored(L"cboAdTypesToBlock"), L"3");
  EXPECT_EQ(dialog->Check(IDC_chkBlockImagesBySourcePattern), BST_CHECKED);
  EXPECT_EQ(dialog->Check(IDC_chkBlockBannerSizedImages), BST_UNCHECKED);
  EXPECT_EQ(dialog->Check(IDC_chkBlockOffsiteImages), BST_UNCHECKED);
  EXPECT_EQ(dialog->Check(IDC_chkShowWebBugs), BST_UNCHECKED);
  // Stored index "3" shows as "(Disabled)" in the list.
  EXPECT_EQ(dialog->Text(IDC_cboAdTypesToBlock), L"(Disabled)");
  // While the list shows "(Disabled)", the removal frame, its three boxes and its note are
  // disabled; the web-bug box stays enabled.
  for (int id : {IDC_frRemoveSettings, IDC_chkBlockImagesBySourcePattern, IDC_chkBlockBannerSizedImages,
                 IDC_chkBlockOffsiteImages, IDC_lblRemoveNote}) {
    EXPECT_FALSE(dialog->Enabled(id)) << id;
  }
  EXPECT_TRUE(dialog->Enabled(IDC_chkShowWebBugs));
  for (int id : {IDC_imgRemoveRules, IDC_imgWebBug}) {
    // Each picture control holds an icon and has a client width of at least one system icon.
    EXPECT_TRUE(SendMessageW(dialog->Item(id), STM_GETICON, 0, 0)) << "picture " << id;
    RECT place{};
    GetClientRect(dialog->Item(id), &place);
    EXPECT_GE(place.right, GetSystemMetrics(SM_CXICON)) << "picture " << id;
  }
  EXPECT_EQ(dialog->Text(IDC_chkBlockImagesBySourcePattern),
            L"Remove &Suspicious Addresses (ex: ads.bannerfarm.example)");
  EXPECT_EQ(dialog->Text(IDC_lblWebBugs),
            L"Web Bugs are invisible images that track what websites you visit. Marketers use web bugs to record "
            L"your browsing habits by adding the website hosting the web bug to their list of sites visited by "
            L"your machine when you download their web bug.");
}

TEST_F(SettingsDialogsTest, ChoosingImageAdsOnlyEnablesTheRulesAndIsShownAgainWhenReopened) {
  {
    auto dialog = OpenAdFilter();
    ASSERT_TRUE(dialog->Window());
    const HWND list = dialog->Item(IDC_cboAdTypesToBlock);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the test sends that notification itself, with the
    // list's handle, as the list would after a user pick.
    SendMessageW(list, CB_SETCURSEL, 1, 0);
    SendMessageW(dialog->Window(), WM_COMMAND, MAKEWPARAM(IDC_cboAdTypesToBlock, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    // Index 1 is the "Image Ads Only" entry, as the reopened dialog shows.
    EXPECT_EQ(Stored(L"cboAdTypesToBlock"), L"1");
    for (int id : {IDC_frRemoveSettings, IDC_chkBlockImagesBySourcePattern, IDC_chkBlockBannerSizedImages,
                   IDC_chkBlockOffsiteImages}) {
      EXPECT_TRUE(dialog->Enabled(id)) << id;
    }
    // Banner-sized loads unchecked, so a click stores "1"; source pattern loads checked, so a
    // click stores "0".
    dialog->Click(IDC_chkBlockBannerSizedImages);
    EXPECT_EQ(Stored(L"chkBlockBannerSizedImages"), L"1");
    dialog->Click(IDC_chkBlockImagesBySourcePattern);
    EXPECT_EQ(Stored(L"chkBlockImagesBySourcePattern"), L"0");
    EXPECT_TRUE(dialog->CloseWith(IDOK));
  }
  // The second dialog reads the same store_, so it shows what the first one stored.
  auto again = OpenAdFilter();
  ASSERT_TRUE(again->Window());
  EXPECT_EQ(again->Text(IDC_cboAdTypesToBlock), L"Image Ads Only");
  EXPECT_TRUE(again->Enabled(IDC_chkBlockOffsiteImages));
  EXPECT_EQ(again->Check(IDC_chkBlockBannerSizedImages), BST_CHECKED);
  EXPECT_EQ(again->Check(IDC_chkBlockImagesBySourcePattern), BST_UNCHECKED);
}

TEST_F(SettingsDialogsTest, EveryWayOfClosingTheAdFilterStoresTheListPositionOnceMore) {
  for (int command : {IDOK, IDCANCEL}) {
    auto dialog = OpenAdFilter();
    ASSERT_TRUE(dialog->Window());
    // Each way of closing must add exactly one write to the store's counter.
    const int writes = store_.writes;
    EXPECT_TRUE(dialog->CloseWith(command));
    EXPECT_EQ(store_.writes, writes + 1) << command;
  }
  auto dialog = OpenAdFilter();
  ASSERT_TRUE(dialog->Window());
  const int writes = store_.writes;
  // WM_CLOSE is the third way of closing; Closed() reads the flag set when the dialog's thread
  // finished.
  PostMessageW(dialog->Window(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return dialog->Closed(); }));
  EXPECT_EQ(store_.writes, writes + 1);
  // The list was never touched, so the extra write stores the loaded "3" again.
  EXPECT_EQ(Stored(L"cboAdTypesToBlock"), L"3");
}

}  // namespace
}  // namespace dav
