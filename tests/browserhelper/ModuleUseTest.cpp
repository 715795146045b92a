// What keeps the helper's DLL in use, with the helper in this process against a browser and a
// program played by the test: its objects, the event sink the program still holds after the
// helper has let it go, and the link's thread until it has left.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include "FakeBrowser.h"
#include "FakeProgram.h"
#include "WaitUntil.h"
#include "browserhelper/BrowserHook.h"
#include "browserhelper/ModuleUse.h"

namespace dav::testing {
namespace {

class ModuleUseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    // Links of earlier tests end on their own threads.
    ASSERT_TRUE(WaitUntil([] { return !hook::ModuleInUse(); }));
    auto* internal = new FakeBrowser();
    program_ = new FakeProgram(internal);
    internal->Release();
    browser_ = new FakeBrowser();
  }
  void TearDown() override {
    program_->holdProtectedList = false;
    program_->LetGoOfKeptSinks();
    browser_->Release();
    program_->Release();
    OleUninitialize();
  }
  FakeProgram* program_ = nullptr;
  FakeBrowser* browser_ = nullptr;
};

TEST_F(ModuleUseTest, TheProgramsHoldOnTheHelpersEventSinkKeepsTheDllInUse) {
  program_->keepSinksAfterUnadvise = true;
  auto* helper = new hook::BrowserHook(1000, ConnectorTo(program_));
  EXPECT_TRUE(hook::ModuleInUse());
  ASSERT_EQ(helper->SetSite(static_cast<IWebBrowser2*>(browser_)), S_OK);
  ASSERT_TRUE(WaitUntil([&] { return program_->SinksHeld() == 1; }));
  ASSERT_EQ(helper->SetSite(nullptr), S_OK);
  helper->Release();
  // The helper said goodbye and its link's thread has left; the program still holds the sink.
  ASSERT_TRUE(WaitUntil([&] { return program_->unregisters == 1 && hook::CurrentModuleUse().threads == 0; }));
  EXPECT_EQ(program_->SinksHeld(), 1u);
  EXPECT_EQ(hook::CurrentModuleUse().objects, 1);
  EXPECT_TRUE(hook::ModuleInUse());
  program_->LetGoOfKeptSinks();
  EXPECT_FALSE(hook::ModuleInUse());
}

TEST_F(ModuleUseTest, ALinkThreadWaitingOnTheProgramKeepsTheDllInUseUntilItHasLeft) {
  // The program does not answer while the helper goes away: SetSite(NULL) and the last Release
  // come back, the link's thread stays in its call.
  program_->holdProtectedList = true;
  auto* helper = new hook::BrowserHook(50, ConnectorTo(program_));
  ASSERT_EQ(helper->SetSite(static_cast<IWebBrowser2*>(browser_)), S_OK);
  auto passed = browser_->NewWindow3(L"http://popups.example/held.html", 0);
  EXPECT_EQ(passed.target, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return program_->protectedAsks == 1; }));
  ASSERT_EQ(helper->SetSite(nullptr), S_OK);
  helper->Release();
  EXPECT_EQ(browser_->Sinks(), 0u);
  EXPECT_EQ(program_->unregisters, 0);
  EXPECT_EQ(hook::CurrentModuleUse().threads, 1);
  EXPECT_TRUE(hook::ModuleInUse());
  // Once the program answers, the thread says goodbye, lets go of everything and leaves.
  program_->holdProtectedList = false;
  EXPECT_TRUE(WaitUntil([] { return !hook::ModuleInUse(); }));
  EXPECT_EQ(program_->unregisters, 1);
  EXPECT_EQ(program_->SinksHeld(), 0u);
}

}  // namespace
}  // namespace dav::testing
