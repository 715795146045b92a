// The helper's requests apart from COM: the Blocking put, protecting a site, asking whether an
// address is protected; and the server's command-line switches with the place from which the
// machine-wide registration is allowed.
#include "helperlink/com/HelperRequests.h"

#include <gtest/gtest.h>

#include <vector>

#include "fakes/MemoryListFileStorage.h"
#include "fakes/MemorySettingsStore.h"
#include "fakes/RecordingErrorReporter.h"
#include "fakes/ScriptedPrompts.h"
#include "platform/MachineWidePlace.h"
#include "helperlink/com/ServerCommandLine.h"
#include "helperlink/protected/ProtectedSiteCommands.h"
#include "settings/AppInfo.h"

namespace dav {
namespace {

constexpr wchar_t kFolder[] = L"C:\\DAV\\Files\\";
constexpr wchar_t kPath[] = L"C:\\DAV\\Files\\ProtectedTitles.txt";

class PutBlockingTest : public ::testing::Test {
 protected:
  bool Put(bool on) {
    return PutBlocking(on, values, settings, [this](std::wstring_view m) { sent.emplace_back(m); });
  }
  testing::MemorySettingsStore store;
  AppSettings settings{store};
  ProgramValues values;
  std::vector<std::wstring> sent;
};

TEST_F(PutBlockingTest, AChangeStoresAndBroadcastsOnce) {
  values.gBlockingArmed = true;
  EXPECT_TRUE(Put(false));
  EXPECT_FALSE(values.gBlockingArmed);
  EXPECT_EQ(store.Read(L"BlockingArmed"), L"False");
  EXPECT_EQ(sent, (std::vector<std::wstring>{L"BlockingStatusChanged"}));
  EXPECT_TRUE(Put(true));
  EXPECT_EQ(store.Read(L"BlockingArmed"), L"True");
  EXPECT_EQ(sent.size(), 2u);
}

TEST_F(PutBlockingTest, TheCurrentValueWritesAndSendsNothing) {
  values.gBlockingArmed = true;
  EXPECT_FALSE(Put(true));
  EXPECT_EQ(store.writes, 0);
  EXPECT_TRUE(sent.empty());
}

class AddToProtectedSitesTest : public ::testing::Test {
 protected:
  AddToProtectedSitesTest() : sites(files, errors, kFolder) { sites.Load(); }

  bool Add(std::wstring& url) { return AddToProtectedSites(url, sites, prompts, app::kTitle); }

  testing::MemoryListFileStorage files;
  testing::RecordingErrorReporter errors;
  testing::ScriptedPrompts prompts;
  ProtectedSites sites;
};

TEST_F(AddToProtectedSitesTest, AddsTheLowerCaseSiteNameWritesTheFileAndRefusesTheSameSiteAgain) {
  std::wstring url = L"http://shop.EXAMPLE.com/x";
  EXPECT_TRUE(Add(url));
  EXPECT_EQ(url, L"example");
  EXPECT_EQ(sites.gProtectedTitles(), (TitleCollection{L"example"}));
  EXPECT_EQ(sites.ListItems(), (std::vector<std::wstring>{L"example"}));
  EXPECT_EQ(files.writes, 1);
  EXPECT_NE(files.files[kPath].find(L"example"), std::wstring::npos);

  std::wstring again = L"example.com";
  EXPECT_FALSE(Add(again));
  EXPECT_EQ(again, L"example");
  EXPECT_EQ(sites.gProtectedTitles().size(), 1u);
  EXPECT_EQ(files.writes, 1);
  EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(AddToProtectedSitesTest, OnlyAnExactlyEqualEntryCountsAsPresent) {
  files.files[kPath] = L"Example\r\n";
  sites.Load();
  std::wstring url = L"www.example.com";
  EXPECT_TRUE(Add(url));
  EXPECT_EQ(sites.gProtectedTitles(), (TitleCollection{L"Example", L"example"}));
}

TEST_F(AddToProtectedSitesTest, AnEmptySiteNameAddsNothingWithoutAsking) {
  std::wstring url;
  EXPECT_FALSE(Add(url));
  EXPECT_TRUE(sites.gProtectedTitles().empty());
  EXPECT_TRUE(prompts.shown.empty());
  EXPECT_EQ(files.writes, 0);
}

// The site name of "http://e\nh.example/" is "e\nh": saved, it would come back as "e" and "h",
// and "h" protects every http address.
TEST_F(AddToProtectedSitesTest, ASiteNameTheListFileCannotHoldIsRefusedWithAMessage) {
  struct Case {
    std::wstring url;
    const wchar_t* message;
  };
  for (const Case& c : {Case{L"http://e\nh.example/", kEntryLineBreakMessage},
                        Case{L"http://\u0436\u0436.example/", kEntryCodePageMessage}}) {
    prompts.shown.clear();
    std::wstring url = c.url;
    EXPECT_FALSE(Add(url)) << ::testing::PrintToString(c.url);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, c.message);
  }
  EXPECT_TRUE(sites.gProtectedTitles().empty());
  EXPECT_EQ(files.writes, 0);
}

struct TarnbeckCase {
  PromptAnswer answer;
  bool added;
};

class ProtectTarnbeckTest : public AddToProtectedSitesTest,
                            public ::testing::WithParamInterface<TarnbeckCase> {};

TEST_P(ProtectTarnbeckTest, AsksFirstAndCancelAddsNothing) {
  prompts.answers.push_back(GetParam().answer);
  std::wstring url = L"http://www.Tarnbeck.com/tests";
  EXPECT_EQ(Add(url), GetParam().added);
  EXPECT_EQ(url, L"tarnbeck");
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].text, L"If you protect tarnbeck, the online tests page will no longer be blocked.");
  EXPECT_EQ(prompts.shown[0].caption, L"Tarnbeck Dav Od Aveduze");
  EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::OkCancel);
  EXPECT_EQ(sites.gProtectedTitles().size(), GetParam().added ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, ProtectTarnbeckTest,
                         ::testing::Values(TarnbeckCase{PromptAnswer::Ok, true},
                                           TarnbeckCase{PromptAnswer::Cancel, false}));

