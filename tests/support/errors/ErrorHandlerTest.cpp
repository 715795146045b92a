// cErrorHandler with a fake dialog, an in-memory error log and fixed system facts.
#include "support/errors/ErrorHandler.h"

#include <gtest/gtest.h>

#include "FakeReportDialog.h"
#include "MemoryTextAppender.h"
#include "fakes/FakeClock.h"
#include "fakes/MemorySettingsStore.h"
#include "platform/errors/PendingError.h"
#include "platform/errors/RuntimeError.h"

namespace dav {
namespace {

constexpr wchar_t kDataFolder[] = L"C:\\PROGRA~1\\DAVODA~1\\Files\\";
constexpr wchar_t kLogPath[] = L"C:\\PROGRA~1\\DAVODA~1\\Files\\ErrorLog.txt";
constexpr wchar_t kUnavailable[] = L"System Information Is Unavailable At This Time";

// Fixed system facts: a version 4.10 system with browser 6.0, which the report lines name as
// Windows 98 and IE=6.0.
cSystemInfo Windows98WithIE6() {
  return cSystemInfo({4, 10, 0x040A08AE, 1, L" A "}, L"C:\\WINDOWS\\SYSTEM",
                     [] { return BrowserVersion{6, 0}; });
}

class ErrorHandlerTest : public ::testing::Test {
 protected:
  testing::FakeClock clock;
  testing::MemorySettingsStore store;
  AppSettings settings{store};
  testing::FakeReportDialog dialog;
  testing::MemoryTextAppender log;
  int systemInfosMade = 0;
  // Counts each system info made; the handler calls it through the lambda in MakeHandler, so a
  // test can swap it after the handler is built.
  std::function<cSystemInfo()> makeSystemInfo = [this] {
    ++systemInfosMade;
    return Windows98WithIE6();
  };

  cErrorHandler MakeHandler() {
    // The handler gets the clock, system facts, settings, dialog, log, a data folder provider and
    // the app path; the error log lives in the data folder.
    return cErrorHandler({clock, [this] { return makeSystemInfo(); }, settings, dialog, log,
                          [] { return std::wstring(kDataFolder); }, L"C:\\Program Files\\Dav"});
  }
};

TEST_F(ErrorHandlerTest, ReportLineOfAFailedLaunchOnWindows98) {
  cErrorHandler handler = MakeHandler();
  std::wstring text = kUnavailable;
  // StringError rewrites the text in place into the report line and returns false; with no pending
  // error the number and line are 0 and the description is empty.
  EXPECT_FALSE(handler.StringError(text));
  EXPECT_EQ(text,
            L"Time=12/4/2002 1:02:03 PM;Text=System Information Is Unavailable At This Time;"
            L"ErrorNumber=0;ErrorDescription=;LineNumber=0;OS=Windows 98;IE=6.0");
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0].message, text);
}

TEST_F(ErrorHandlerTest, ReportCarriesThePendingErrorAndTheTextAsPassed) {
  cErrorHandler handler = MakeHandler();
  std::wstring text = L"Error Loading Collection from C:\\a b;c&d.txt";
  {
    // ErrorTrapScope makes this the pending error only until the block ends; the report takes
    // number, description and line from it, and the semicolon in the text becomes %3B so it cannot
    // split a field.
    const ErrorTrapScope trap(PendingError{53, L"File not found", L"DavOdAveduze", 120, 2});
    handler.StringError(text);
  }
  EXPECT_EQ(text,
            L"Time=12/4/2002 1:02:03 PM;Text=Error Loading Collection from C:\\a b%3Bc&d.txt;"
            L"ErrorNumber=53;ErrorDescription=File not found;LineNumber=120;OS=Windows 98;IE=6.0");
}

