// The diagnostics dialog's texts: its labels and the report with the helpers' part.
#include <gtest/gtest.h>

#include <string>

#include "fakes/MemoryRegistryKeys.h"
#include "helperlink/registration/DebugInfo.h"

namespace dav {
namespace {

using testing::MemoryRegistryKeys;

const std::wstring kList(kHelperListKey);
constexpr wchar_t kFirst[] = L"{AAAAAAAA-0000-0000-0000-000000000001}";
constexpr wchar_t kSecond[] = L"{BBBBBBBB-0000-0000-0000-000000000002}";

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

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
  const std::wstring report = DebugReport(L"Line one\r\nLine two", true, helpers);
  EXPECT_EQ(report, L"Line one\r\nLine two\r\n\r\nBrowser Helpers:\r\nNo Helpers Found");
}

TEST(DebugInfo, EachHelperHasItsPiecesOnItsOwnLineInRegistryOrder) {
  MemoryRegistryKeys keys;
  keys.Add(kList + L"\\" + kFirst);
  keys.Add(kList + L"\\" + kSecond);
  keys.Add(std::wstring(L"HKEY_CLASSES_ROOT\\CLSID\\") + kFirst, L"First.Helper");
  keys.Add(std::wstring(L"HKEY_CLASSES_ROOT\\CLSID\\") + kFirst + L"\\InprocServer32", L"C:\\one.dll");
  keys.Add(std::wstring(L"HKEY_CLASSES_ROOT\\CLSID\\") + kSecond + L"\\LocalServer32", L"C:\\two.exe");
  HelperRegistry registry(keys);
  const auto exists = [](std::wstring_view path) { return path == L"C:\\one.dll"; };

  EXPECT_EQ(GetBHOString(registry, exists),
            std::wstring(kFirst) + L"\tFirst.Helper\tC:\\one.dllFile Exists=True\r\n" + kSecond +
                L"\t\tC:\\two.exeFile Exists=False");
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

TEST(DebugInfo, WithoutWriteAccessTheReportSaysSoInOneLine) {
  const std::wstring report = DebugReport(L"Debug", false, L"No Helpers Found");
  EXPECT_EQ(report, L"Debug\r\n" + std::wstring(kHelperListReadOnlyLine) +
                        L"\r\n\r\nBrowser Helpers:\r\nNo Helpers Found");
  EXPECT_EQ(std::wstring(kHelperListReadOnlyLine).find(L'\n'), std::wstring::npos);
  EXPECT_TRUE(EndsWith(report, L"Browser Helpers:\r\nNo Helpers Found"));
}

}  // namespace
}  // namespace dav
