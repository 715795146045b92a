#include "engine/history/PopupOpener.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fakes/FakeShell.h"
#include "fakes/RecordingInternetExplorer.h"
#include "fakes/ScriptedPrompts.h"
#include "settings/AppInfo.h"

namespace dav {
namespace {

class PopupOpenerTest : public ::testing::Test {
 protected:
  static PopupRequest Popup(std::wstring browser, std::wstring url) {
    PopupRequest request;
    request.browser = std::move(browser);
    request.url = std::move(url);
    return request;
  }

  testing::RecordingInternetExplorer internetExplorer;
  testing::FakeShell shell;
  testing::ScriptedPrompts prompts;
  PopupOpener opener{internetExplorer, shell, prompts};
};

TEST_F(PopupOpenerTest, InternetExplorerPopUpIsNavigatedSizedPlacedAndShownInThisOrder) {
  auto request = Popup(L"IE", L"http://ads.example.com/");
  request.flags = 2;
  request.frameName = L"ignored";
  request.postData = L"a=b";
  request.headers = L"X: y\r\n";
  request.height = 300;
  request.width = 200;
  request.left = 15;
  request.top = 25;
  request.statusBar = false;
  request.menuBar = true;
  request.toolBar = false;

  EXPECT_TRUE(opener.OpenSite(request));

  EXPECT_EQ(internetExplorer.calls,
            (std::vector<std::wstring>{L"Create", L"Navigate2=http://ads.example.com/|2||a=b|X: y\r\n",
                                       L"Height=300", L"Width=200", L"Top=25", L"Left=15",
                                       L"StatusBar=False", L"MenuBar=True", L"ToolBar=False",
                                       L"Visible=True", L"BringToTop"}));
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_TRUE(prompts.shown.empty());
}

struct GeometryCase {
  std::int32_t height, width, left, top;
  std::vector<std::wstring> set;
};

class GeometryRules : public PopupOpenerTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(GeometryRules, OnlyPositiveValuesAreSet) {
  const auto& c = GetParam();
  auto request = Popup(L"IE", L"http://x/");
  request.height = c.height;
  request.width = c.width;
  request.left = c.left;
  request.top = c.top;
  opener.OpenSite(request);
  std::vector<std::wstring> geometry;
  for (const auto& call : internetExplorer.calls) {
    for (const wchar_t* name : {L"Height=", L"Width=", L"Top=", L"Left="}) {
      if (call.rfind(name, 0) == 0) geometry.push_back(call);
    }
  }
  EXPECT_EQ(geometry, c.set);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, GeometryRules,
    ::testing::Values(GeometryCase{0, 300, 0, 0, {L"Width=300"}},
                      GeometryCase{0, 0, 0, 0, {}},
                      GeometryCase{-1, -200, -3, -4, {}},
                      GeometryCase{1, 1, 1, 1, {L"Height=1", L"Width=1", L"Top=1", L"Left=1"}},
                      GeometryCase{0, 0, 7, 9, {L"Top=9", L"Left=7"}}));

TEST_F(PopupOpenerTest, NetscapeWebAddressGoesToTheShell) {
  for (const wchar_t* url : {L"http://example.com/pop", L"HTTPS://example.com/", L"ftp://files.example/x"}) {
    EXPECT_TRUE(opener.OpenSite(Popup(L"NN", url))) << url;
  }
  EXPECT_EQ(shell.opened, (std::vector<std::wstring>{L"http://example.com/pop", L"HTTPS://example.com/",
                                                     L"ftp://files.example/x"}));
  EXPECT_TRUE(internetExplorer.calls.empty());
  EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(PopupOpenerTest, NetscapeAddressThatIsNotAWebAddressIsRefusedWithAMessage) {
  for (const wchar_t* url :
       {L"C:\\Windows\\system32\\calc.exe", L"file:///C:/boot.ini", L"\\\\server\\share\\run.bat",
        L"javascript:alert(1)", L"mailto:a@example.com", L"", L" http://leading.blank/",
        L"httpx://example.com/", L"http:example.com"}) {
    prompts.shown.clear();
    EXPECT_FALSE(opener.OpenSite(Popup(L"NN", url))) << url;
    ASSERT_EQ(prompts.shown.size(), 1u) << url;
    EXPECT_NE(prompts.shown[0].text.find(url), std::wstring::npos);
    EXPECT_EQ(prompts.shown[0].caption, app::kTitle);
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Exclamation);
  }
  EXPECT_TRUE(shell.opened.empty());
}

TEST_F(PopupOpenerTest, InternetExplorerAddressThatIsNotAWebAddressIsRefusedWithAMessage) {
  for (const wchar_t* url : {L"file:///C:/boot.ini", L"javascript:alert(1)", L"C:\\run.hta",
                             L"res://shdoclc.dll/x.htm", L"", L"http:example.com"}) {
    prompts.shown.clear();
    auto request = Popup(L"IE", url);
    request.postData = L"a=b";
    request.headers = L"X: y\r\n";
    EXPECT_FALSE(opener.OpenSite(request)) << url;
    ASSERT_EQ(prompts.shown.size(), 1u) << url;
    EXPECT_NE(prompts.shown[0].text.find(url), std::wstring::npos);
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Exclamation);
  }
  EXPECT_TRUE(internetExplorer.calls.empty()) << "no browser is even created";
  for (const wchar_t* url : {L"HTTPS://secure.example/", L"ftp://files.example/"}) {
    EXPECT_TRUE(opener.OpenSite(Popup(L"IE", url))) << url;
  }
}

TEST_F(PopupOpenerTest, OtherBrowserKindsOpenNothing) {
  for (const wchar_t* kind : {L"", L"ie", L"nn", L"XX"}) {
    EXPECT_FALSE(opener.OpenSite(Popup(kind, L"http://x/")));
  }
  EXPECT_TRUE(internetExplorer.calls.empty());
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_TRUE(prompts.shown.empty());
}

class FailingEssentialCall : public PopupOpenerTest,
                             public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(FailingEssentialCall, IsShownOpensNothingAndLeavesNoHiddenBrowser) {
  const std::wstring failing = GetParam();
  internetExplorer.failing.insert(failing);
  auto request = Popup(L"IE", L"http://ads.example.com/");
  request.height = request.width = request.left = request.top = 100;

  EXPECT_FALSE(opener.OpenSite(request));

  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_NE(prompts.shown[0].text.find(L"http://ads.example.com/"), std::wstring::npos);
  EXPECT_NE(prompts.shown[0].text.find(L"Automation error in " + failing), std::wstring::npos);
  EXPECT_EQ(prompts.shown[0].caption, app::kTitle);
  EXPECT_EQ(internetExplorer.calls.back() == L"Quit", failing != L"Create");
  EXPECT_EQ(std::count(internetExplorer.calls.begin(), internetExplorer.calls.end(), L"BringToTop"), 0);
}

INSTANTIATE_TEST_SUITE_P(Calls, FailingEssentialCall,
                         ::testing::Values(L"Create", L"Navigate2", L"Visible"));

class RefusedWindowCall : public PopupOpenerTest,
                          public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(RefusedWindowCall, StillOpensThePopUpAndReportsTheRefusalOnce) {
  const std::wstring refused = GetParam();
  internetExplorer.failing.insert(refused);
  auto request = Popup(L"IE", L"http://ads.example.com/");
  request.height = request.width = request.left = request.top = 100;

  EXPECT_TRUE(opener.OpenSite(request));

  EXPECT_NE(std::find(internetExplorer.calls.begin(), internetExplorer.calls.end(), L"Visible=True"),
            internetExplorer.calls.end());
  EXPECT_EQ(std::count(internetExplorer.calls.begin(), internetExplorer.calls.end(), L"Quit"), 0);
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_NE(prompts.shown[0].text.find(L"http://ads.example.com/"), std::wstring::npos);
  EXPECT_NE(prompts.shown[0].text.find(L"Automation error in " + refused), std::wstring::npos);
}

TEST_P(RefusedWindowCall, ThatTheBrowserDoesNotOfferIsLeftToTheBrowserWithoutAMessage) {
  internetExplorer.notOffered.insert(GetParam());
  auto request = Popup(L"IE", L"http://ads.example.com/");
  request.height = request.width = request.left = request.top = 100;
  EXPECT_TRUE(opener.OpenSite(request));
  EXPECT_TRUE(prompts.shown.empty());
  EXPECT_EQ(internetExplorer.calls.back(), L"BringToTop");
}

INSTANTIATE_TEST_SUITE_P(Calls, RefusedWindowCall,
                         ::testing::Values(L"Height", L"Width", L"Top", L"Left", L"StatusBar",
                                           L"MenuBar", L"ToolBar", L"BringToTop"));

TEST_F(PopupOpenerTest, SeveralRefusedWindowCallsGiveOneMessage) {
  internetExplorer.failing = {L"Height", L"ToolBar"};
  auto request = Popup(L"IE", L"http://x/");
  request.height = 10;
  EXPECT_TRUE(opener.OpenSite(request));
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_NE(prompts.shown[0].text.find(L"Automation error in Height"), std::wstring::npos);
}

TEST_F(PopupOpenerTest, AFailingQuitAfterAFailureIsNotShownTwice) {
  internetExplorer.failing = {L"Navigate2", L"Quit"};
  EXPECT_FALSE(opener.OpenSite(Popup(L"IE", L"http://x/")));
  EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST_F(PopupOpenerTest, AnUnreadableRecordIsShownAndOpensNothing) {
  PopupRecord record = RecordOf(Popup(L"IE", L"http://x/"));
  record.width = L"wide";
  EXPECT_FALSE(opener.OpenRecord(record));
  EXPECT_TRUE(internetExplorer.calls.empty());
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_NE(prompts.shown[0].text.find(L"http://x/"), std::wstring::npos);
}

// Entries that did not keep all of themselves (the history's limits): post data and headers that
// were given up are never sent, not even a part of them, and the pop-up opens by its address; a cut
// address is another address, so the pop-up does not open at all.
TEST_F(PopupOpenerTest, AnEntryThatWasCutOpensByItsAddressOnlyOrNotAtAll) {
  const auto entry = [](bool addressCut, bool postDataDropped, std::wstring postData, std::wstring headers) {
    auto request = Popup(L"IE", L"http://forms.example/send");
    request.flags = 4;
    request.postData = std::move(postData);
    request.headers = std::move(headers);
    request.width = 300;
    PopupRecord record = RecordOf(request);
    record.addressCut = addressCut;
    record.postDataDropped = postDataDropped;
    return record;
  };
  const struct {
    const char* name;
    PopupRecord record;
    const wchar_t* navigation;  // null: nothing opens, the user is told
  } cases[] = {
      {"kept whole", entry(false, false, L"a=1&b=2", L"Content-Type: x\r\n"),
       L"Navigate2=http://forms.example/send|4||a=1&b=2|Content-Type: x\r\n"},
      {"post data given up", entry(false, true, L"", L""), L"Navigate2=http://forms.example/send|4|||"},
      {"given up, a part left", entry(false, true, L"a=1&b", L"Content-Ty"), L"Navigate2=http://forms.example/send|4|||"},
      {"address cut", entry(true, false, L"a=1", L""), nullptr},
      {"address cut, post data given up", entry(true, true, L"", L""), nullptr},
  };
  for (const auto& c : cases) {
    internetExplorer.calls.clear();
    prompts.shown.clear();
    EXPECT_EQ(opener.OpenRecord(c.record), c.navigation != nullptr) << c.name;
    if (c.navigation) {
      ASSERT_GE(internetExplorer.calls.size(), 3u) << c.name;
      EXPECT_EQ(internetExplorer.calls[1], c.navigation) << c.name;
      EXPECT_EQ(internetExplorer.calls[2], L"Width=300") << c.name << ": the rest of the entry is used";
      EXPECT_TRUE(prompts.shown.empty()) << c.name;
    } else {
      EXPECT_TRUE(internetExplorer.calls.empty()) << c.name << ": no browser is even created";
      ASSERT_EQ(prompts.shown.size(), 1u) << c.name;
      EXPECT_NE(prompts.shown[0].text.find(L"http://forms.example/send"), std::wstring::npos) << c.name;
      EXPECT_EQ(prompts.shown[0].caption, app::kTitle);
      EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Exclamation);
    }
  }
}

TEST_F(PopupOpenerTest, WebAddressTest) {
  EXPECT_TRUE(IsWebAddress(L"http://a"));
  EXPECT_TRUE(IsWebAddress(L"Ftp://a"));
  EXPECT_FALSE(IsWebAddress(L"http:/a"));
  EXPECT_FALSE(IsWebAddress(L"gopher://a"));
}

}  // namespace
}  // namespace dav
