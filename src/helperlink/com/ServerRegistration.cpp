#include "helperlink/com/ServerRegistration.h"

#include <initializer_list>
#include <vector>

#include "helperlink/com/ServerSecurity.h"
#include "platform/win32/Win32MachineWidePlace.h"
#include "support/sysinfo/ShortPath.h"

namespace dav {

namespace {

constexpr wchar_t kClsid[] = L"{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}";
constexpr wchar_t kLibid[] = L"{A5792789-ACC8-42EC-A862-7AF38BE43E4D}";
constexpr wchar_t kLibraryVersion[] = L"5f.0";  // 95.0, written in hexadecimal as COM reads it
constexpr wchar_t kLibraryHelp[] = L"Tarnbeck Dav Od Aveduze Interface ";
constexpr wchar_t kAppIdName[] = L"Dav Od Aveduze";
// Type-library marshaling: the automation marshaler for dual interfaces, the dispatch marshaler
// for the event dispinterface.
constexpr wchar_t kAutomationMarshaler[] = L"{00020424-0000-0000-C000-000000000046}";
constexpr wchar_t kDispatchMarshaler[] = L"{00020420-0000-0000-C000-000000000046}";

struct InterfaceEntry {
  const wchar_t* iid;
  const wchar_t* name;
  const wchar_t* marshaler;
};
constexpr InterfaceEntry kInterfaces[] = {
    {L"{5A966F7C-39DE-4589-9693-45D41BE2BD45}", L"_cPopUpIface", kAutomationMarshaler},
    {L"{882EB316-ADCE-4A62-8239-B590D0A4F89B}", L"__cPopUpIface", kDispatchMarshaler},
    {L"{AC62C50C-5B0E-4B92-B5FD-34AF92C02861}", L"_colEventMessenger", kAutomationMarshaler},
};

constexpr REGSAM kBothViews[] = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};

std::wstring Below(const ClassesKey& classes, const std::wstring& subkey) {
  return classes.path.empty() ? subkey : classes.path + L"\\" + subkey;
}

bool SetText(const ClassesKey& classes, const std::wstring& subkey, const wchar_t* name,
             const std::wstring& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(classes.root, Below(classes, subkey).c_str(), 0, nullptr, 0,
                      KEY_SET_VALUE | classes.view, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const LSTATUS status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

bool SetBinary(const ClassesKey& classes, const std::wstring& subkey, const wchar_t* name,
               const std::vector<BYTE>& value) {
  if (value.empty()) return false;
  HKEY key = nullptr;
  if (RegCreateKeyExW(classes.root, Below(classes, subkey).c_str(), 0, nullptr, 0,
                      KEY_SET_VALUE | classes.view, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const LSTATUS status =
      RegSetValueExW(key, name, 0, REG_BINARY, value.data(), static_cast<DWORD>(value.size()));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

// The key with everything below it; a key that is not there counts as removed. Nothing is opened
// for writing unless the key exists.
bool DeleteTree(const ClassesKey& classes, const std::wstring& subkey) {
  const std::wstring path = Below(classes, subkey);
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyExW(classes.root, path.c_str(), 0,
                                 DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_SET_VALUE | classes.view,
                                 &key);
  if (status == ERROR_FILE_NOT_FOUND) return true;
  if (status != ERROR_SUCCESS) return false;
  status = RegDeleteTreeW(key, nullptr);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return false;
  status = RegDeleteKeyExW(classes.root, path.c_str(), classes.view, 0);
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

std::wstring FolderOf(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

bool RegisterComServer(const ClassesKey& classes, const std::wstring& executablePath) {
  const std::wstring clsidKey = std::wstring(L"CLSID\\") + kClsid;
  const std::wstring libKey = std::wstring(L"TypeLib\\") + kLibid + L"\\" + kLibraryVersion;
  bool ok = true;
  ok &= SetText(classes, clsidKey, nullptr, L"cPopUpIface");
  ok &= SetText(classes, clsidKey + L"\\LocalServer32", nullptr, L"\"" + executablePath + L"\"");
  ok &= SetText(classes, clsidKey + L"\\ProgID", nullptr, kPopUpIfaceProgId);
  ok &= SetText(classes, clsidKey + L"\\VERSION", nullptr, L"95.0");
  ok &= SetText(classes, clsidKey + L"\\TypeLib", nullptr, kLibid);
  // The server's security: the class names its AppID, the AppID holds who may call and who may
  // start the server, and the program file maps to it by name (for COM's own reading of the
  // process's security, should it come before the program's).
  ok &= SetText(classes, clsidKey, L"AppID", kServerAppId);
  const std::wstring appIdKey = std::wstring(L"AppID\\") + kServerAppId;
  ok &= SetText(classes, appIdKey, nullptr, kAppIdName);
  ok &= SetBinary(classes, appIdKey, L"AccessPermission", ServerAccessDescriptor());
  ok &= SetBinary(classes, appIdKey, L"LaunchPermission", ServerLaunchDescriptor());
  ok &= SetText(classes, std::wstring(L"AppID\\") + kProgramFileName, L"AppID", kServerAppId);
  ok &= SetText(classes, kPopUpIfaceProgId, nullptr, kPopUpIfaceProgId);
  ok &= SetText(classes, std::wstring(kPopUpIfaceProgId) + L"\\Clsid", nullptr, kClsid);
  for (const auto& entry : kInterfaces) {
    const std::wstring key = std::wstring(L"Interface\\") + entry.iid;
    ok &= SetText(classes, key, nullptr, entry.name);
    ok &= SetText(classes, key + L"\\ProxyStubClsid", nullptr, entry.marshaler);
    ok &= SetText(classes, key + L"\\ProxyStubClsid32", nullptr, entry.marshaler);
    ok &= SetText(classes, key + L"\\TypeLib", nullptr, kLibid);
    ok &= SetText(classes, key + L"\\TypeLib", L"Version", kLibraryVersion);
  }
  ok &= SetText(classes, libKey, nullptr, kLibraryHelp);
  // The library is resource 1 of the program file, for 64-bit and 32-bit clients alike.
  ok &= SetText(classes, libKey + L"\\0\\win64", nullptr, executablePath);
  ok &= SetText(classes, libKey + L"\\0\\win32", nullptr, executablePath);
  ok &= SetText(classes, libKey + L"\\FLAGS", nullptr, L"0");
  ok &= SetText(classes, libKey + L"\\HELPDIR", nullptr, FolderOf(executablePath));
  return ok;
}

bool UnregisterComServer(const ClassesKey& classes) {
  bool ok = true;
  ok &= DeleteTree(classes, std::wstring(L"CLSID\\") + kClsid);
  ok &= DeleteTree(classes, kPopUpIfaceProgId);
  for (const auto& entry : kInterfaces) ok &= DeleteTree(classes, std::wstring(L"Interface\\") + entry.iid);
  ok &= DeleteTree(classes, std::wstring(L"TypeLib\\") + kLibid);
  ok &= DeleteTree(classes, std::wstring(L"AppID\\") + kServerAppId);
  ok &= DeleteTree(classes, std::wstring(L"AppID\\") + kProgramFileName);
  return ok;
}

bool RegisterComServerUnder(HKEY root) {
  const std::wstring path = ExecutablePath();
  bool registered = true;
  for (const REGSAM view : kBothViews) registered &= RegisterComServer({root, L"Software\\Classes", view}, path);
  return registered;
}

bool UnregisterComServerUnder(HKEY root) {
  bool removed = true;
  for (const REGSAM view : kBothViews) removed &= UnregisterComServer({root, L"Software\\Classes", view});
  return removed;
}

bool MayRegisterForTheMachine(const std::wstring& executablePath) {
  return LiesInsideProgramFiles(executablePath);
}

bool UnregisterComServerEverywhere() {
  bool removed = true;
  for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) removed &= UnregisterComServerUnder(root);
  return removed;
}

}  // namespace dav
