#include "helperlink/com/ServerRegistration.h"

#include <oleauto.h>

namespace dav {

namespace {

constexpr wchar_t kClsid[] = L"{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}";
constexpr wchar_t kLibid[] = L"{A5792789-ACC8-42EC-A862-7AF38BE43E4D}";
constexpr wchar_t kLibraryVersion[] = L"5f.0";  // 95.0, written in hexadecimal as COM reads it
constexpr wchar_t kLibraryHelp[] = L"Tarnbeck Dav Od Aveduze Interface ";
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

bool SetText(HKEY classes, const std::wstring& subkey, const wchar_t* name, const std::wstring& value) {
  return RegSetKeyValueW(classes, subkey.c_str(), name, REG_SZ, value.c_str(),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// The key with everything below it; a key that is not there counts as removed.
bool DeleteTree(HKEY classes, const std::wstring& subkey) {
  const LSTATUS status = RegDeleteTreeW(classes, subkey.c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

std::wstring FolderOf(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// Runs `change` on root\Software\Classes.
template <typename Change>
bool WithClassesKey(HKEY root, Change change) {
  HKEY classes = nullptr;
  if (RegCreateKeyExW(root, L"Software\\Classes", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &classes,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const bool done = change(classes);
  RegCloseKey(classes);
  return done;
}

}  // namespace

std::wstring RunningExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

bool RegisterComServerUnder(HKEY root) {
  const std::wstring path = RunningExecutablePath();
  bool registered = WithClassesKey(root, [&](HKEY classes) { return RegisterComServer(classes, path); });
  if (root == HKEY_LOCAL_MACHINE) {
    // The system's own type library registration as well, in the form its marshaler reads.
    ITypeLib* library = nullptr;
    registered &= SUCCEEDED(LoadTypeLibEx(path.c_str(), REGKIND_REGISTER, &library));
    if (library) library->Release();
  }
  return registered;
}

bool UnregisterComServerUnder(HKEY root) {
  return WithClassesKey(root, [](HKEY classes) { return UnregisterComServer(classes); });
}

bool RegisterComServer(HKEY classes, const std::wstring& executablePath) {
  const std::wstring clsidKey = std::wstring(L"CLSID\\") + kClsid;
  const std::wstring libKey = std::wstring(L"TypeLib\\") + kLibid + L"\\" + kLibraryVersion;
  bool ok = true;
  ok &= SetText(classes, clsidKey, nullptr, L"cPopUpIface");
  ok &= SetText(classes, clsidKey + L"\\LocalServer32", nullptr, L"\"" + executablePath + L"\"");
  ok &= SetText(classes, clsidKey + L"\\ProgID", nullptr, kPopUpIfaceProgId);
  ok &= SetText(classes, clsidKey + L"\\VERSION", nullptr, L"95.0");
  ok &= SetText(classes, clsidKey + L"\\TypeLib", nullptr, kLibid);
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
  ok &= SetText(classes, libKey + L"\\0\\win64", nullptr, executablePath);
  ok &= SetText(classes, libKey + L"\\FLAGS", nullptr, L"0");
  ok &= SetText(classes, libKey + L"\\HELPDIR", nullptr, FolderOf(executablePath));
  return ok;
}

bool UnregisterComServer(HKEY classes) {
  bool ok = true;
  ok &= DeleteTree(classes, std::wstring(L"CLSID\\") + kClsid);
  ok &= DeleteTree(classes, kPopUpIfaceProgId);
  for (const auto& entry : kInterfaces) ok &= DeleteTree(classes, std::wstring(L"Interface\\") + entry.iid);
  ok &= DeleteTree(classes, std::wstring(L"TypeLib\\") + kLibid);
  return ok;
}

}  // namespace dav
