// The server's registry entries, written into and removed from a scratch key under the current
// user's hive.
#include "helperlink/com/ServerRegistration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helperlink/com/ServerSecurity.h"

namespace dav {
namespace {

constexpr wchar_t kScratch[] = L"Software\\DavOdAveduzeTests\\ComRegistration";
constexpr wchar_t kExe[] = L"C:\\Program Files\\Dav Od Aveduze\\DavOdAveduze.exe";

class ServerRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kScratch);
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kScratch, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &classes_, nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    RegCloseKey(classes_);
    // Test programs run side by side, each under a key of its own here: the shared key goes only
    // once nothing else is left in it.
    RegDeleteTreeW(HKEY_CURRENT_USER, kScratch);
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\DavOdAveduzeTests");
  }

  std::wstring Read(const std::wstring& key, const wchar_t* name = nullptr) {
    wchar_t data[1024] = {};
    DWORD size = sizeof data;
    if (RegGetValueW(classes_, key.c_str(), name, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS) {
      return L"<missing>";
    }
    return data;
  }

  std::vector<BYTE> ReadBinary(const std::wstring& key, const wchar_t* name) {
    DWORD size = 0;
    if (RegGetValueW(classes_, key.c_str(), name, RRF_RT_REG_BINARY, nullptr, nullptr, &size) != ERROR_SUCCESS) {
      return {};
    }
    std::vector<BYTE> data(size);
    if (RegGetValueW(classes_, key.c_str(), name, RRF_RT_REG_BINARY, nullptr, data.data(), &size) != ERROR_SUCCESS) {
      return {};
    }
    data.resize(size);
    return data;
  }

  static ClassesKey Scratch() { return {HKEY_CURRENT_USER, kScratch, 0}; }

  HKEY classes_ = nullptr;
};

TEST_F(ServerRegistrationTest, WritesClassProgIdInterfacesAndTypeLibrary) {
  ASSERT_TRUE(RegisterComServer(Scratch(), kExe));
  const std::wstring clsid = L"CLSID\\{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}";
  EXPECT_EQ(Read(clsid + L"\\LocalServer32"), std::wstring(L"\"") + kExe + L"\"");
  EXPECT_EQ(Read(clsid + L"\\ProgID"), L"DavOdAveduze.cPopUpIface");
  EXPECT_EQ(Read(clsid + L"\\TypeLib"), L"{A5792789-ACC8-42EC-A862-7AF38BE43E4D}");
  EXPECT_EQ(Read(L"DavOdAveduze.cPopUpIface\\Clsid"), L"{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}");

  EXPECT_EQ(Read(L"Interface\\{5A966F7C-39DE-4589-9693-45D41BE2BD45}\\ProxyStubClsid32"),
            L"{00020424-0000-0000-C000-000000000046}");
  EXPECT_EQ(Read(L"Interface\\{882EB316-ADCE-4A62-8239-B590D0A4F89B}\\ProxyStubClsid32"),
            L"{00020420-0000-0000-C000-000000000046}");
  EXPECT_EQ(Read(L"Interface\\{AC62C50C-5B0E-4B92-B5FD-34AF92C02861}\\TypeLib", L"Version"), L"5f.0");

  const std::wstring lib = L"TypeLib\\{A5792789-ACC8-42EC-A862-7AF38BE43E4D}\\5f.0";
  EXPECT_EQ(Read(lib), L"Tarnbeck Dav Od Aveduze Interface ");
  EXPECT_EQ(Read(lib + L"\\0\\win64"), kExe);
  EXPECT_EQ(Read(lib + L"\\0\\win32"), kExe);  // 32-bit clients load the library from the same file
  EXPECT_EQ(Read(lib + L"\\HELPDIR"), L"C:\\Program Files\\Dav Od Aveduze");
}

// The server's AppID: the class points at it, it holds the descriptors that ServerSecurity builds
// (binary, self-relative), and the program file maps to it.
TEST_F(ServerRegistrationTest, WritesTheAppIdWithTheServersAccessAndLaunchPermissions) {
  ASSERT_TRUE(RegisterComServer(Scratch(), kExe));
  const std::wstring appId = L"{ACBA2FB2-19C7-4E7E-9BFB-93575FD0742D}";
  EXPECT_EQ(Read(L"CLSID\\{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}", L"AppID"), appId);
  EXPECT_EQ(Read(L"AppID\\" + appId), L"Dav Od Aveduze");
  const std::vector<BYTE> access = ReadBinary(L"AppID\\" + appId, L"AccessPermission");
  ASSERT_FALSE(access.empty());
  EXPECT_EQ(access, ServerAccessDescriptor()) << "the descriptor CoInitializeSecurity gets";
  EXPECT_EQ(ReadBinary(L"AppID\\" + appId, L"LaunchPermission"), ServerLaunchDescriptor());
  EXPECT_EQ(Read(L"AppID\\DavOdAveduze.exe", L"AppID"), appId);
}

TEST_F(ServerRegistrationTest, UnregisteringRemovesEveryEntryAndASecondTimeStillSucceeds) {
  ASSERT_TRUE(RegisterComServer(Scratch(), kExe));
  ASSERT_TRUE(UnregisterComServer(Scratch()));
  for (const wchar_t* key : {L"CLSID\\{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}", L"DavOdAveduze.cPopUpIface",
                             L"Interface\\{5A966F7C-39DE-4589-9693-45D41BE2BD45}",
                             L"TypeLib\\{A5792789-ACC8-42EC-A862-7AF38BE43E4D}",
                             L"AppID\\{ACBA2FB2-19C7-4E7E-9BFB-93575FD0742D}", L"AppID\\DavOdAveduze.exe"}) {
    HKEY opened = nullptr;
    EXPECT_NE(RegOpenKeyExW(classes_, key, 0, KEY_READ, &opened), ERROR_SUCCESS) << key;
  }
  EXPECT_TRUE(UnregisterComServer(Scratch()));
}

}  // namespace
}  // namespace dav
