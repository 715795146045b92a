// The helper object in this process against a browser played by the test: the site and its event
// connection, windows that pass while no copy of the program runs, which of the browser's new
// window events it decides on (against a program played by the test), and the page filter on a
// document of the test's own.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <vector>

#include "FakeBrowser.h"
#include "FakeProgram.h"
#include "ProgramUnderTest.h"
#include "browserhelper/BrowserHook.h"
#include "browserhelper/PageFilter.h"
#include "browserhelper/ProgramLink.h"
#include "platform/win32/Win32Platform.h"

namespace dav::testing {
namespace {

using hook::BrowserHook;

class BrowserHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    RemoveProgramSettings();
    browser_ = new FakeBrowser();
    hook_ = new BrowserHook(1000);
  }
  void TearDown() override {
    hook_->SetSite(nullptr);
    hook_->Release();
    browser_->Release();
    RemoveProgramSettings();
    OleUninitialize();
  }
  FakeBrowser* browser_ = nullptr;
  BrowserHook* hook_ = nullptr;
};

TEST_F(BrowserHookTest, SetSiteAdvisesOnceAndSetSiteNullUnadvises) {
  ASSERT_EQ(hook_->SetSite(static_cast<IWebBrowser2*>(browser_)), S_OK);
  EXPECT_EQ(browser_->advises, 1);
  EXPECT_EQ(browser_->Sinks(), 1u);

  IWebBrowser2* site = nullptr;
  ASSERT_EQ(hook_->GetSite(IID_IWebBrowser2, reinterpret_cast<void**>(&site)), S_OK);
  EXPECT_EQ(site, static_cast<IWebBrowser2*>(browser_));
  site->Release();

  // A new site replaces the old one: still one connection.
  ASSERT_EQ(hook_->SetSite(static_cast<IWebBrowser2*>(browser_)), S_OK);
  EXPECT_EQ(browser_->advises, 2);
  EXPECT_EQ(browser_->unadvises, 1);
  EXPECT_EQ(browser_->Sinks(), 1u);

  ASSERT_EQ(hook_->SetSite(nullptr), S_OK);
  EXPECT_EQ(browser_->unadvises, 2);
  EXPECT_EQ(browser_->Sinks(), 0u);
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(hook_->GetSite(IID_IWebBrowser2, &none), E_FAIL);
  EXPECT_EQ(none, nullptr);
}

TEST_F(BrowserHookTest, ASiteThatIsNoBrowserIsRefused) {
  auto* notABrowser = new ScriptObject();
  EXPECT_EQ(hook_->SetSite(notABrowser), E_INVALIDARG);
  notABrowser->Release();
  void* none = nullptr;
  EXPECT_EQ(hook_->GetSite(IID_IUnknown, &none), E_FAIL);
}

TEST_F(BrowserHookTest, WithoutARunningCopyEveryWindowPassesUntouched) {
  ASSERT_FALSE(hook::ProgramIsRunning());
  ASSERT_EQ(hook_->SetSite(static_cast<IWebBrowser2*>(browser_)), S_OK);
  for (DWORD flags : {0ul, 0x80ul, 0x100ul}) {
    auto result = browser_->NewWindow3(L"http://ads.example.com/pop.html", flags);
    EXPECT_EQ(result.target, nullptr) << flags;
    EXPECT_FALSE(result.cancel) << flags;
  }
  auto second = browser_->NewWindow2();
  EXPECT_EQ(second.target, nullptr);
  EXPECT_FALSE(second.cancel);
  EXPECT_FALSE(hook_->Link()->Connected());
  EXPECT_FALSE(hook::ProgramIsRunning());
}

