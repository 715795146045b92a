// What DavOdAveduze.exe /RegServer and /UnregServer leave in the registry: every class registration
// of the machine and of the user, in both registry views, is read through the API before and after;
// everything that is not the program's own must come out byte-identical, and /UnregServer must
// leave none of the program's keys behind, per-user ones included. The machine-wide registration
// is written only for a program inside Program Files.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramUnderTest.h"
#include "RegistrySnapshot.h"
#include "WaitUntil.h"
#include "SecurityDescriptorView.h"
#include "helperlink/com/ServerRegistration.h"
#include "helperlink/com/ServerSecurity.h"

namespace dav::testing {
namespace {

using Snapshot = RegistrySnapshot;

// The class registrations that COM reads, in both views; in the 32-bit view the redirected keys
// (CLSID, Interface) lie elsewhere, so that view is walked as a 32-bit client sees it.
const std::vector<RegistryRoot> kRoots = {
    {HKEY_LOCAL_MACHINE, L"HKLM64", L"Software\\Classes", KEY_WOW64_64KEY},
    {HKEY_LOCAL_MACHINE, L"HKLM32", L"Software\\Classes", KEY_WOW64_32KEY},
    {HKEY_CURRENT_USER, L"HKCU64", L"Software\\Classes", KEY_WOW64_64KEY},
    {HKEY_CURRENT_USER, L"HKCU32", L"Software\\Classes", KEY_WOW64_32KEY},
};

Snapshot Take() { return TakeRegistrySnapshot(kRoots); }

// The program's own keys, below any root and view.
Snapshot Filtered(const Snapshot& snapshot, bool ours) {
  return FilteredSnapshot(
      snapshot,
      {L"\\CLSID\\{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}", L"\\DAVODAVEDUZE.CPOPUPIFACE",
       L"\\INTERFACE\\{5A966F7C-39DE-4589-9693-45D41BE2BD45}", L"\\INTERFACE\\{882EB316-ADCE-4A62-8239-B590D0A4F89B}",
       L"\\INTERFACE\\{AC62C50C-5B0E-4B92-B5FD-34AF92C02861}", L"\\TYPELIB\\{A5792789-ACC8-42EC-A862-7AF38BE43E4D}",
       L"\\APPID\\{ACBA2FB2-19C7-4E7E-9BFB-93575FD0742D}", L"\\APPID\\DAVODAVEDUZE.EXE"},
      ours);
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

void RunProgramSwitch(const wchar_t* programSwitch) {
  ProgramUnderTest program;
  ASSERT_TRUE(program.Start(programSwitch));
  ASSERT_TRUE(program.WaitForExit(30000));
  EXPECT_EQ(program.ExitCode(), 0u) << Narrow(programSwitch);
}

TEST(RegistrationFootprint, RegServerAndUnregServerTouchOnlyTheProgramsOwnKeys) {
  const Snapshot before = Take();
  ASSERT_GT(before.size(), 100u);  // the machine's registrations were read

  RunProgramSwitch(L"/RegServer");
  const Snapshot registered = Take();
  EXPECT_TRUE(Filtered(registered, false) == Filtered(before, false))
      << SnapshotDifferences(Filtered(before, false), Filtered(registered, false));
  EXPECT_TRUE(registered.count(L"HKLM64\\CLSID\\{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}\\LOCALSERVER32"));
  EXPECT_TRUE(registered.count(L"HKLM64\\APPID\\{ACBA2FB2-19C7-4E7E-9BFB-93575FD0742D}"));
  EXPECT_TRUE(registered.count(L"HKLM64\\APPID\\DAVODAVEDUZE.EXE"));

  RunProgramSwitch(L"/UnregServer");
  const Snapshot removed = Take();
  EXPECT_TRUE(Filtered(removed, false) == Filtered(before, false))
      << SnapshotDifferences(Filtered(before, false), Filtered(removed, false));
  EXPECT_TRUE(Filtered(removed, true).empty()) << SnapshotDifferences({}, Filtered(removed, true));
}

TEST(RegistrationFootprint, UnregServerRemovesThePerUserRegistrationToo) {
  // What every start of the program writes for the current user.
  ASSERT_TRUE(RegisterComServerUnder(HKEY_CURRENT_USER));
  ASSERT_FALSE(Filtered(Take(), true).empty());

  RunProgramSwitch(L"/UnregServer");
  EXPECT_TRUE(Filtered(Take(), true).empty()) << SnapshotDifferences({}, Filtered(Take(), true));
}

// What a 32-bit client on 64-bit Windows (a browser content process that loads a helper) needs to
// start the server and marshal its interfaces, as the documentation of the registry redirector
// ("Registry Keys Affected by WOW64") and of type library registration ("Registering a Type
// Library") lay it out: CLSID and Interface are redirected, so a 32-bit process reads them from
// the 32-bit view; TypeLib is shared from Windows 7 on, and a 32-bit process loads the library
// named under "win32" (64-bit ones the "win64" entry). The test reads each entry in the view
// that such a client reads it from.
struct Entry {
  REGSAM view;
  const wchar_t* key;  // below HKLM\Software\Classes
  const wchar_t* name;
  std::wstring value;  // "<exe>" stands for the program's path
};

std::wstring ReadText(REGSAM view, const std::wstring& key, const wchar_t* name) {
  HKEY opened = nullptr;
  const std::wstring path = L"Software\\Classes\\" + key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS) {
    return L"<missing>";
  }
  wchar_t data[1024] = {};
  DWORD size = sizeof data;
  const LSTATUS status = RegGetValueW(opened, nullptr, name, RRF_RT_REG_SZ, nullptr, data, &size);
  RegCloseKey(opened);
  return status == ERROR_SUCCESS ? std::wstring(data) : L"<missing>";
}

TEST(RegistrationFootprint, RegServerWritesWhatA32BitClientReads) {
  RunProgramSwitch(L"/RegServer");
  const std::wstring exe = ProgramUnderTest::ExecutablePath();
  constexpr wchar_t clsid[] = L"CLSID\\{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}";
  const std::wstring libid = L"{A5792789-ACC8-42EC-A862-7AF38BE43E4D}";
  const std::wstring automation = L"{00020424-0000-0000-C000-000000000046}";
  const Entry expected[] = {
      {KEY_WOW64_32KEY, clsid, nullptr, L"cPopUpIface"},
      {KEY_WOW64_32KEY, L"CLSID\\{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}\\LocalServer32", nullptr, L"\"" + exe + L"\""},
      {KEY_WOW64_32KEY, L"CLSID\\{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}\\TypeLib", nullptr, libid},
      {KEY_WOW64_32KEY, L"DavOdAveduze.cPopUpIface\\Clsid", nullptr, L"{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}"},
      {KEY_WOW64_32KEY, L"Interface\\{5A966F7C-39DE-4589-9693-45D41BE2BD45}\\ProxyStubClsid32", nullptr, automation},
      {KEY_WOW64_32KEY, L"Interface\\{5A966F7C-39DE-4589-9693-45D41BE2BD45}\\TypeLib", nullptr, libid},
      {KEY_WOW64_32KEY, L"Interface\\{5A966F7C-39DE-4589-9693-45D41BE2BD45}\\TypeLib", L"Version", L"5f.0"},
      {KEY_WOW64_32KEY, L"Interface\\{882EB316-ADCE-4A62-8239-B590D0A4F89B}\\ProxyStubClsid32", nullptr,
       L"{00020420-0000-0000-C000-000000000046}"},
      {KEY_WOW64_32KEY, L"Interface\\{882EB316-ADCE-4A62-8239-B590D0A4F89B}\\TypeLib", nullptr, libid},
      {KEY_WOW64_32KEY, L"Interface\\{AC62C50C-5B0E-4B92-B5FD-34AF92C02861}\\ProxyStubClsid32", nullptr, automation},
      {KEY_WOW64_32KEY, L"Interface\\{AC62C50C-5B0E-4B92-B5FD-34AF92C02861}\\TypeLib", nullptr, libid},
      {KEY_WOW64_32KEY, L"TypeLib\\{A5792789-ACC8-42EC-A862-7AF38BE43E4D}\\5f.0\\0\\win32", nullptr, exe},
      {KEY_WOW64_64KEY, L"TypeLib\\{A5792789-ACC8-42EC-A862-7AF38BE43E4D}\\5f.0\\0\\win64", nullptr, exe},
      {KEY_WOW64_64KEY, L"CLSID\\{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}\\LocalServer32", nullptr, L"\"" + exe + L"\""},
      {KEY_WOW64_64KEY, L"Interface\\{5A966F7C-39DE-4589-9693-45D41BE2BD45}\\ProxyStubClsid32", nullptr, automation},
  };
  for (const Entry& entry : expected) {
    EXPECT_EQ(ReadText(entry.view, entry.key, entry.name), entry.value)
        << (entry.view == KEY_WOW64_32KEY ? "32-bit view: " : "64-bit view: ") << Narrow(entry.key);
  }
  RunProgramSwitch(L"/UnregServer");
  for (const Entry& entry : expected) {
    EXPECT_EQ(ReadText(entry.view, entry.key, entry.name), L"<missing>") << Narrow(entry.key);
  }
}

std::vector<BYTE> ReadBinary(HKEY root, REGSAM view, const std::wstring& key, const wchar_t* name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS) return {};
  std::vector<BYTE> data(4096);
  DWORD size = static_cast<DWORD>(data.size());
  const LSTATUS status = RegGetValueW(opened, nullptr, name, RRF_RT_REG_BINARY, nullptr, data.data(), &size);
  RegCloseKey(opened);
  if (status != ERROR_SUCCESS) return {};
  data.resize(size);
  return data;
}

// The machine-wide AppID carries the descriptor the running program gives CoInitializeSecurity:
// its owner, its access entries and its low mandatory label, as 64-bit and 32-bit clients read it.
TEST(RegistrationFootprint, RegServerWritesTheServersAccessPermissionWithItsLowLabel) {
  RunProgramSwitch(L"/RegServer");
  const std::wstring appIdKey = L"Software\\Classes\\AppID\\{ACBA2FB2-19C7-4E7E-9BFB-93575FD0742D}";
  for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    const std::vector<BYTE> written = ReadBinary(HKEY_LOCAL_MACHINE, view, appIdKey, L"AccessPermission");
    EXPECT_EQ(written, ServerAccessDescriptor()) << (view == KEY_WOW64_32KEY ? "32-bit view" : "64-bit view");
    const auto read = testing::ViewOf(written);
    EXPECT_EQ(read.owner, L"S-1-5-32-544");
    ASSERT_EQ(read.dacl.size(), 2u);
    ASSERT_EQ(read.sacl.size(), 1u);
    EXPECT_EQ(read.sacl[0].type, SYSTEM_MANDATORY_LABEL_ACE_TYPE);
    EXPECT_EQ(read.sacl[0].sid, L"S-1-16-4096");
    EXPECT_EQ(read.sacl[0].mask, static_cast<DWORD>(SYSTEM_MANDATORY_LABEL_NO_EXECUTE_UP));
    EXPECT_EQ(ReadBinary(HKEY_LOCAL_MACHINE, view, appIdKey, L"LaunchPermission"), ServerLaunchDescriptor());
    EXPECT_EQ(ReadText(view, L"CLSID\\{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}", L"AppID"),
              L"{ACBA2FB2-19C7-4E7E-9BFB-93575FD0742D}");
  }
  RunProgramSwitch(L"/UnregServer");
  EXPECT_TRUE(ReadBinary(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, appIdKey, L"AccessPermission").empty());
}