TEST_F(AddToProtectedSitesTest, IsSiteProtectedTestsWholeAddressesAgainstTheList) {
  files.files[kPath] = L"Example\r\n";
  sites.Load();
  EXPECT_TRUE(IsSiteProtected(L"http://www.example.com/page.html", sites));
  EXPECT_FALSE(IsSiteProtected(L"http://www.other.com/", sites));
  EXPECT_FALSE(IsSiteProtected(L"", sites));
}

struct CommandLineCase {
  const wchar_t* line;
  ServerCommand command;
};

class ServerCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(ServerCommandLineTest, OnlyTheRegistrationSwitchesChangeTheStart) {
  EXPECT_EQ(ServerCommandFromCommandLine(GetParam().line), GetParam().command);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ServerCommandLineTest,
    ::testing::Values(CommandLineCase{L"", ServerCommand::Run},
                      CommandLineCase{L" RunAtStartUp", ServerCommand::Run},
                      CommandLineCase{L"-Embedding", ServerCommand::Run},
                      CommandLineCase{L"/Embedding", ServerCommand::Run},
                      CommandLineCase{L"/RegServer", ServerCommand::Register},
                      CommandLineCase{L"-regserver", ServerCommand::Register},
                      CommandLineCase{L"/UnregServer", ServerCommand::Unregister},
                      CommandLineCase{L"  /UNREGSERVER ", ServerCommand::Unregister},
                      CommandLineCase{L"RegServer", ServerCommand::Run},
                      CommandLineCase{L"/RegServerX", ServerCommand::Run}));

struct PlaceCase {
  const wchar_t* path;
  bool inside;
};

class MachineWidePlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(MachineWidePlaceTest, OnlyAProgramInsideProgramFilesMayRegisterForTheMachine) {
  const std::vector<std::wstring> folders = {L"C:\\Program Files", L"C:\\Program Files (x86)\\"};
  EXPECT_EQ(LiesInsideAnyOf(GetParam().path, folders), GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, MachineWidePlaceTest,
    ::testing::Values(PlaceCase{L"C:\\Program Files\\Dav Od Aveduze\\DavOdAveduze.exe", true},
                      PlaceCase{L"c:\\PROGRAM FILES\\Dav Od Aveduze\\DavOdAveduze.exe", true},
                      PlaceCase{L"C:\\Program Files (x86)\\Dav\\DavOdAveduze.exe", true},
                      PlaceCase{L"C:\\Program Files\\DavOdAveduze.exe", true},
                      PlaceCase{L"C:\\Users\\me\\AppData\\Local\\Programs\\Dav Od Aveduze\\DavOdAveduze.exe", false},
                      PlaceCase{L"C:\\Program Files Mine\\DavOdAveduze.exe", false},
                      PlaceCase{L"C:\\Program FilesX\\DavOdAveduze.exe", false},
                      PlaceCase{L"C:\\Program Files\\..\\Users\\me\\DavOdAveduze.exe", false},
                      PlaceCase{L"C:\\Program Files\\.\\DavOdAveduze.exe", false},
                      PlaceCase{L"C:\\Program Files", false},
                      PlaceCase{L"C:\\Program Files\\", false},
                      PlaceCase{L"D:\\Program Files\\DavOdAveduze.exe", false},
                      PlaceCase{L"", false}));

}  // namespace
}  // namespace dav