// The helper decides on NewWindow3 alone, whatever came before it: a fresh helper for each row,
// with a program that blocks and protects nothing, so that every window it decides on is stopped.
TEST(BrowserHookNewWindow, NewWindow2IsLeftAloneAndNewWindow3IsDecidedOnAFreshHelper) {
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  RemoveProgramSettings();  // no allow key, the two-click override on
  struct Raised {
    bool third;    // NewWindow3, else NewWindow2
    DWORD flags;   // NewWindow3's dwFlags
    bool preset;   // ppDisp already set by another handler
    bool stopped;  // expected: the internal browser comes back
  };
  struct Row {
    const char* name;
    std::vector<Raised> events;
  };
  constexpr DWORD kPopUp = 0x6;  // NWMF_USERINITED | NWMF_FIRST, as a click on a page
  const Row rows[] = {
      {"NewWindow2 alone", {{false, 0, false, false}}},
      {"NewWindow2 alone, ppDisp set", {{false, 0, true, false}}},
      {"NewWindow2, then NewWindow3 asked for by the user", {{false, 0, false, false}, {true, 0x80, false, false}}},
      {"the same with ppDisp set", {{false, 0, true, false}, {true, 0x80, true, false}}},
      {"NewWindow2, then NewWindow3 of a pop-up", {{false, 0, false, false}, {true, kPopUp, false, true}}},
      {"NewWindow3 of a pop-up with ppDisp set", {{true, kPopUp, true, false}}},
  };
  for (const Row& row : rows) {
    auto* internal = new FakeBrowser();
    auto* program = new FakeProgram(internal);
    auto* browser = new FakeBrowser();
    auto* other = new ScriptObject();  // what another handler put into ppDisp
    auto* helper = new BrowserHook(1000, ConnectorTo(program));
    ASSERT_EQ(helper->SetSite(static_cast<IWebBrowser2*>(browser)), S_OK) << row.name;
    int step = 0;
    for (const Raised& raised : row.events) {
      IDispatch* preset = raised.preset ? static_cast<IDispatch*>(other) : nullptr;
      const int asked = program->protectedAsks;
      const auto result = raised.third
                              ? browser->NewWindow3(L"http://popups.example/new.html", raised.flags, L"", preset)
                              : browser->NewWindow2(preset);
      EXPECT_FALSE(result.cancel) << row.name << ", event " << step;
      if (raised.stopped) {
        EXPECT_NE(result.target, nullptr) << row.name << ", event " << step;
        EXPECT_NE(result.target, preset) << row.name << ", event " << step;
        if (result.target) result.target->Release();
      } else {
        EXPECT_EQ(result.target, preset) << row.name << ", event " << step;
      }
      // NewWindow2, windows the user asked for and windows another handler has taken never reach
      // the program.
      if (!raised.stopped) {
        EXPECT_EQ(program->protectedAsks, asked) << row.name << ", event " << step;
      }
      ++step;
    }
    // ppDisp set by another handler was neither replaced nor released.
    other->AddRef();
    EXPECT_EQ(other->Release(), 1u) << row.name;
    helper->SetSite(nullptr);
    helper->Release();
    other->Release();
    browser->Release();
    program->Release();
    internal->Release();
  }
  OleUninitialize();
}

// The document of the fake browser: an ad image, a banner-sized image, an ordinary image, a web
// bug, a Flash embed from an ad server and an object element without a source.
struct Page {
  ScriptObject* document = new ScriptObject();
  ScriptObject* adImage = MakeElement(L"src", L"http://www.news.example/ads/top.gif", 10, 10);
  ScriptObject* banner = MakeElement(L"src", L"http://www.news.example/top.gif", 728, 90);
  ScriptObject* photo = MakeElement(L"src", L"http://www.news.example/photo.jpg", 200, 150);
  ScriptObject* bug = MakeElement(L"src", L"http://track.elsewhere.example/p.gif", 1, 1);
  ScriptObject* flash = MakeElement(L"src", L"http://ad.doubleclick.net/x.swf", 300, 250);
  ScriptObject* object = MakeElement(L"data", L"", 468, 60);
  Page() {
    ScriptObject* images = MakeCollection({adImage, banner, photo, bug});
    ScriptObject* embeds = MakeCollection({flash});
    ScriptObject* objects = MakeCollection({object});
    document->SetObject(L"images", images);
    document->SetObject(L"embeds", embeds);
    document->SetMethod(L"getElementsByTagName", [objects](DISPPARAMS* params, VARIANT* result) -> HRESULT {
      if (!params || params->cArgs != 1 || params->rgvarg[0].vt != VT_BSTR) return E_INVALIDARG;
      if (std::wstring(params->rgvarg[0].bstrVal) != L"object") return E_INVALIDARG;
      result->vt = VT_DISPATCH;
      result->pdispVal = objects;
      objects->AddRef();
      return S_OK;
    });
    images->Release();
    embeds->Release();
  }
  ~Page() {
    for (ScriptObject* o : {document, adImage, banner, photo, bug, flash, object}) o->Release();
  }
  static std::wstring Display(ScriptObject* element) { return element->Child(L"style")->Text(L"display"); }
};

TEST(PageFilter, RemovesWhatTheRulesMarkAndShowsWebBugs) {
  Page page;
  hook::AdPatternList patterns;
  patterns.Add(hook::BuiltInAdPatterns());
  hook::AdFilterSettings settings;
  settings.adTypes = 0;
  settings.bannerSized = true;
  settings.showWebBugs = true;
  const auto count = hook::FilterDocument(page.document, L"http://www.news.example/today.html", settings, patterns);
  EXPECT_EQ(count.looked, 6);
  EXPECT_EQ(count.removed, 4);
  EXPECT_EQ(count.replaced, 1);
  EXPECT_EQ(Page::Display(page.adImage), L"none");
  EXPECT_EQ(Page::Display(page.banner), L"none");
  EXPECT_EQ(Page::Display(page.photo), L"");
  EXPECT_EQ(Page::Display(page.flash), L"none");
  EXPECT_EQ(Page::Display(page.object), L"none");
  EXPECT_EQ(Page::Display(page.bug), L"");
  EXPECT_EQ(page.bug->Text(L"src"), hook::WebBugImageAddress());
  EXPECT_EQ(page.bug->Text(L"width"), L"16");
  EXPECT_EQ(page.photo->puts, 0);
}

