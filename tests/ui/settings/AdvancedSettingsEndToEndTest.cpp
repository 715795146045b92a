// The running program with Netscape blocking armed in accelerated mode: "Accelerated Killing"
// unchecked in its "Advanced Settings" dialog reaches the running watcher at once, so the next
// Netscape pop-up (a window of the browser window fixture) is hidden, its address read, and it is
// added to the history.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FindControl.h"
#include "ProgramUnderTest.h"
#include "WaitUntil.h"
#include "engine/e2e/RunningProgramView.h"
#include "engine/fixtures/FixtureProcess.h"
#include "ui/ControlIds.h"

namespace dav::testing {
namespace {

constexpr wchar_t kTitle[] = L"Tarnbeck Dav Od Aveduze";
constexpr auto kDeadline = std::chrono::seconds(60);

class AdvancedSettingsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveProgramSettings();
    WriteProgramSetting(L"chkNetscapeNavigator", L"1");  // armed at start, accelerated by default
  }
  void TearDown() override {
    program_.Kill();
    RemoveProgramSettings();
  }

  ProgramUnderTest program_;
};

TEST_F(AdvancedSettingsEndToEnd, UncheckingAcceleratedKillingMakesTheNextPopUpAHistoryEntry) {
  ASSERT_TRUE(program_.Start());
  HWND main = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (main = FindTopLevelWindow(kTitle, program_.ProcessId())) != nullptr; },
                        kDeadline));
  RunningProgramView view(main, program_.ProcessId());
  FixtureProcess browser({L"--report-placement", L"moz|caption=Netscape 6 - home|depth=3|bar=2|edit=http://home.example/"});
  ASSERT_TRUE(browser.Ready());
  ASSERT_TRUE(view.RunOneTick());

  // "&Netscape" on the "Settings" tab opens "Advanced Settings".
  const HWND netscapeButton = FindControl(main, IDC_cmdAdvanced);
  ASSERT_TRUE(netscapeButton);
  PostMessageW(netscapeButton, BM_CLICK, 0, 0);
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        dialog = FindTopLevelWindow(L"Advanced Settings", program_.ProcessId());
        return dialog && IsWindowVisible(dialog);
      },
      kDeadline));
  const HWND accelerated = GetDlgItem(dialog, IDC_chkAcceleratedKilling);
  ASSERT_EQ(SendMessageW(accelerated, BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessageW(accelerated, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(accelerated, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(ReadProgramSetting(L"chkAcceleratedKilling"), L"0");
  PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, kDeadline));

  const std::wstring address = L"http://ads.example/after-the-switch.html";
  FixtureProcess popup({L"--report-placement", L"moz|caption=Netscape 6 - pop-up|depth=3|bar=2|bottom|edit=" + address});
  ASSERT_TRUE(popup.Ready());
  ASSERT_TRUE(popup.WaitForClosedCount(1, kDeadline));
  EXPECT_TRUE(WaitUntil(
      [&] {
        std::size_t matched = 0;
        const std::vector<std::string> wanted = {"hidden", "closed"};
        for (const std::string& event : popup.EventsOf(popup.WindowAt(0))) {
          if (matched < wanted.size() && event == wanted[matched]) ++matched;
        }
        return matched == wanted.size();
      },
      kDeadline))
      << "hidden while its address was read, then closed";
  ASSERT_TRUE(WaitUntil([&] { return view.HistoryCount().value_or(-1) == 1; }, kDeadline))
      << view.HistoryCount().value_or(-1);
  EXPECT_EQ(view.HistoryText(0, 0).value_or(L"<no answer>"), address);
  EXPECT_TRUE(browser.Closed().empty());
}

}  // namespace
}  // namespace dav::testing
