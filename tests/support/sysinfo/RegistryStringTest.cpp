// ReadRegistryString on the real registry, under a scratch key of HKEY_CURRENT_USER.
#include "support/sysinfo/RegistryString.h"

#include <gtest/gtest.h>

namespace dav {
namespace {

// Shared parent of every test program's scratch key; TearDown removes it with RegDeleteKeyW, which
// fails and leaves it in place while any other program's subkey remains.
constexpr wchar_t kScratchRoot[] = L"Software\\DavOdAveduzeTests";
constexpr wchar_t kScratch[] = L"Software\\DavOdAveduzeTests\\RegistryString";

class ReadRegistryStringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears whatever an interrupted earlier run left behind, so each test starts from an empty
    // key; the error when nothing exists is ignored.
    RegDeleteTreeW(HKEY_CURRENT_USER, kScratch);
    // The handle kept in key is what Set writes through; the assertion stops SetUp, so no test
    // body runs without it.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kScratch, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    RegCloseKey(key);
    // Test programs run side by side, each under a key of its own here: the shared key goes only
    // once nothing else is left in it.
    RegDeleteTreeW(HKEY_CURRENT_USER, kScratch);
    RegDeleteKeyW(HKEY_CURRENT_USER, kScratchRoot);
  }
  // Size is in bytes, so wide text passes sizeof of its array or (length + 1) * sizeof(wchar_t) to
  // store the terminator too.
  void Set(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  }

  HKEY key = nullptr;
};

TEST_F(ReadRegistryStringTest, ReadsTextUpToItsFirstNul) {
  // The embedded NUL splits the array, and sizeof covers both parts, so the stored value really
  // carries "tail" after the first NUL.
  const wchar_t text[] = L"C:\\Tools\\msinfo32.exe\0tail";
  Set(L"PATH", REG_SZ, text, sizeof text);
  // Pre-filled so the test shows the reader replaces the caller's text rather than appending to
  // it.
  std::wstring result = L"before";
  EXPECT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, kScratch, L"PATH", result));
  EXPECT_EQ(result, L"C:\\Tools\\msinfo32.exe");
}

TEST_F(ReadRegistryStringTest, ReadsANumberAsDecimalText) {
  struct Case {
    DWORD value;
    const wchar_t* text;
  };
  // 0xFFFFFFFF is expected as "-1": the DWORD is printed as a signed 32-bit decimal.
  for (const Case& c : {Case{0, L"0"}, Case{1234567, L"1234567"}, Case{0xFFFFFFFF, L"-1"}}) {
    Set(L"Count", REG_DWORD, &c.value, sizeof c.value);
    std::wstring result;
    EXPECT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, kScratch, L"Count", result));
    EXPECT_EQ(result, c.text);
  }
}

TEST_F(ReadRegistryStringTest, OtherTypesLeaveTheCallersTextAndSucceed) {
  const BYTE bytes[] = {1, 2, 3};
  Set(L"Bytes", REG_BINARY, bytes, sizeof bytes);
  const wchar_t expandable[] = L"%SystemRoot%\\x";
  Set(L"Expandable", REG_EXPAND_SZ, expandable, sizeof expandable);
  // Neither value is REG_SZ or REG_DWORD; the reader still returns true and writes nothing into
  // result.
  for (const wchar_t* name : {L"Bytes", L"Expandable"}) {
    std::wstring result = L"kept";
    EXPECT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, kScratch, name, result));
    EXPECT_EQ(result, L"kept");
  }
}

TEST_F(ReadRegistryStringTest, FailuresEmptyTheResult) {
  const std::wstring longText(600, L'x');  // 1202 bytes: more than the 1024-byte buffer
  Set(L"Long", REG_SZ, longText.c_str(), static_cast<DWORD>((longText.size() + 1) * sizeof(wchar_t)));
  struct Case {
    const wchar_t* subKey;
    const wchar_t* value;
  };
  // A missing subkey, a missing value and an over-long value: each must return false and clear
  // result even though it started as "before".
  for (const Case& c : {Case{L"Software\\DavOdAveduzeTests\\Missing", L"PATH"},
                        Case{kScratch, L"Missing"}, Case{kScratch, L"Long"}}) {
    std::wstring result = L"before";
    EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, c.subKey, c.value, result)) << c.value;
    EXPECT_EQ(result, L"");
  }
}

TEST_F(ReadRegistryStringTest, TheMachineReaderReadsBelowLocalMachine) {
  // Wine records the Windows folder under this key, as Windows does.
  wchar_t data[512] = {};
  DWORD size = sizeof data;
  // Reference answer read directly; RRF_RT_REG_SZ accepts only a plain string, and size is given
  // in bytes.
  ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                         L"SystemRoot", RRF_RT_REG_SZ, nullptr, data, &size),
            ERROR_SUCCESS);
  std::wstring result;
  // LocalMachineStringReader yields a callable taking subkey, value name and result, bound to
  // HKEY_LOCAL_MACHINE.
  EXPECT_TRUE(LocalMachineStringReader()(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                                         L"SystemRoot", result));
  EXPECT_EQ(result, data);
}

}  // namespace
}  // namespace dav
