/*
 * Tests the add and remove commands for protected titles, driven through ProtectedSites on the
 * in-memory storage with scripted message prompts. The input box is a lambda that records each
 * prompt and title and returns the preset text, and a counter rises each time the diagnostics
 * dialog would open. AddTitle asks for text, screens it, then appends and saves at once.
 * RemoveTitle takes the list-box selection, which may be empty. A failed save keeps the change in
 * memory and is reported, and the next save carries it.
 */
#include "helperlink/protected/ProtectedSiteCommands.h"

#include <gtest/gtest.h>

#include "fakes/MemoryListFileStorage.h"
#include "fakes/RecordingErrorReporter.h"
#include "fakes/ScriptedPrompts.h"
#include "settings/AppInfo.h"

namespace dav {
namespace {

constexpr wchar_t kFolder[] = L"C:\\DAV\\Files\\";
constexpr wchar_t kPath[] = L"C:\\DAV\\Files\\ProtectedTitles.txt";

class ProtectedSiteCommandsTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, not initializer order, so sites follows files and
  // errors, and commands comes after everything it and its lambdas use. The input-box lambda reads
  // typed when it is called, not when it is built.
  ProtectedSiteCommandsTest()
      : sites(files, errors, kFolder),
        commands(
            sites, prompts,
            [this](std::wstring_view prompt, std::wstring_view title) {
              asked.emplace_back(std::wstring(prompt) + L"|" + std::wstring(title));
              return typed;
            },
            [this] { ++diagnosticsShown; }) {}

  void LoadFile(const wchar_t* text) {
    files.files[kPath] = text;
    sites.Load();
  }

  // Sets the text the input box will return, then runs the command and passes back its result.
  bool Add(std::wstring text) {
    typed = std::move(text);
    return commands.AddTitle();
  }

  testing::MemoryListFileStorage files;
  testing::RecordingErrorReporter errors;
  testing::ScriptedPrompts prompts;
  ProtectedSites sites;
  std::wstring typed;
  std::vector<std::wstring> asked;
  int diagnosticsShown = 0;
  ProtectedSiteCommands commands;
};

TEST_F(ProtectedSiteCommandsTest, AddingAsksWithTheInputBoxTexts) {
  Add(L"x");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], L"Don't block windows with titles containing these words:|"
                      L"Enter the Title of a Window to Ignore");
}

TEST_F(ProtectedSiteCommandsTest, AddedEntryGoesToBothListsAndTheFileReversed) {
  LoadFile(L"b\r\na\r\n");
  EXPECT_TRUE(Add(L"c"));
  EXPECT_EQ(sites.gProtectedTitles(), (TitleCollection{L"b", L"a", L"c"}));
  EXPECT_EQ(sites.ListItems(), (std::vector<std::wstring>{L"b", L"a", L"c"}));
  // The whole list is saved at once, reversed.
  EXPECT_EQ(files.files[kPath], L"c\r\na\r\nb\r\n");
  EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ProtectedSiteCommandsTest, EntriesAreKeptAsTypedDuplicatesIncluded) {
  sites.Load();
  // Text is neither trimmed nor refused as a duplicate.
  Add(L" Mixed Case ");
  Add(L" Mixed Case ");
  EXPECT_EQ(sites.gProtectedTitles(), (TitleCollection{L" Mixed Case ", L" Mixed Case "}));
}

TEST_F(ProtectedSiteCommandsTest, CancelOrEmptyTextAddsNothing) {
  sites.Load();
  // Cancel and empty text are the same empty answer here: nothing is added, no prompt appears and
  // nothing is written.
  EXPECT_FALSE(Add(L""));
  EXPECT_TRUE(sites.gProtectedTitles().empty());
  EXPECT_EQ(files.writes, 0);
  EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ProtectedSiteCommandsTest, TheDiagnosticsKeywordInAnyCaseOpensTheDialogAndAddsNothing) {
  sites.Load();
  // The keyword matches in any letter case, but only as the whole text. Each use opens the dialog
  // and stops the add.
  for (const wchar_t* keyword : {L"probe!", L"PROBE!", L"PrObE!"}) {
    EXPECT_FALSE(Add(keyword));
  }
  EXPECT_EQ(diagnosticsShown, 3);
  EXPECT_TRUE(sites.gProtectedTitles().empty());
  EXPECT_EQ(files.writes, 0);
  EXPECT_TRUE(Add(L"probe"));
  EXPECT_EQ(diagnosticsShown, 3) << "only the whole keyword opens the dialog";
  EXPECT_EQ(sites.gProtectedTitles(), (TitleCollection{L"probe"}));
}

// Only the all-lowercase name asks first. Cancel stops the add, and Ok lets the name through as
// typed.
TEST_F(ProtectedSiteCommandsTest, LowerCaseMakerNameAsksFirstAndCancelStops) {
  sites.Load();
  prompts.answers = {PromptAnswer::Cancel};
  EXPECT_FALSE(Add(L"tarnbeck"));
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].text,
            L"If you protect tarnbeck, the online tests page will no longer be blocked.");
  EXPECT_EQ(prompts.shown[0].caption, app::kTitle);
  EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::OkCancel);
  EXPECT_EQ(prompts.shown[0].icon, PromptIcon::None);
  EXPECT_TRUE(sites.gProtectedTitles().empty());

  prompts.answers = {PromptAnswer::Ok};
  EXPECT_TRUE(Add(L"tarnbeck"));
  EXPECT_EQ(sites.gProtectedTitles(), (TitleCollection{L"tarnbeck"}));
}

