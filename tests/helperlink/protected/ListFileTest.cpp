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

TEST_F(ListFileTest, AMissingFileIsCreatedEmpty) {
  TitleCollection titles;
  EXPECT_TRUE(ReadListFile(kPath, titles, files, errors));
  EXPECT_TRUE(titles.empty());
  ASSERT_EQ(files.files.count(kPath), 1u);
  EXPECT_EQ(files.files[kPath], L"");
}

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
  EXPECT_TRUE(WriteListFile({}, kPath, files, errors));
  EXPECT_EQ(files.files[kPath], L"");
}

TEST_F(ListFileTest, NeverWritesAnEmptyLine) {
  WriteListFile({L"a", L"", L"b"}, kPath, files, errors);
  EXPECT_EQ(files.files[kPath], L"b\r\na\r\n");
}

TEST_F(ListFileTest, EverySaveAndReloadReversesTheOrder) {
  WriteListFile({L"1", L"2", L"3"}, kPath, files, errors);
  TitleCollection reloaded;
  ReadListFile(kPath, reloaded, files, errors);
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
  EXPECT_EQ(sites.ListFilePath(), kPath);
  sites.gProtectedTitles().push_back(L"from an earlier load");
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

TEST_F(ListFileTest, AddressesAreTestedAgainstTheListBoxItems) {
  files.files[kPath] = L"Ads\r\n";
  ProtectedSites sites(files, errors, kFolder);
  sites.Load();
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
  EXPECT_EQ(files.writes, 0);
  EXPECT_TRUE(sites.Save());
  EXPECT_EQ(files.files[kPath], L"example\r\n");
}

}  // namespace
}  // namespace dav