BOOL CALLBACK CollectStaticText(HWND child, LPARAM texts) {
  wchar_t className[32] = {};
  GetClassNameW(child, className, 32);
  if (lstrcmpiW(className, L"Static") == 0) {
    wchar_t text[1024] = {};
    GetWindowTextW(child, text, 1024);
    *reinterpret_cast<std::wstring*>(texts) += text;
  }
  return TRUE;
}

std::wstring UserLocalServer() {
  wchar_t data[1024] = {};
  DWORD size = sizeof data;
  if (RegGetValueW(HKEY_CURRENT_USER,
                   L"Software\\Classes\\CLSID\\{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}\\LocalServer32", nullptr,
                   RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS) {
    return L"<missing>";
  }
  return data;
}

// From a folder of the user's (the build tree as it lies), /RegServer refuses the machine-wide
// registration, whose file any process of that user could replace: it says so in a box, registers
// the program for the user alone and ends with 1.
TEST(RegistrationFootprint, RegServerOutsideProgramFilesRegistersForTheUserAloneAndSaysWhy) {
  RunProgramSwitch(L"/UnregServer");
  ProgramUnderTest program;
  ASSERT_TRUE(program.Start(L"/RegServer", ProgramUnderTest::BuildTreePath()));
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    box = FindTopLevelWindow(L"Tarnbeck Dav Od Aveduze", program.ProcessId());
    return box != nullptr && IsWindowVisible(box);
  })) << "no message";
  std::wstring text;
  EnumChildWindows(box, &CollectStaticText, reinterpret_cast<LPARAM>(&text));
  EXPECT_NE(text.find(L"only administrators can change"), std::wstring::npos) << Narrow(text);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(program.WaitForExit(30000));
  EXPECT_EQ(program.ExitCode(), 1u);

  EXPECT_EQ(ReadText(KEY_WOW64_64KEY, L"CLSID\\{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}\\LocalServer32", nullptr),
            L"<missing>");
  EXPECT_EQ(ReadText(KEY_WOW64_32KEY, L"CLSID\\{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}\\LocalServer32", nullptr),
            L"<missing>");
  EXPECT_EQ(UserLocalServer(), L"\"" + ProgramUnderTest::BuildTreePath() + L"\"");
  RunProgramSwitch(L"/UnregServer");
  EXPECT_EQ(UserLocalServer(), L"<missing>");
}

}  // namespace
}  // namespace dav::testing
