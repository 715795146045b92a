// The helper registration on the real registry (under Wine), in keys of the test's own below
// HKEY_CURRENT_USER, and the atomic writing of the debug file.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/RecordingErrorReporter.h"
#include "fakes/ScriptedPrompts.h"
#include "helperlink/registration/HelperRegistry.h"
#include "helperlink/registration/Win32HelperRegistry.h"
#include "platform/win32/AtomicTextFile.h"

namespace dav {
namespace {

using namespace dav::testing;

constexpr wchar_t kOwnId[] = L"{5B0B1C2D-0000-4000-8000-00000000D0A1}";
constexpr wchar_t kForeignId[] = L"{5B0B1C2D-0000-4000-8000-00000000D0A2}";

class Win32HelperRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    subkey_ = L"Software\\DavOdAveduzeTests\\HelperRegistry-" + std::to_wstring(GetCurrentProcessId());
    RegDeleteTreeW(HKEY_CURRENT_USER, subkey_.c_str());
    root_ = L"HKEY_CURRENT_USER\\" + subkey_;
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, subkey_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\DavOdAveduzeTests");  // only when nothing else is left there
  }

  void SetDefault(const std::wstring& relative, const std::wstring& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (subkey_ + L"\\" + relative).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  bool Exists(const std::wstring& relative) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (subkey_ + L"\\" + relative).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return false;
    RegCloseKey(key);
    return true;
  }

  std::wstring subkey_;
  std::wstring root_;
  ScriptedPrompts prompts_;
  RecordingErrorReporter errors_;
  Win32HelperRegistry keys_{prompts_, errors_};
};

TEST_F(Win32HelperRegistryTest, SwitchReadsTheProgIdAndAddsAndRemovesTheEntry) {
  HelperRegistry registry(keys_, root_ + L"\\Browser Helper Objects", root_ + L"\\Classes");
  registry.SetHelperEnabled(true);  // the ProgID is not registered: nothing happens
  EXPECT_FALSE(Exists(L"Browser Helper Objects"));

  SetDefault(L"Classes\\BrowserHookLib.BrowserHook\\Clsid", kOwnId);
  EXPECT_EQ(registry.GetClassIdFromProgID(kHelperProgId), kOwnId);
  registry.SetHelperEnabled(true);
  EXPECT_TRUE(Exists(std::wstring(L"Browser Helper Objects\\") + kOwnId));
  EXPECT_EQ(registry.GetBHOs(), std::vector<std::wstring>{kOwnId});
  EXPECT_TRUE(registry.CanChangeHelperList());

  registry.SetHelperEnabled(false);
  EXPECT_FALSE(Exists(std::wstring(L"Browser Helper Objects\\") + kOwnId));
  EXPECT_TRUE(Exists(L"Browser Helper Objects"));
  EXPECT_TRUE(registry.GetBHOs().empty());
  EXPECT_TRUE(prompts_.shown.empty());
  EXPECT_TRUE(errors_.reports.empty());
}

TEST_F(Win32HelperRegistryTest, ClassNamesServerFilesAndDeletion) {
  HelperRegistry registry(keys_, root_ + L"\\Browser Helper Objects", root_ + L"\\Classes");
  SetDefault(std::wstring(L"Browser Helper Objects\\") + kForeignId, L"");
  SetDefault(std::wstring(L"Browser Helper Objects\\") + kOwnId, L"");
  SetDefault(std::wstring(L"Classes\\CLSID\\") + kForeignId, L"Other.Helper");
  SetDefault(std::wstring(L"Classes\\CLSID\\") + kForeignId + L"\\LocalServer32", L"C:\\Other Maker\\other.exe");
  SetDefault(std::wstring(L"Classes\\CLSID\\") + kOwnId + L"\\InprocServer32", L"C:\\Dav\\brwhook.dll");

  const auto ids = registry.GetBHOs();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(registry.getBHOClassName(kForeignId), L"Other.Helper");
  EXPECT_EQ(registry.getBHOClassName(kOwnId), L"");
  EXPECT_EQ(registry.GetHelperLocation(kForeignId), L"C:\\Other Maker\\other.exe");
  EXPECT_EQ(registry.GetHelperLocation(kOwnId), L"C:\\Dav\\brwhook.dll");

  EXPECT_TRUE(registry.DeleteHelperKey(kForeignId));
  EXPECT_FALSE(Exists(std::wstring(L"Browser Helper Objects\\") + kForeignId));
  EXPECT_TRUE(Exists(std::wstring(L"Classes\\CLSID\\") + kForeignId));
  EXPECT_EQ(registry.GetBHOs(), std::vector<std::wstring>{kOwnId});
  EXPECT_FALSE(registry.DeleteHelperKey(kForeignId));
}

TEST_F(Win32HelperRegistryTest, MissingKeysReadAsNothing) {
  EXPECT_FALSE(keys_.DefaultValue(root_ + L"\\Nothing").has_value());
  EXPECT_FALSE(keys_.SubkeyNames(root_ + L"\\Nothing").has_value());
  EXPECT_FALSE(keys_.OpenKey(root_ + L"\\Nothing", false));
  EXPECT_FALSE(keys_.DeleteSubkey(root_ + L"\\Nothing", L"Child"));
  EXPECT_FALSE(keys_.DefaultValue(L"HKEY_NOWHERE\\Key").has_value());
  // A key that does not exist yet may be created where its parent may be changed.
  EXPECT_TRUE(keys_.CanWrite(root_ + L"\\Nothing\\Below"));
  EXPECT_TRUE(prompts_.shown.empty());
}

std::string ReadBytes(const std::wstring& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(AtomicTextFile, ReplacesTheFileWithExactlyTheTextAndLeavesNoTemporaryFile) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + L"dav-debug-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
  ReplaceAnsiTextFile(path, L"old text that is longer than the new one");
  ReplaceAnsiTextFile(path, L"Line one\r\nLine two\tend");
  EXPECT_EQ(ReadBytes(path), "Line one\r\nLine two\tend");
  ReplaceAnsiTextFile(path, L"");
  EXPECT_EQ(ReadBytes(path), "");
  EXPECT_EQ(GetFileAttributesW((path + L".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
  DeleteFileW(path.c_str());
  EXPECT_THROW(ReplaceAnsiTextFile(std::wstring(folder) + L"no-such-folder-dav\\debug.txt", L"x"), std::runtime_error);
}

}  // namespace
}  // namespace dav
