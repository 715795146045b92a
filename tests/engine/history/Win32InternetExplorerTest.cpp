// Internet Explorer's automation object as Wine provides it: a real browser process without page
// rendering. The tests check what Wine can show: the object is created, the navigation is
// accepted, every window call is taken or reported as not offered, and a visible browser window
// is left open. (Wine offers no size, position, status bar or toolbar property.)
#include "engine/history/Win32InternetExplorer.h"

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include "engine/history/PopupOpener.h"
#include "fakes/FakeShell.h"
#include "fakes/ScriptedPrompts.h"

namespace dav {
namespace {

class ComApartment {
 public:
  ComApartment() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }

 private:
  HRESULT hr_;
};

// Top-level browser frames now on the desktop.
std::vector<HWND> BrowserFrames() {
  std::vector<HWND> frames;
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, L"IEFrame", nullptr)) != nullptr) {
    frames.push_back(window);
  }
  return frames;
}

// Waits, letting messages through, until the condition holds or the deadline passes.
template <typename Condition>
bool WaitFor(Condition condition, DWORD deadlineMs = 30'000) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > deadlineMs) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(20);
  }
  return true;
}

class Win32InternetExplorerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (HWND frame : BrowserFrames()) PostMessageW(frame, WM_CLOSE, 0, 0);
    WaitFor([] { return BrowserFrames().empty(); });
  }

  ComApartment apartment;
  Win32InternetExplorerLauncher launcher;
};

// A call either works or is one the browser does not offer (Wine leaves several unimplemented).
template <typename Call>
void ExpectAcceptedOrNotOffered(const char* name, Call call) {
  try {
    call();
  } catch (const AutomationError& error) {
    EXPECT_TRUE(error.NotImplemented()) << name << ": 0x" << std::hex << error.Number();
  }
}

TEST_F(Win32InternetExplorerTest, TheAutomationObjectTakesTheCallsOfAReopening) {
  std::unique_ptr<InternetExplorerApp> browser;
  ASSERT_NO_THROW(browser = launcher.CreateInternetExplorer());
  EXPECT_NO_THROW(browser->Navigate2(L"about:blank", 0, L"", L"a=b", L"X-Test: 1\r\n"));
  ExpectAcceptedOrNotOffered("Height", [&] { browser->SetHeight(300); });
  ExpectAcceptedOrNotOffered("Width", [&] { browser->SetWidth(400); });
  ExpectAcceptedOrNotOffered("Top", [&] { browser->SetTop(40); });
  ExpectAcceptedOrNotOffered("Left", [&] { browser->SetLeft(30); });
  ExpectAcceptedOrNotOffered("StatusBar", [&] { browser->SetStatusBar(false); });
  ExpectAcceptedOrNotOffered("MenuBar", [&] { browser->SetMenuBar(true); });
  ExpectAcceptedOrNotOffered("ToolBar", [&] { browser->SetToolBar(false); });
  EXPECT_NO_THROW(browser->SetVisible(true));
  EXPECT_NO_THROW(browser->BringToTop());
  ExpectAcceptedOrNotOffered("Quit", [&] { browser->Quit(); });
}

TEST_F(Win32InternetExplorerTest, OpenSiteLeavesAVisibleBrowserWindowWithoutMessages) {
  testing::FakeShell shell;
  testing::ScriptedPrompts prompts;
  PopupOpener opener(launcher, shell, prompts);
  PopupRequest request;
  request.browser = L"IE";
  // A web address (only those are opened) that nothing answers: the browser shows its window all
  // the same.
  request.url = L"http://127.0.0.1:9/";
  request.height = 300;
  request.width = 400;
  request.left = 30;
  request.top = 40;

  EXPECT_TRUE(opener.OpenSite(request));
  for (const auto& prompt : prompts.shown) ADD_FAILURE() << "message: " << prompt.text.size() << " characters";

  EXPECT_TRUE(WaitFor([] {
    for (HWND frame : BrowserFrames()) {
      if (IsWindowVisible(frame)) return true;
    }
    return false;
  }));
}

}  // namespace
}  // namespace dav