TEST(PageFilter, ImagesOnlyLeavesPlugInsAndDisabledTouchesNothing) {
  Page page;
  hook::AdPatternList patterns;
  patterns.Add(hook::BuiltInAdPatterns());
  hook::AdFilterSettings settings;
  settings.adTypes = 1;
  settings.bannerSized = true;
  auto count = hook::FilterDocument(page.document, L"http://www.news.example/", settings, patterns);
  EXPECT_EQ(count.removed, 2);
  EXPECT_EQ(Page::Display(page.flash), L"");
  EXPECT_EQ(Page::Display(page.object), L"");
  EXPECT_EQ(page.bug->Text(L"src"), L"http://track.elsewhere.example/p.gif");

  Page untouched;
  settings.adTypes = 3;
  count = hook::FilterDocument(untouched.document, L"http://www.news.example/", settings, patterns);
  EXPECT_EQ(count.looked, 0);
  for (ScriptObject* element : {untouched.adImage, untouched.banner, untouched.flash, untouched.bug}) {
    EXPECT_EQ(Page::Display(element), L"");
  }
}

// A page makes its addresses as long as it likes; the filter reads their beginnings, with the same
// results.
TEST(PageFilter, JudgesLongAddressesByTheirBeginning) {
  ScriptObject* document = new ScriptObject();
  ScriptObject* ad = MakeElement(L"src", L"http://www.news.example/ads/top.gif?" + std::wstring(300000, L'x'), 10, 10);
  ScriptObject* bug = MakeElement(L"src", L"http://track.elsewhere.example/p.gif?" + std::wstring(300000, L'y'), 1, 1);
  ScriptObject* photo = MakeElement(L"src", L"http://www.news.example/photo.jpg?" + std::wstring(300000, L'z'), 1, 1);
  ScriptObject* images = MakeCollection({ad, bug, photo});
  document->SetObject(L"images", images);
  images->Release();
  hook::AdPatternList patterns;
  patterns.Add(hook::BuiltInAdPatterns());
  hook::AdFilterSettings settings;
  settings.adTypes = 1;
  settings.showWebBugs = true;
  const std::wstring page = L"http://www.news.example/" + std::wstring(1000000, L'p');
  const auto count = hook::FilterDocument(document, page, settings, patterns);
  EXPECT_EQ(count.looked, 3);
  EXPECT_EQ(count.removed, 1);
  EXPECT_EQ(count.replaced, 1) << "the 1 x 1 picture from another site, judged by the page's host";
  EXPECT_EQ(Page::Display(ad), L"none");
  EXPECT_EQ(bug->Text(L"src"), hook::WebBugImageAddress());
  EXPECT_EQ(Page::Display(photo), L"");
  EXPECT_EQ(photo->puts, 0) << "a 1 x 1 picture from the page's own site stays";
  for (ScriptObject* o : {document, ad, bug, photo}) o->Release();
}

TEST_F(BrowserHookTest, DocumentCompleteAppliesTheStoredSettingsToThePage) {
  Page page;
  browser_->SetDocument(page.document);
  ASSERT_EQ(hook_->SetSite(static_cast<IWebBrowser2*>(browser_)), S_OK);

  // Fresh settings: "(Disabled)", nothing is removed.
  browser_->DocumentComplete(browser_->location);
  EXPECT_EQ(Page::Display(page.adImage), L"");

  // Read at each page: "Flash Ads Only" with the pattern rule, then web bugs shown.
  WriteProgramSetting(L"cboAdTypesToBlock", L"2");
  browser_->DocumentComplete(browser_->location);
  EXPECT_EQ(Page::Display(page.flash), L"none");
  EXPECT_EQ(Page::Display(page.adImage), L"");
  WriteProgramSetting(L"chkShowWebBugs", L"1");
  browser_->DocumentComplete(browser_->location);
  EXPECT_EQ(page.bug->Text(L"src"), hook::WebBugImageAddress());
}

TEST_F(BrowserHookTest, TheAllowKeyIsReadWhenTheWindowIsAskedFor) {
  // Without a program every window passes; what is checked here is that the helper reads the key
  // as the rule asks: a held key passes before the program is consulted.
  const hook::NewWindowSettings settings{17, true};
  keybd_event(VK_CONTROL, 0, 0, 0);
  hook::ProgramLink link(L"test", std::make_shared<Win32KeyState>(), 1000);
  const auto answer = link.Decide({L"http://x.example/", 0}, settings, 1);
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_EQ(answer.verdict, hook::Verdict::AllowKey);
  EXPECT_EQ(answer.internalBrowser, nullptr);
  EXPECT_EQ(link.Decide({L"http://x.example/", 0}, settings, 2).verdict, hook::Verdict::NoProgram);
}

}  // namespace
}  // namespace dav::testing