TEST_F(ErrorHandlerTest, OsPairNamesThePlatformOfAFreshSystemInfo) {
  cErrorHandler handler = MakeHandler();
  // Building the handler makes one system info; each report makes another, which fixes that
  // report's OS and IE fields.
  EXPECT_EQ(systemInfosMade, 1);  // the handler's own
  makeSystemInfo = [this] {
    ++systemInfosMade;
    return cSystemInfo({5, 1, 2600, 2, L"Service Pack 2"}, L"C:\\WINDOWS\\system32",
                        [] { return BrowserVersion{5, 50}; });
  };
  std::wstring text = L"Error in main body";
  handler.StringError(text);
  EXPECT_EQ(systemInfosMade, 2);
  EXPECT_NE(text.find(L";OS=Windows 2000;IE=5.50"), std::wstring::npos) << text;
}

TEST_F(ErrorHandlerTest, DialogIsShownModallyAndEditableWithTheReportAddress) {
  settings.Save(setting::ReportServerHost, std::wstring_view(L"127.0.0.1:8081"));
  settings.Save(setting::SupportEmail, std::wstring_view(L"help@example.org"));
  cErrorHandler handler = MakeHandler();
  std::wstring text = L"Error in main body";
  handler.StringError(text);
  ASSERT_EQ(dialog.shown.size(), 1u);
  const testing::ShownReport& shown = dialog.shown[0];
  EXPECT_EQ(shown.caption, L"An Error Has Occured");
  EXPECT_EQ(shown.title,
            L"Click send to anonymously report this error. Only include your email if you would "
            L"like to be contacted regarding this error. If you can provide further details, send "
            L"them to help@example.org");
  EXPECT_EQ(shown.url, L"http://127.0.0.1:8081/errorsubmission.asp?");
  EXPECT_TRUE(shown.modal);
  EXPECT_TRUE(shown.editable);
  // While the dialog takes the report, nothing goes to the log.
  EXPECT_TRUE(log.files.empty());
}

TEST_F(ErrorHandlerTest, SettingsDefaultsNameTheHostAndTheAddress) {
  cErrorHandler handler = MakeHandler();
  std::wstring text = L"x";
  handler.StringError(text);
  ASSERT_EQ(dialog.shown.size(), 1u);
  // With nothing stored, both the host and the email come from the settings' defaults.
  EXPECT_EQ(dialog.shown[0].url,
            L"http://" + std::wstring(*setting::ReportServerHost.defaultValue) + L"/errorsubmission.asp?");
  const std::wstring& title = dialog.shown[0].title;
  const std::wstring email(*setting::SupportEmail.defaultValue);
  EXPECT_TRUE(title.ends_with(L"send them to " + email));
}

TEST_F(ErrorHandlerTest, SilentModeAppendsEachReportToTheErrorLog) {
  cErrorHandler handler = MakeHandler();
  EXPECT_FALSE(handler.Silent());
  handler.Silent(true);
  EXPECT_TRUE(handler.Silent());
  std::wstring first = L"first";
  std::wstring second = L"second";
  handler.StringError(first);
  clock.now = L"12/4/2002 1:05:00 PM";
  // The clock moves between reports, and each line carries the time of its own report.
  handler.StringError(second);
  EXPECT_TRUE(dialog.shown.empty());
  // Silent mode shows no dialog and appends each line, in order, to ErrorLog.txt in the data
  // folder.
  ASSERT_EQ(log.files.size(), 1u);
  const std::vector<std::wstring> expected = {first, second};
  EXPECT_EQ(log.files[kLogPath], expected);
  EXPECT_EQ(second.rfind(L"Time=12/4/2002 1:05:00 PM;Text=second;", 0), 0u);
}

TEST_F(ErrorHandlerTest, AReportArrivingWhileTheDialogIsOpenGoesToTheLog) {
  cErrorHandler handler = MakeHandler();
  std::wstring later = L"Error In Tarnbeck Interface's UnloadAll Routine";
  // A report made while the dialog is open goes to the log instead of opening a second dialog; the
  // first dialog keeps its own message.
  dialog.whileShown = [&] { handler.StringError(later); };
  std::wstring first = L"Error in main body";
  handler.StringError(first);
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0].message, first);
  const std::vector<std::wstring> expected = {later};
  EXPECT_EQ(log.files[kLogPath], expected);
  EXPECT_EQ(later.rfind(L"Time=12/4/2002 1:02:03 PM;Text=Error In Tarnbeck Interface's UnloadAll Routine;", 0), 0u);
}

