/*
 * Tests reading and writing the protected-titles list file through an in-memory storage fake and a
 * reporter that records each error, plus the ProtectedSites object built on them. ReadListFile
 * appends the file's nonempty lines to a collection in file order. WriteListFile stores the
 * collection last entry first, with CRLF after each line, so every save and reload reverses the
 * order. A failure is reported once with the path and leaves the collection as it was.
 * ProtectedSites keeps both a collection and list-box items, and after a failed load it refuses to
 * save until the file has been read.
 */
#include "helperlink/protected/ListFile.h"

#include <gtest/gtest.h>

#include "fakes/MemoryListFileStorage.h"
#include "fakes/RecordingErrorReporter.h"
#include "helperlink/protected/ProtectedSites.h"

namespace dav {
namespace {

constexpr wchar_t kFolder[] = L"C:\\PROGRA~1\\DAVODA~1\\Files\\";
constexpr wchar_t kPath[] = L"C:\\PROGRA~1\\DAVODA~1\\Files\\ProtectedTitles.txt";

class ListFileTest : public ::testing::Test {
 protected:
  testing::MemoryListFileStorage files;
  testing::RecordingErrorReporter errors;
};

TEST_F(ListFileTest, ReadsLinesInFileOrderAndSkipsEmptyOnes) {
  // Traced: the empty line between b and a is dropped, and the line of two spaces is kept because
  // only empty lines are skipped. A last line without CRLF still counts. All of them are appended
  // after the entry already present.
  files.files[kPath] = L"b\r\n\r\na\r\n  \r\nlast without end";
  TitleCollection titles = {L"kept"};
  EXPECT_TRUE(ReadListFile(kPath, titles, files, errors));
  EXPECT_EQ(titles, (TitleCollection{L"kept", L"b", L"a", L"  ", L"last without end"}));
  EXPECT_TRUE(errors.reports.empty());
}

TEST_F(ListFileTest, AcceptsLinesEndedByALineFeedAlone) {
  files.files[kPath] = L"one\ntwo\n";
  TitleCollection titles;
  ReadListFile(kPath, titles, files, errors);
  EXPECT_EQ(titles, (TitleCollection{L"one", L"two"}));
}

// No entry read from the file holds a line break, and a byte-order mark saved by an editor does
// not become part of the first entry.
TEST_F(ListFileTest, EveryLineEndAndAByteOrderMarkAreTakenApart) {
  struct Case {
    std::wstring file;
    TitleCollection entries;
  };
  // A lone CR, a lone LF, and LF followed by CR each end a line. A byte-order mark is dropped only
  // at the very start of the file. A line holding a NUL is dropped whole, which is why the last
  // case passes its length, 16, so that the NUL survives the literal.
  const Case cases[] = {
      {L"\uFEFFexample\r\nother\r\n", {L"example", L"other"}},
      {L"\uFEFF\r\nexample", {L"example"}},
      {L"a\rb\r\nc\n\rd", {L"a", L"b", L"c", L"d"}},
      {L"x\uFEFF\r\n", {L"x\uFEFF"}},
      {std::wstring(L"bad\0line\r\ngood\r\n", 16), {L"good"}},
  };
  for (const Case& c : cases) {
    files.files[kPath] = c.file;
    TitleCollection titles;
    EXPECT_TRUE(ReadListFile(kPath, titles, files, errors));
    EXPECT_EQ(titles, c.entries) << ::testing::PrintToString(c.file);
  }
  // A mark left on the first entry would stop that entry from matching any address.
  files.files[kPath] = L"\uFEFFexample\r\n";
  ProtectedSites sites(files, errors, kFolder);
  sites.Load();
  EXPECT_TRUE(sites.IsProtectedAddress(L"http://www.example.com/"));
}

TEST_F(ListFileTest, AMissingFileIsCreatedEmpty) {
  TitleCollection titles;
  EXPECT_TRUE(ReadListFile(kPath, titles, files, errors));
  EXPECT_TRUE(titles.empty());
  // The missing file is created with no content, and the read still counts as a success.
  ASSERT_EQ(files.files.count(kPath), 1u);
  EXPECT_EQ(files.files[kPath], L"");
}

// ReadListFile returns false and the earlier entry stays. The single report carries both an error
// number and the Win32 error recorded at the failure.
TEST_F(ListFileTest, AMissingFolderReportsOnceWithThePathAndKeepsWhatWasThere) {
  files.folderExists = false;
  TitleCollection titles = {L"earlier"};
  EXPECT_FALSE(ReadListFile(kPath, titles, files, errors));
  EXPECT_EQ(titles, (TitleCollection{L"earlier"}));
  ASSERT_EQ(errors.reports.size(), 1u);
  EXPECT_EQ(errors.reports[0].text, std::wstring(L"Error Loading Collection from ") + kPath);
  EXPECT_EQ(errors.reports[0].pending.number, kErrPathNotFound);
  EXPECT_EQ(errors.reports[0].pending.lastDllError, 3);
}

TEST_F(ListFileTest, WritesLastEntryFirstWithCrLfAfterEveryLine) {
  EXPECT_TRUE(WriteListFile({L"first", L"second", L"third"}, kPath, files, errors));
  EXPECT_EQ(files.files[kPath], L"third\r\nsecond\r\nfirst\r\n");
  // An empty collection still writes, leaving an empty file.
  EXPECT_TRUE(WriteListFile({}, kPath, files, errors));
  EXPECT_EQ(files.files[kPath], L"");
}

TEST_F(ListFileTest, NeverWritesAnEmptyLine) {
  WriteListFile({L"a", L"", L"b"}, kPath, files, errors);
  EXPECT_EQ(files.files[kPath], L"b\r\na\r\n");
}

// Entries that would not read back as themselves stay out of the file instead of coming back as
// other entries (an "h" from "e\nh" protects every http address).
TEST_F(ListFileTest, EntriesWithLineBreaksOrCharactersTheCodePageLacksAreNotWritten) {
  const TitleCollection titles = {L"one", L"e\nh", L"cr\rhere", std::wstring(L"nu\0l", 4),
                                  L"\u0436", L"caf\u00e9", L"two"};
  EXPECT_TRUE(WriteListFile(titles, kPath, files, errors));
  // Of the seven entries, the three holding CR, LF or NUL and the one the fake's code page cannot
  // hold are skipped. The entry with é passes, and the three kept come out reversed.
  EXPECT_EQ(files.files[kPath], L"two\r\ncaf\u00e9\r\none\r\n");
  struct Case {
    std::wstring entry;
    EntryProblem problem;
  };
  for (const Case& c : {Case{L"example", EntryProblem::None}, Case{L"e\nh", EntryProblem::LineBreak},
                        Case{L"\r", EntryProblem::LineBreak},
                        Case{std::wstring(1, L'\0'), EntryProblem::LineBreak},
                        Case{L"\u0436", EntryProblem::CodePage}}) {
    // CheckEntry ranks a NUL with the line breaks, matching how reading drops a line that holds
    // one.
    EXPECT_EQ(CheckEntry(c.entry, files), c.problem) << ::testing::PrintToString(c.entry);
  }
}

TEST_F(ListFileTest, EverySaveAndReloadReversesTheOrder) {
  WriteListFile({L"1", L"2", L"3"}, kPath, files, errors);
  TitleCollection reloaded;
  ReadListFile(kPath, reloaded, files, errors);
  // The titles are written as 3, 2, 1 and read back in file order, so the collection returns
  // reversed.
  EXPECT_EQ(reloaded, (TitleCollection{L"3", L"2", L"1"}));
}

TEST_F(ListFileTest, AFailedWriteIsReportedWithThePath) {
  files.readOnly = true;
  EXPECT_FALSE(WriteListFile({L"a"}, kPath, files, errors));
  ASSERT_EQ(errors.reports.size(), 1u);
  EXPECT_EQ(errors.reports[0].text, std::wstring(L"Error Saving Collection to ") + kPath);
  EXPECT_EQ(errors.reports[0].pending.number, kErrPermissionDenied);
}

TEST_F(ListFileTest, LoadingFillsTheCollectionAndTheListBoxInFileOrder) {
  files.files[kPath] = L"b\r\na\r\n";
  ProtectedSites sites(files, errors, kFolder);
  // The list file path is the folder with ProtectedTitles.txt appended.
  EXPECT_EQ(sites.ListFilePath(), kPath);
  sites.gProtectedTitles().push_back(L"from an earlier load");
  // Unlike ReadListFile, Load replaces whatever the collection held before.
  sites.Load();
  EXPECT_EQ(sites.gProtectedTitles(), (TitleCollection{L"b", L"a"}));
  EXPECT_EQ(sites.ListItems(), (std::vector<std::wstring>{L"b", L"a"}));
}

TEST_F(ListFileTest, LoadingWithoutADataFolderLeavesTheListEmptyWithOneReport) {
  files.folderExists = false;
  ProtectedSites sites(files, errors, kFolder);
  sites.Load();
  EXPECT_TRUE(sites.gProtectedTitles().empty());
  EXPECT_TRUE(sites.ListItems().empty());
  ASSERT_EQ(errors.reports.size(), 1u);
  EXPECT_NE(errors.reports[0].text.find(kPath), std::wstring::npos);
}

// A list file that could not be read at start (held open by another program) must not be
// replaced by the few entries added since: they join the file's entries once it can be read.
TEST_F(ListFileTest, AfterAFailedLoadTheFileIsReadBeforeItIsWrittenAgain) {
  // Trace: the load fails and Loaded stays false. Save then retries the read, fails with a second
  // report and writes nothing. Once the file reads, Save merges the file's b and a with the added
  // new. The ads entry is dropped from the collection even though the file held it, while the list
  // box keeps one ads. The file then gets the collection reversed.
  files.files[kPath] = L"b\r\na\r\nads\r\n";
  files.unreadable = true;
  ProtectedSites sites(files, errors, kFolder);
  sites.Load();
  EXPECT_FALSE(sites.Loaded());
  sites.Append(L"new");
  sites.Append(L"ads");
  sites.Remove(L"ads");
  EXPECT_FALSE(sites.Save());
  EXPECT_EQ(files.files[kPath], L"b\r\na\r\nads\r\n") << "the file must stay as it was";
  EXPECT_EQ(files.writes, 0);
  ASSERT_EQ(errors.reports.size(), 2u);
  EXPECT_EQ(errors.reports[1].text, std::wstring(L"Error Loading Collection from ") + kPath);

  files.unreadable = false;
  EXPECT_TRUE(sites.Save());
  EXPECT_TRUE(sites.Loaded());
  EXPECT_EQ(sites.gProtectedTitles(), (TitleCollection{L"b", L"a", L"new"}));
  EXPECT_EQ(sites.ListItems(), (std::vector<std::wstring>{L"b", L"a", L"new", L"ads"}));
  EXPECT_EQ(files.files[kPath], L"new\r\na\r\nb\r\n");
}

TEST_F(ListFileTest, AddressesAreTestedAgainstTheListBoxItems) {
  files.files[kPath] = L"Ads\r\n";
  ProtectedSites sites(files, errors, kFolder);
  sites.Load();
  // Matching ignores case and tests the list-box items rather than the collection.
  EXPECT_TRUE(sites.IsProtectedAddress(L"http://ADS.example.com/x"));
  EXPECT_FALSE(sites.IsProtectedAddress(L""));
  EXPECT_FALSE(sites.IsProtectedAddress(L"http://example.com/"));
}

TEST_F(ListFileTest, AppendAddsToBothListsWithoutWriting) {
  ProtectedSites sites(files, errors, kFolder);
  sites.Load();
  sites.Append(L"example");
  EXPECT_EQ(sites.gProtectedTitles(), (TitleCollection{L"example"}));
  EXPECT_EQ(sites.ListItems(), (std::vector<std::wstring>{L"example"}));
  // Append changes only memory; the file changes at Save.
  EXPECT_EQ(files.writes, 0);
  EXPECT_TRUE(sites.Save());
  EXPECT_EQ(files.files[kPath], L"example\r\n");
}

}  // namespace
}  // namespace dav
