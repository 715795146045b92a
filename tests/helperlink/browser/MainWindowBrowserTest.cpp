// The main window's internal browser WB1 in a main window loaded as the program loads it, in this
// test's process: navigations of WB1 to a protected address open Internet Explorer (Wine's
// automation object, which leaves a browser frame window) and add no history entry; any other
// address becomes one "IE" entry in the list LVPopups.
#include "ui/main/MainWindow.h"

#include <windows.h>

#include <commctrl.h>
#include <ole2.h>
#include <gtest/gtest.h>

#include "fakes/FakeClock.h"
#include "fakes/FakeKeyState.h"
#include "fakes/FakeShell.h"
#include "fakes/MemorySettingsStore.h"
#include "fakes/RecordingErrorReporter.h"
#include "fakes/ScriptedPrompts.h"
#include "ui/ControlIds.h"
#include "wine/FindControl.h"
#include "wine/WindowTestRoom.h"
#include "wine/WaitUntil.h"

namespace dav {
namespace {

using namespace dav::testing;


std::vector<HWND> BrowserFrames() {
  std::vector<HWND> frames;
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, L"IEFrame", nullptr)) != nullptr) frames.push_back(window);
  return frames;
}

HRESULT Navigate(IWebBrowser2* browser, const wchar_t* url) {
  VARIANT address, nothing;
  VariantInit(&address);
  VariantInit(&nothing);
  address.vt = VT_BSTR;
  address.bstrVal = SysAllocString(url);
  const HRESULT hr = browser->Navigate2(&address, &nothing, &nothing, &nothing, &nothing);
  VariantClear(&address);
  return hr;
}

class MainWindowBrowserTest : public ::testing::Test {
 protected:
  TestDataFolder folder_{L"DavMainWindowBrowserTest"};

  static void SetUpTestSuite() { PrepareForWindows(); }

  MainWindowBrowserTest() : settings_(store_) {
    values_.sInfoPath = folder_.Path();
    window_ = std::make_unique<frmDavodAveduze>(MainWindowServices{
        GetModuleHandleW(nullptr), values_, settings_, prompts_, shell_, clock_, keys_, errors_, {}, {}, {}, {}, {}, {}});
  }

  ~MainWindowBrowserTest() override {
    window_.reset();
    for (HWND frame : BrowserFrames()) PostMessageW(frame, WM_CLOSE, 0, 0);
    WaitUntil([] { return BrowserFrames().empty(); });
  }

  LRESULT ListedEntries() {
    return SendMessageW(FindControl(window_->Window(), IDC_LVPopups), LVM_GETITEMCOUNT, 0, 0);
  }

  MemorySettingsStore store_;
  AppSettings settings_;
  ProgramValues values_;
  ScriptedPrompts prompts_;
  FakeShell shell_;
  FakeClock clock_;
  FakeKeyState keys_;
  RecordingErrorReporter errors_;
  std::unique_ptr<frmDavodAveduze> window_;
};

TEST_F(MainWindowBrowserTest, WB1ExistsFromLoadHiddenAndThePositionerKeepsItsStartingToolbar) {
  EXPECT_EQ(window_->WB1(), nullptr);
  window_->Form_Load();
  ASSERT_NE(window_->WB1(), nullptr);
  // The control announces its start location inside the load, before the toolbar is set.
  EXPECT_TRUE(window_->History().Entries().empty());
  EXPECT_TRUE(window_->Positioner().HasToolbar);
  EXPECT_EQ(window_->Positioner().lHeight, 80);
  EXPECT_FALSE(IsWindowVisible(window_->Window()));
  EXPECT_TRUE(errors_.reports.empty());
  window_->Form_Unload();
  EXPECT_EQ(window_->WB1(), nullptr);
}

TEST_F(MainWindowBrowserTest, AnUnprotectedNavigationBecomesOneInternetExplorerEntry) {
  window_->Form_Load();
  // The control raises BeforeNavigate2 inside Navigate2.
  ASSERT_EQ(Navigate(window_->WB1(), L"http://ads.sample.net/pop.html"), S_OK);
  ASSERT_EQ(window_->History().Entries().size(), 1u);
  const PopupRecord& entry = window_->History().Entry(0);
  EXPECT_EQ(entry.browser, L"IE");
  EXPECT_EQ(entry.url, L"http://ads.sample.net/pop.html");
  // "Add Toolbars to Restored Pop Ups" is on by default: every bar, with the starting toolbar's 80.
  EXPECT_EQ(entry.height, L"122");
  EXPECT_EQ(entry.toolBar, L"True");
  EXPECT_EQ(window_->History().CounterCaption(), L"Pop Ups Killed: 1");
  EXPECT_EQ(ListedEntries(), 1);
  EXPECT_TRUE(BrowserFrames().empty());
}

TEST_F(MainWindowBrowserTest, AProtectedNavigationOpensInternetExplorerAndAddsNoEntry) {
  window_->Form_Load();
  window_->Protected().Append(L"example");
  ASSERT_EQ(Navigate(window_->WB1(), L"http://shop.EXAMPLE.com/offer"), S_OK);
  EXPECT_TRUE(WaitUntil([] { return !BrowserFrames().empty(); }));
  EXPECT_TRUE(window_->History().Entries().empty());
  EXPECT_EQ(ListedEntries(), 0);
  EXPECT_TRUE(prompts_.shown.empty());
}

}  // namespace
}  // namespace dav