TEST_F(ErrorHandlerTest, DebugStringHasEightLinesWithoutAFinalBreak) {
  cErrorHandler handler = MakeHandler();
  // The no-argument form leaves out the error block; each line but the last ends in CR LF, with a
  // tab after each padded label.
  EXPECT_EQ(handler.MakeDebugString(),
            L"Tarnbeck Dav Od Aveduze -- 3.0.9\r\n"
            L"\r\n"
            L"IE Version   \t6.0\r\n"
            L"OS           \tWindows 98.2222\r\n"
            L"\r\n"
            L"app path     \tC:\\Program Files\\Dav\r\n"
            L"sInfoPath    \tC:\\PROGRA~1\\DAVODA~1\\Files\\\r\n"
            L"Root Drive   \tC:\\");
}

TEST_F(ErrorHandlerTest, DebugStringWithTheErrorPutsTheErrorBlockInFront) {
  cErrorHandler handler = MakeHandler();
  const ErrorTrapScope trap(PendingError{13, L"Type mismatch", L"modGeneral", 42, 5});
  const std::wstring text = handler.MakeDebugString(true);
  const std::wstring block =
      L"Error # 13\tType mismatch\r\n"
      L"\r\n"
      L"Last DLL Error\t5\r\n"
      L"Error  Source \tmodGeneral\r\n"
      L"Error Line    \t42\r\n";
  // Passing true puts the pending error's block in front; the last value of PendingError shows as
  // Last DLL Error.
  EXPECT_EQ(text, block + handler.MakeDebugString(false));
}

TEST_F(ErrorHandlerTest, DebugStringUsesTheHandlersOwnSystemInfo) {
  cErrorHandler handler = MakeHandler();
  // Swapped after construction: the debug string still shows the system info the handler made when
  // built, unlike a report, which makes a fresh one.
  makeSystemInfo = [] {
    return cSystemInfo({5, 0, 2195, 2, L""}, L"D:\\WINNT\\system32", [] { return BrowserVersion{5, 0}; });
  };
  EXPECT_NE(handler.MakeDebugString().find(L"OS           \tWindows 98.2222"), std::wstring::npos);
}

TEST_F(ErrorHandlerTest, MessageQueueKeepsDistinctMessagesInOrder) {
  cErrorHandler handler = MakeHandler();
  EXPECT_EQ(handler.MessageQueue(), nullptr);
  handler.AddToMessageQueue(L"lost");  // no queue yet: nothing happens
  EXPECT_EQ(handler.MessageQueue(), nullptr);

  // Clearing creates the queue when there is none.
  handler.ClearMessageQueue();
  ASSERT_NE(handler.MessageQueue(), nullptr);
  for (const wchar_t* message : {L"one", L"two", L"one", L"One", L"two"}) {
    // A message already queued is skipped, comparing with case: the second one and two are
    // dropped, One is kept.
    handler.AddToMessageQueue(message);
  }
  const MessageQueueCollection expected = {L"one", L"two", L"One"};
  EXPECT_EQ(*handler.MessageQueue(), expected);

  auto shared = std::make_shared<MessageQueueCollection>(MessageQueueCollection{L"given"});
  // The handler shares the given collection, so later adds show in it.
  handler.MessageQueue(shared);
  handler.AddToMessageQueue(L"added");
  const MessageQueueCollection afterAssign = {L"given", L"added"};
  EXPECT_EQ(*shared, afterAssign);

  handler.ClearMessageQueue();
  EXPECT_TRUE(handler.MessageQueue()->empty());
  // Clearing gives the handler a new empty collection rather than emptying the shared one.
  EXPECT_EQ(shared->size(), 2u);  // the old collection is left as it was
}

}  // namespace
}  // namespace dav
