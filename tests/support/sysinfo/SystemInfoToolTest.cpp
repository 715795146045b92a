// Starting the system information tool from the places its installation records.
#include "support/sysinfo/SystemInfoTool.h"

#include <gtest/gtest.h>

#include <map>

#include "fakes/FakeShell.h"
#include "fakes/RecordingErrorReporter.h"

namespace dav {
namespace {

// The only text a failed launch ever reports.
constexpr wchar_t kUnavailable[] = L"System Information Is Unavailable At This Time";
// Holds the tool's full path under PATH; the second key holds only a folder under MSINFO, where
// MSINFO32.EXE is looked for.
constexpr wchar_t kMsinfoKey[] = L"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr wchar_t kLocationKey[] = L"SOFTWARE\\Microsoft\\Shared Tools Location";

class LaunchSystemInfoTest : public ::testing::Test {
 protected:
  // Values below HKEY_LOCAL_MACHINE, by key and value name.
  std::map<std::pair<std::wstring, std::wstring>, std::wstring> machine;
  // Each key and name the launcher asked for, in order, so tests can check lookup order and that
  // the fallback is skipped.
  std::vector<std::pair<std::wstring, std::wstring>> reads;
  testing::FakeShell shell;
  testing::RecordingErrorReporter errors;

  void Launch() {
    LaunchSystemInfo(
        [this](const std::wstring& key, const std::wstring& name, std::wstring& result) {
          reads.emplace_back(key, name);
          const auto it = machine.find({key, name});
          result = it == machine.end() ? L"" : it->second;
          return it != machine.end();
        },
        shell, errors);
  }
};

TEST_F(LaunchSystemInfoTest, StartsTheToolAtTheRecordedPath) {
  const std::wstring tool = L"C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo\\msinfo32.exe";
  machine[{kMsinfoKey, L"PATH"}] = tool;
  Launch();
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0], tool);
  EXPECT_TRUE(errors.reports.empty());
  // One read only: the recorded PATH succeeds, so the folder key is never consulted.
  EXPECT_EQ(reads.size(), 1u);
}

TEST_F(LaunchSystemInfoTest, FallsBackToTheToolsFolderWhenTheFileExists) {
  machine[{kLocationKey, L"MSINFO"}] = L"C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo";
  // The launcher appends \MSINFO32.EXE to the recorded folder and starts it only if the fake shell
  // lists that file.
  shell.existingFiles.insert(L"C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo\\MSINFO32.EXE");
  Launch();
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0], L"C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo\\MSINFO32.EXE");
  EXPECT_TRUE(errors.reports.empty());
  const std::vector<std::pair<std::wstring, std::wstring>> expectedReads = {
      {kMsinfoKey, L"PATH"}, {kLocationKey, L"MSINFO"}};
  EXPECT_EQ(reads, expectedReads);
}

TEST_F(LaunchSystemInfoTest, ReportsWithNoErrorPendingWhenTheToolIsNotFound) {
  struct Case {
    const char* name;
    bool recordFolder;
  };
  // Both ways of not finding the tool must give exactly one report with nothing pending.
  for (const Case& c : {Case{"no registry entries", false}, Case{"folder without the file", true}}) {
    SCOPED_TRACE(c.name);
    // The fixture lives across loop passes, so the map and the reports are reset; shell.started is
    // not, but stays empty throughout.
    machine.clear();
    errors.reports.clear();
    if (c.recordFolder) machine[{kLocationKey, L"MSINFO"}] = L"C:\\Nowhere";
    Launch();
    EXPECT_TRUE(shell.started.empty());
    ASSERT_EQ(errors.reports.size(), 1u);
    EXPECT_EQ(errors.reports[0].text, kUnavailable);
    EXPECT_EQ(errors.reports[0].pending.number, 0);
    EXPECT_EQ(errors.reports[0].pending.description, L"");
  }
}

// A failing start at the recorded path is reported at once, with error 53 "File not found"
// pending, even though the folder fallback would have found a file.
TEST_F(LaunchSystemInfoTest, AToolThatCannotStartIsReportedOnceWithTheErrorPending) {
  machine[{kMsinfoKey, L"PATH"}] = L"C:\\Broken\\msinfo32.exe";
  machine[{kLocationKey, L"MSINFO"}] = L"C:\\Tools";
  shell.existingFiles.insert(L"C:\\Tools\\MSINFO32.EXE");
  shell.startSucceeds = false;
  Launch();
  EXPECT_EQ(shell.started.size(), 1u);  // the recorded path only; the report follows at once
  ASSERT_EQ(errors.reports.size(), 1u);
  EXPECT_EQ(errors.reports[0].text, kUnavailable);
  EXPECT_EQ(errors.reports[0].pending.number, 53);
  EXPECT_EQ(errors.reports[0].pending.description, L"File not found");
  EXPECT_EQ(CurrentPendingError().number, 0);  // the trap's error ends with its handling
}

}  // namespace
}  // namespace dav
