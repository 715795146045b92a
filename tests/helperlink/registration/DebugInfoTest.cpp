// The diagnostics dialog's texts: its labels, the own helper's state in each registry view, and the
// report with the helpers' part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/MemoryRegistryKeys.h"
#include "helperlink/registration/DebugInfo.h"

namespace dav {
namespace {

using testing::MemoryRegistryKeys;

const std::wstring kList(kHelperListKey);
constexpr wchar_t kFirst[] = L"{AAAAAAAA-0000-0000-0000-000000000001}";
constexpr wchar_t kSecond[] = L"{BBBBBBBB-0000-0000-0000-000000000002}";

TEST(DebugInfo, LabelTexts) {
  EXPECT_EQ(BlockingOnText(true), L"Blocking On = True");
  EXPECT_EQ(BlockingOnText(false), L"Blocking On = False");
  EXPECT_EQ(ConnectionsText(0), L"Connections = 0");
  EXPECT_EQ(ConnectionsText(12), L"Connections = 12");
  EXPECT_EQ(IfaceBlockingOnText(true), L"Iface Blocking On = True");
  EXPECT_EQ(IfaceBlockingOnText(false), L"Iface Blocking On = False");
}

TEST(DebugInfo, WithoutHelpersTheReportEndsWithNoHelpersFound) {
  MemoryRegistryKeys keys;
  HelperRegistry registry(keys);
  const std::wstring helpers = GetBHOString(registry, {});
  EXPECT_EQ(helpers, L"No Helpers Found");
  const std::wstring report = DebugReport(L"Line one\r\nLine two", {L"State A", L"State B"}, helpers);
  EXPECT_EQ(report, L"Line one\r\nLine two\r\nState A\r\nState B\r\n\r\nBrowser Helpers:\r\nNo Helpers Found");
  EXPECT_EQ(DebugReport(L"Debug", {}, helpers), L"Debug\r\n\r\nBrowser Helpers:\r\nNo Helpers Found");
}

TEST(DebugInfo, EachHelperHasItsPiecesOnItsOwnLineInRegistryOrderBothLists) {
  MemoryRegistryKeys keys;
  keys.Add(kList + L"\\" + kFirst);
  keys.Add(kList + L"\\" + kSecond);
  keys.Add(kList + L"\\" + kFirst, std::nullopt, RegistryView::Bits32);
  keys.Add(std::wstring(L"HKEY_CLASSES_ROOT\\CLSID\\") + kFirst, L"First.Helper");
  keys.Add(std::wstring(L"HKEY_CLASSES_ROOT\\CLSID\\") + kFirst + L"\\InprocServer32", L"C:\\one.dll");
  keys.Add(std::wstring(L"HKEY_CLASSES_ROOT\\CLSID\\") + kSecond + L"\\LocalServer32", L"C:\\two.exe");
  keys.Add(std::wstring(L"HKEY_CLASSES_ROOT\\CLSID\\") + kFirst, L"First.Helper32", RegistryView::Bits32);
  keys.Add(std::wstring(L"HKEY_CLASSES_ROOT\\CLSID\\") + kFirst + L"\\InprocServer32", L"C:\\one32.dll",
           RegistryView::Bits32);
  HelperRegistry registry(keys);
  const auto exists = [](std::wstring_view path) { return path == L"C:\\one.dll"; };

  EXPECT_EQ(GetBHOString(registry, exists),
            std::wstring(kFirst) + L"\tFirst.Helper\tC:\\one.dllFile Exists=True\r\n" + kSecond +
                L"\t\tC:\\two.exeFile Exists=False\r\n" + kFirst +
                L" (32-bit)\tFirst.Helper32\tC:\\one32.dllFile Exists=False");
}

TEST(DebugInfo, AHelperWithoutAServerFileDoesNotExist) {
  MemoryRegistryKeys keys;
  keys.Add(kList + L"\\" + kFirst);
  HelperRegistry registry(keys);
  int asked = 0;
  const auto exists = [&](std::wstring_view) { return ++asked, true; };
  EXPECT_EQ(GetBHOString(registry, exists), std::wstring(kFirst) + L"\t\tFile Exists=False");
  EXPECT_EQ(asked, 0);
}

struct ViewLineCase {
  const char* name;
  RegistryView view;
  const wchar_t* machineServer;  // null: none
  const wchar_t* userServer;     // null: none
  bool listed;
  bool listWritable;
  std::wstring line;
};

const std::wstring kOwn64 = L"C:\\Program Files\\Dav\\brwhook.dll";
const std::wstring kOwn32 = L"C:\\Program Files\\Dav\\brwhook32.dll";

class HelperViewLines : public ::testing::TestWithParam<ViewLineCase> {};

TEST_P(HelperViewLines, SayWhetherRegisteredForWhomListedAndWhyNotCovered) {
  const ViewLineCase& c = GetParam();
  HelperViewState state;
  state.view = c.view;
  state.ownFile = c.view == RegistryView::Bits64 ? kOwn64 : kOwn32;
  if (c.machineServer) state.machineServer = c.machineServer;
  if (c.userServer) state.userServer = c.userServer;
  state.listed = c.listed;
  state.listWritable = c.listWritable;
  const std::wstring line = HelperViewLine(state);
  EXPECT_EQ(line, c.line);
  EXPECT_EQ(line.find(L'\n'), std::wstring::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelperViewLines,
    ::testing::Values(
        ViewLineCase{"AllUsersInstallListed", RegistryView::Bits64, L"C:\\Program Files\\Dav\\brwhook.dll", nullptr,
                     true, true,
                     L"Internet Explorer helper, 64-bit tabs: Class Registered = True (every user: "
                     L"C:\\Program Files\\Dav\\brwhook.dll), Listed = True"},
        ViewLineCase{"AllUsersInstallUnlistedByTheOption", RegistryView::Bits32, L"c:\\program files\\dav\\BRWHOOK32.DLL",
                     nullptr, false, true,
                     L"Internet Explorer helper, 32-bit tabs: Class Registered = True (every user: "
                     L"c:\\program files\\dav\\BRWHOOK32.DLL), Listed = False; not covered: " +
                         std::wstring(kNotListedReason)},
        ViewLineCase{"PerUserInstall", RegistryView::Bits32, nullptr, L"C:\\Program Files\\Dav\\brwhook32.dll", false,
                     false,
                     L"Internet Explorer helper, 32-bit tabs: Class Registered = True (this user only: "
                     L"C:\\Program Files\\Dav\\brwhook32.dll), Listed = False; not covered: " +
                         std::wstring(kPerUserInstallReason) + L"; " + std::wstring(kNoWriteAccessReason)},
        ViewLineCase{"PerUserClassListedByAnAdministrator", RegistryView::Bits64, nullptr,
                     L"C:\\Program Files\\Dav\\brwhook.dll", true, false,
                     L"Internet Explorer helper, 64-bit tabs: Class Registered = True (this user only: "
                     L"C:\\Program Files\\Dav\\brwhook.dll), Listed = True"},
        ViewLineCase{"AnotherInstallationForEveryUser", RegistryView::Bits64, L"D:\\Other\\brwhook.dll",
                     L"C:\\Program Files\\Dav\\brwhook.dll", true, false,
                     L"Internet Explorer helper, 64-bit tabs: Class Registered = True (every user, another "
                     L"installation: D:\\Other\\brwhook.dll), Listed = True"},
        ViewLineCase{"NothingRegisteredNoRights", RegistryView::Bits64, nullptr, nullptr, false, false,
                     L"Internet Explorer helper, 64-bit tabs: Class Registered = False, Listed = False; not covered: " +
                         std::wstring(kNotRegisteredReason) + L"; " + std::wstring(kNoWriteAccessReason)},
        ViewLineCase{"ListedWithoutClass", RegistryView::Bits32, nullptr, nullptr, true, true,
                     L"Internet Explorer helper, 32-bit tabs: Class Registered = False, Listed = True; not covered: " +
                         std::wstring(kNotRegisteredReason)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DebugInfo, EnhancedProtectedModeLineSaysItsTabsAreNotCovered) {
  EXPECT_EQ(EnhancedProtectedModeLine({false, false}), L"Enhanced Protected Mode = False");
  EXPECT_EQ(EnhancedProtectedModeLine({false, true}), L"Enhanced Protected Mode = False");
  const std::wstring notCovered =
      L"; not covered: the tabs it protects do not load the helper, and their pop-ups are not blocked";
  EXPECT_EQ(EnhancedProtectedModeLine({true, false}), L"Enhanced Protected Mode = True (32-bit tabs)" + notCovered);
  EXPECT_EQ(EnhancedProtectedModeLine({true, true}), L"Enhanced Protected Mode = True (64-bit tabs)" + notCovered);
}

TEST(DebugInfo, StatusLinesAreBothViewsThenEnhancedProtectedMode) {
  MemoryRegistryKeys keys;
  keys.SetText(std::wstring(kUserMainKey), L"Isolation", L"PMEM");
  keys.Add(kList + L"\\" + kHelperClsid, std::nullopt, RegistryView::Bits32);
  HelperRegistry registry(keys);
  const auto lines = HelperStatusLines(registry);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], HelperViewLine(registry.OwnHelperState(RegistryView::Bits64)));
  EXPECT_EQ(lines[1], HelperViewLine(registry.OwnHelperState(RegistryView::Bits32)));
  EXPECT_NE(lines[1].find(L"32-bit tabs: Class Registered = False, Listed = True"), std::wstring::npos);
  EXPECT_EQ(lines[2], EnhancedProtectedModeLine({true, false}));
}

}  // namespace
}  // namespace dav
