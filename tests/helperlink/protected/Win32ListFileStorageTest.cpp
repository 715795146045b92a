// The list file on a real disk, in a scratch folder below the user's temporary folder.
#include "helperlink/protected/Win32ListFileStorage.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

  std::vector<std::wstring> FolderNames() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder_ + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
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

// The new list goes to a temporary file beside the old one, which is swapped in: a swap that fails
// leaves the old list as it was, and no temporary file stays behind either way.
TEST_F(Win32ListFileStorageTest, AWriteThatCannotBeSwappedInKeepsTheOldListAndLeavesNoTemporaryFile) {
  ASSERT_TRUE(WriteListFile({L"old"}, path_, files_, errors_));
  EXPECT_EQ(FolderNames(), (std::vector<std::wstring>{L"ProtectedTitles.txt"}));

  // Another program reads the list and lets nobody replace it meanwhile.
  const HANDLE reader = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteListFile({L"new", L"entries"}, path_, files_, errors_));
  CloseHandle(reader);
  EXPECT_EQ(RawBytes(), "old\r\n");
  EXPECT_EQ(FolderNames(), (std::vector<std::wstring>{L"ProtectedTitles.txt"}));
  ASSERT_EQ(errors_.reports.size(), 1u);
  EXPECT_EQ(errors_.reports[0].pending.number, kErrPermissionDenied);
}

// A character Windows-1252 lacks would be saved as "?", which then protects almost every address.
TEST_F(Win32ListFileStorageTest, CharactersTheCodePageLacksAreNotSaved) {
  if (GetACP() != 1252) GTEST_SKIP() << "the cases are those of Windows-1252";
  EXPECT_TRUE(files_.CanHold(L"caf\u00e9 \u20ac"));
  EXPECT_FALSE(files_.CanHold(L"\u0436"));
  EXPECT_FALSE(files_.CanHold(L"\u0100"));  // best-fit would write "A"
  ASSERT_TRUE(WriteListFile({L"a", L"\u0436", L"caf\u00e9"}, path_, files_, errors_));
  EXPECT_EQ(RawBytes(), "caf\xE9\r\na\r\n");
}

// Notepad saves UTF-8 with a byte-order mark; such a file reads as UTF-8 and the mark is no part
// of the first entry.
TEST_F(Win32ListFileStorageTest, AFileWithAUtf8ByteOrderMarkReadsAsUtf8) {
  const std::string bytes = "\xEF\xBB\xBF" "example\r\ncaf\xC3\xA9\r\n";
  const HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  TitleCollection titles;
  ASSERT_TRUE(ReadListFile(path_, titles, files_, errors_));
  EXPECT_EQ(titles, (TitleCollection{L"example", L"caf\u00e9"}));
}

}  // namespace
}  // namespace dav