TEST_F(ProtectedSiteCommandsTest, CapitalisedMakerNameIsAddedWithoutTheQuestion) {
  sites.Load();
  EXPECT_TRUE(Add(L"Tarnbeck"));
  EXPECT_TRUE(prompts.shown.empty());
}

// The limit is inclusive: 50 characters pass, while 51 bring an exclamation prompt and leave the
// entry count at 1.
TEST_F(ProtectedSiteCommandsTest, FiftyCharactersAreAcceptedFiftyOneAreRefused) {
  sites.Load();
  EXPECT_TRUE(Add(std::wstring(50, L'x')));
  EXPECT_TRUE(prompts.shown.empty());

  EXPECT_FALSE(Add(std::wstring(51, L'y')));
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].text, L"Please enter text between 0 and 50 characters in length.");
  EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::Ok);
  EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Exclamation);
  EXPECT_EQ(sites.gProtectedTitles().size(), 1u);
}

TEST_F(ProtectedSiteCommandsTest, AFailedWriteKeepsTheEntryInMemoryAndReportsIt) {
  sites.Load();
  files.readOnly = true;
  // AddTitle still succeeds: the entry stays and protects matching addresses, and only the report
  // shows that the write failed.
  EXPECT_TRUE(Add(L"example"));
  EXPECT_EQ(sites.gProtectedTitles(), (TitleCollection{L"example"}));
  EXPECT_TRUE(sites.IsProtectedAddress(L"http://www.example.com/"));
  ASSERT_EQ(errors.reports.size(), 1u);
  EXPECT_EQ(errors.reports[0].text, std::wstring(L"Error Saving Collection to ") + kPath);

  // The next save writes the whole list, so the entry the failed save missed arrives together with
  // the new one.
  files.readOnly = false;
  Add(L"later");
  EXPECT_EQ(files.files[kPath], L"later\r\nexample\r\n") << "the next save carries both";
}

// Typed or pasted text that the list file could not give back unchanged is refused with a message
// that says why; nothing is added or written.
TEST_F(ProtectedSiteCommandsTest, TextTheListFileCannotHoldIsRefusedWithAMessage) {
  LoadFile(L"a\r\n");
  struct Case {
    std::wstring typed;
    const wchar_t* message;
  };
  // Each case is refused with one exclamation prompt before anything changes. A NUL gets the
  // line-break message, matching how CheckEntry classes it.
  for (const Case& c : {Case{L"\u0436", kEntryCodePageMessage},
                        Case{L"http://e\nh.example/", kEntryLineBreakMessage},
                        Case{L"two\r\nlines", kEntryLineBreakMessage},
                        Case{std::wstring(L"nul\0", 4), kEntryLineBreakMessage}}) {
    prompts.shown.clear();
    EXPECT_FALSE(Add(c.typed)) << ::testing::PrintToString(c.typed);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, c.message);
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Exclamation);
  }
  EXPECT_EQ(sites.gProtectedTitles(), (TitleCollection{L"a"}));
  EXPECT_EQ(files.writes, 0);
}

TEST_F(ProtectedSiteCommandsTest, RemovingWithoutSelectionTellsTheUser) {
  LoadFile(L"a\r\n");
  // std::nullopt means nothing is selected in the list box.
  EXPECT_FALSE(commands.RemoveTitle(std::nullopt));
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].text, L"Please select an item to remove!");
  EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Exclamation);
  EXPECT_EQ(prompts.shown[0].caption, app::kTitle);
  EXPECT_EQ(sites.gProtectedTitles().size(), 1u);
  EXPECT_EQ(files.writes, 0);
}

TEST_F(ProtectedSiteCommandsTest, RemovingOneOfTwoEqualEntriesDropsBothFromTheFileButOneFromTheListBox) {
  LoadFile(L"dup\r\nother\r\ndup\r\n");
  // Index 0 is the first dup in the list box. Removing by value drops both equal entries from the
  // collection and the file, while the list box loses only the selected item, so dup still
  // protects addresses.
  EXPECT_TRUE(commands.RemoveTitle(0));
  EXPECT_EQ(sites.gProtectedTitles(), (TitleCollection{L"other"}));
  EXPECT_EQ(files.files[kPath], L"other\r\n");
  EXPECT_EQ(sites.ListItems(), (std::vector<std::wstring>{L"other", L"dup"}));
  EXPECT_TRUE(sites.IsProtectedAddress(L"http://dup.example/")) << "the list box still shows it";
}

TEST_F(ProtectedSiteCommandsTest, AFailedWriteOnRemoveStillRemovesInMemory) {
  LoadFile(L"a\r\nb\r\n");
  files.readOnly = true;
  // With the file read-only, index 1 still goes from both lists, and the failed write gives one
  // report.
  EXPECT_TRUE(commands.RemoveTitle(1));
  EXPECT_EQ(sites.gProtectedTitles(), (TitleCollection{L"a"}));
  EXPECT_EQ(sites.ListItems(), (std::vector<std::wstring>{L"a"}));
  EXPECT_EQ(errors.reports.size(), 1u);
}

}  // namespace
}  // namespace dav
