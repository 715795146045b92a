// The error log on disk: silent reports appended as ANSI lines, the file created when missing.
#include "support/errors/AnsiTextAppender.h"

#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "fakes/FakeClock.h"
#include "fakes/MemorySettingsStore.h"
#include "platform/win32/AnsiText.h"
#include "support/errors/ErrorHandler.h"
#include "support/errors/ReportDialog.h"

namespace dav {
namespace {

class NeverShownDialog final : public ReportDialog {
 public:
  bool IsOpen() const override { return false; }
  void ShowData(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&,
                bool, bool) override {
    ++shows;
  }
  int shows = 0;
};

TEST(AnsiTextAppender, CreatesTheFileAndAppendsLinesWithCrLf) {
  testing::ScratchFolder folder;
  AnsiTextAppender appender;
  const std::wstring path = folder.Path() + L"log.txt";
  EXPECT_TRUE(appender.AppendLine(path, L"first"));
  EXPECT_TRUE(appender.AppendLine(path, L"caf\u00e9 \u00c4rger"));
  EXPECT_EQ(folder.ReadBytes(L"log.txt"), "first\r\n" + WideToAnsi(L"caf\u00e9 \u00c4rger") + "\r\n");
  EXPECT_EQ(WideToAnsi(L"\u00e9").size(), 1u);  // one byte per character: ANSI, not UTF-8
}

TEST(AnsiTextAppender, AMissingFolderIsAFailure) {
  AnsiTextAppender appender;
  testing::ScratchFolder folder;
  EXPECT_FALSE(appender.AppendLine(folder.Path() + L"no such folder\\log.txt", L"x"));
}

TEST(SilentErrorHandler, AppendsEveryReportToErrorLogTxtInTheDataFolder) {
  testing::ScratchFolder folder;
  testing::FakeClock clock;
  testing::MemorySettingsStore store;
  AppSettings settings(store);
  NeverShownDialog dialog;
  AnsiTextAppender log;
  cErrorHandler handler({clock,
                         [] {
                           return cSystemInfo({5, 1, 2600, 2, L""}, L"C:\\WINDOWS\\system32",
                                              [] { return BrowserVersion{6, 0}; });
                         },
                         settings, dialog, log, [&] { return folder.Path(); }, L"C:\\Dav"});
  handler.Silent(true);
  std::wstring first = L"Error in main body";
  std::wstring second = L"Error Loading Collection from C:\\Dateien\\\u00dcbersicht.txt";
  handler.StringError(first);
  clock.now = L"12/4/2002 1:02:04 PM";
  handler.StringError(second);
  EXPECT_EQ(dialog.shows, 0);
  EXPECT_EQ(folder.ReadBytes(L"ErrorLog.txt"),
            "Time=12/4/2002 1:02:03 PM;Text=Error in main body;ErrorNumber=0;ErrorDescription=;"
            "LineNumber=0;OS=Windows 2000;IE=6.0\r\n" +
                WideToAnsi(second) + "\r\n");
  EXPECT_EQ(handler.ErrorLogPath(), folder.Path() + L"ErrorLog.txt");
}

}  // namespace
}  // namespace dav
