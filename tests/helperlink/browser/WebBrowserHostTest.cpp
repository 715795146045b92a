// The real WebBrowser control in its container, as far as Wine goes: it is created and connected,
// its navigations arrive in BeforeNavigate2 with their address and headers, and the cancel holds,
// so nothing is loaded. (Wine passes the flags as 0 and never raises NewWindow2 or the window
// feature events, and renders no page.)
#include "helperlink/browser/WebBrowserHost.h"

#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include "engine/history/PopupHistory.h"
#include "engine/history/Win32InternetExplorer.h"
#include "fakes/FakeShell.h"
#include "fakes/MemoryListFileStorage.h"
#include "fakes/MemorySettingsStore.h"
#include "fakes/RecordingErrorReporter.h"
#include "fakes/ScriptedPrompts.h"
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

// Navigate2 with an address and extra headers.
HRESULT Navigate(IWebBrowser2* browser, const wchar_t* url, const wchar_t* headers) {
  VARIANT address, nothing, extra;
  VariantInit(&address);
  VariantInit(&nothing);
  VariantInit(&extra);
  address.vt = VT_BSTR;
  address.bstrVal = SysAllocString(url);
  if (headers) {
    extra.vt = VT_BSTR;
    extra.bstrVal = SysAllocString(headers);
  }
  const HRESULT hr = browser->Navigate2(&address, &nothing, &nothing, &nothing, &extra);
  VariantClear(&address);
  VariantClear(&extra);
  return hr;
}

std::wstring LocationURL(IWebBrowser2* browser) {
  BSTR location = nullptr;
  if (FAILED(browser->get_LocationURL(&location)) || !location) return {};
  std::wstring text(location, SysStringLen(location));
  SysFreeString(location);
  return text;
}

class WebBrowserHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { OleInitialize(nullptr); }

  WebBrowserHostTest() {
    protectedSites.Append(L"example");
    store.Write(L"chkShowToolbars", L"0");
    parent = CreateWindowExW(0, L"Static", L"WB1 test parent", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }

  ~WebBrowserHostTest() override {
    host.reset();
    DestroyWindow(parent);
    for (HWND frame : BrowserFrames()) PostMessageW(frame, WM_CLOSE, 0, 0);
    WaitUntil([] { return BrowserFrames().empty(); });
  }

  void CreateHost() { host = std::make_unique<WebBrowserHost>(parent, events); }

  MemorySettingsStore store;
  AppSettings settings{store};
  MemoryListFileStorage files;
  RecordingErrorReporter errors;
  ProtectedSites protectedSites{files, errors, L"C:\\Data\\"};
  Win32InternetExplorerLauncher internetExplorer;
  FakeShell shell;
  ScriptedPrompts prompts;
  PopupOpener opener{internetExplorer, shell, prompts};
  PopupHistory history{opener, [] {}};
  cBrowserPositioner positioner;
  InternalBrowserEvents events{{positioner, settings, protectedSites, opener, history}};
  HWND parent = nullptr;
  std::unique_ptr<WebBrowserHost> host;
};

TEST_F(WebBrowserHostTest, TheControlIsCreatedHiddenAndItsStartLocationLeavesNoEntry) {
  positioner.SetToolbarVisible(true);
  positioner.lWidth = 300;
  ASSERT_NO_THROW(CreateHost());
  ASSERT_NE(host->Browser(), nullptr);
  EXPECT_FALSE(IsWindowVisible(host->ContainerWindow()));
  EXPECT_EQ(GetParent(host->ContainerWindow()), parent);
  EXPECT_EQ(positioner.lWidth, 0) << "the start location went through BeforeNavigate2";
  EXPECT_TRUE(history.Entries().empty());
  EXPECT_EQ(LocationURL(host->Browser()), L"");
}

TEST_F(WebBrowserHostTest, ANavigationArrivesWithItsAddressAndHeadersAndIsCancelled) {
  CreateHost();
  // The control raises BeforeNavigate2 inside Navigate2.
  ASSERT_EQ(Navigate(host->Browser(), L"http://ads.sample.net/pop.html", L"X-Test: 1\r\n"), S_OK);
  ASSERT_EQ(history.Entries().size(), 1u);
  const PopupRecord& entry = history.Entry(0);
  EXPECT_EQ(entry.browser, L"IE");
  EXPECT_EQ(entry.url, L"http://ads.sample.net/pop.html");
  EXPECT_EQ(entry.headers, L"X-Test: 1\r\n");
  EXPECT_EQ(entry.frameName, L"");
  EXPECT_NE(LocationURL(host->Browser()), L"http://ads.sample.net/pop.html") << "nothing was loaded";
  EXPECT_TRUE(BrowserFrames().empty());
}

TEST_F(WebBrowserHostTest, AProtectedNavigationOpensInternetExplorerAndAddsNoEntry) {
  CreateHost();
  ASSERT_EQ(Navigate(host->Browser(), L"http://shop.example.com/offer", nullptr), S_OK);
  EXPECT_TRUE(WaitUntil([] { return !BrowserFrames().empty(); }));
  EXPECT_TRUE(history.Entries().empty());
  EXPECT_TRUE(prompts.shown.empty());
  EXPECT_NE(LocationURL(host->Browser()), L"http://shop.example.com/offer");
}

}  // namespace
}  // namespace dav
