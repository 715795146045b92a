// The settings store on the real registry, under a scratch key of HKEY_CURRENT_USER.
#include "settings/RegistrySettingsStore.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "settings/AppSettings.h"

namespace dav {
namespace {

constexpr wchar_t kScratch[] = L"Software\\DavOdAveduzeTests\\SettingsStore";

class RegistrySettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kScratch); }
  // Test programs run side by side, each under a key of its own here: the shared key goes only
  // once nothing else is left in it.
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kScratch);
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\DavOdAveduzeTests");
  }

  static std::wstring RawValue(const wchar_t* name, DWORD* type) {
    wchar_t data[256] = {};
    DWORD size = sizeof data;
    if (RegGetValueW(HKEY_CURRENT_USER, kScratch, name, RRF_RT_ANY, type, data, &size) != ERROR_SUCCESS) {
      return L"<missing>";
    }
    return data;
  }
};

TEST_F(RegistrySettingsStoreTest, ReadingCreatesNothingAndTheFirstWriteCreatesTheKey) {
  RegistrySettingsStore store(kScratch);
  EXPECT_FALSE(store.Read(L"Version").has_value());
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, kScratch, 0, KEY_READ, &key), ERROR_SUCCESS);

  store.Write(L"Version", L"3.0.9");
  DWORD type = 0;
  EXPECT_EQ(RawValue(L"Version", &type), L"3.0.9");
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(store.Read(L"Version").value_or(L""), L"3.0.9");
}

TEST_F(RegistrySettingsStoreTest, NamesAreMatchedWithoutRegardToCase) {
  RegistrySettingsStore store(kScratch);
  AppSettings settings(store);
  settings.Save(setting::ChkShowToolBars, 0);
  EXPECT_EQ(settings.CheckState(setting::ChkShowToolbars), 0);
  EXPECT_EQ(store.Read(L"CHKSHOWTOOLBARS").value_or(L""), L"0");
}

TEST_F(RegistrySettingsStoreTest, TextsOutsideAsciiSurviveTheRoundTrip) {
  RegistrySettingsStore store(kScratch);
  store.Write(L"sSoundPath", L"C:\\Klänge\\Pop.Wav");
  EXPECT_EQ(store.Read(L"sSoundPath").value_or(L""), L"C:\\Klänge\\Pop.Wav");
}

TEST(RegistrySettingsStoreDefaults, UsesTheRuntimeSettingsPlace) {
  EXPECT_EQ(setting::kRegistryPath,
            L"Software\\VB and VBA Program Settings\\Tarnbeck Dav Od Aveduze\\Settings");
}

}  // namespace
}  // namespace dav
