// The list file on a real disk, in a scratch folder below the user's temporary folder.
#include "helperlink/protected/Win32ListFileStorage.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "fakes/RecordingErrorReporter.h"
#include "helperlink/protected/ListFile.h"
#include "platform/win32/AnsiText.h"

namespace dav {
namespace {

class Win32ListFileStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    folder_ = std::wstring(temp) + L"DavListFileTest" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    path_ = folder_ + L"ProtectedTitles.txt";
  }

  void TearDown() override {
    DeleteFileW(path_.c_str());
    RemoveDirectoryW(path_.c_str());
    RemoveDirectoryW(folder_.c_str());
  }

  std::string RawBytes() const {
    std::string bytes;
    HANDLE file = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    char buffer[1024];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
  }

  std::wstring folder_;
  std::wstring path_;
  Win32ListFileStorage files_;
  testing::RecordingErrorReporter errors_;
};

TEST_F(Win32ListFileStorageTest, ReadingAMissingFileCreatesItEmpty) {
  TitleCollection titles;
  EXPECT_TRUE(ReadListFile(path_, titles, files_, errors_));
  EXPECT_TRUE(titles.empty());
  EXPECT_EQ(RawBytes(), "");
  EXPECT_TRUE(errors_.reports.empty());
}

TEST_F(Win32ListFileStorageTest, WritesAnsiLinesLastEntryFirstAndReadsThemBack) {
  const TitleCollection titles = {L"a", L"caf\u00e9", L"c"};
  ASSERT_TRUE(WriteListFile(titles, path_, files_, errors_));
  EXPECT_EQ(RawBytes(), "c\r\n" + WideToAnsi(L"caf\u00e9") + "\r\na\r\n");

  TitleCollection reloaded;
  ASSERT_TRUE(ReadListFile(path_, reloaded, files_, errors_));
  EXPECT_EQ(reloaded, (TitleCollection{L"c", L"caf\u00e9", L"a"}));
}

TEST_F(Win32ListFileStorageTest, RewritingTruncatesTheOldContent) {
  ASSERT_TRUE(WriteListFile({L"a long first entry", L"another"}, path_, files_, errors_));
  ASSERT_TRUE(WriteListFile({L"x"}, path_, files_, errors_));
  EXPECT_EQ(RawBytes(), "x\r\n");
}

TEST_F(Win32ListFileStorageTest, AMissingFolderIsReportedWithTheFullPath) {
  const std::wstring missing = folder_ + L"NoSuchFolder\\ProtectedTitles.txt";
  TitleCollection titles;
  EXPECT_FALSE(ReadListFile(missing, titles, files_, errors_));
  ASSERT_EQ(errors_.reports.size(), 1u);
  EXPECT_EQ(errors_.reports[0].text, L"Error Loading Collection from " + missing);
  EXPECT_EQ(errors_.reports[0].pending.number, kErrPathNotFound);
}

TEST_F(Win32ListFileStorageTest, AFileThatCannotBeOpenedIsReportedOnWriteAndOnRead) {
  // A folder in the file's place: neither opened for writing nor read as a file.
  ASSERT_TRUE(CreateDirectoryW(path_.c_str(), nullptr));
  EXPECT_FALSE(WriteListFile({L"new"}, path_, files_, errors_));
  TitleCollection titles = {L"in memory"};
  EXPECT_FALSE(ReadListFile(path_, titles, files_, errors_));
  EXPECT_EQ(titles, (TitleCollection{L"in memory"}));
  ASSERT_EQ(errors_.reports.size(), 2u);
  EXPECT_EQ(errors_.reports[0].text, L"Error Saving Collection to " + path_);
  EXPECT_EQ(errors_.reports[1].text, L"Error Loading Collection from " + path_);
  EXPECT_NE(errors_.reports[0].pending.number, 0);
  EXPECT_NE(errors_.reports[0].pending.lastDllError, 0);
  RemoveDirectoryW(path_.c_str());
}

}  // namespace
}  // namespace dav
