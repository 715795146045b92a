#include "support/registry/HelperClassRegistration.h"

#include "platform/win32/Win32MachineWidePlace.h"
#include "support/registry/HelperClassKeys.h"

namespace dav {

namespace {

constexpr wchar_t kClasses[] = L"Software\\Classes\\";

REGSAM OtherView(REGSAM view) { return view == KEY_WOW64_32KEY ? KEY_WOW64_64KEY : KEY_WOW64_32KEY; }

bool WriteText(HKEY root, REGSAM view, const std::wstring& path, const std::wstring& name, const std::wstring& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE | view, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  const LSTATUS status = RegSetValueExW(key, name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                                        reinterpret_cast<const BYTE*>(value.c_str()), bytes);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

// Deletes `path` with everything below it; an absent key is no error.
void DeleteTree(HKEY root, REGSAM view, const std::wstring& path) {
  const auto cut = path.find_last_of(L'\\');
  HKEY parent = nullptr;
  if (RegOpenKeyExW(root, path.substr(0, cut).c_str(), 0, KEY_ALL_ACCESS | view, &parent) != ERROR_SUCCESS) return;
  const std::wstring child = path.substr(cut + 1);
  HKEY key = nullptr;
  if (RegOpenKeyExW(parent, child.c_str(), 0, KEY_ALL_ACCESS | view, &key) == ERROR_SUCCESS) {
    RegDeleteTreeW(key, nullptr);
    RegCloseKey(key);
    RegDeleteKeyExW(parent, child.c_str(), view, 0);
  }
  RegCloseKey(parent);
}

bool KeyExists(HKEY root, REGSAM view, const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

}  // namespace

bool WriteHelperClass(HKEY root, REGSAM view, const std::wstring& dllPath) {
  for (const HelperClassEntry& entry : HelperClassEntries(dllPath)) {
    if (!WriteText(root, view, kClasses + entry.key, entry.name, entry.value)) {
      RemoveHelperClass(root, view);
      return false;
    }
  }
  return true;
}

void RemoveHelperClass(HKEY root, REGSAM view) {
  const std::wstring classKey = kClasses + HelperClassKey();
  DeleteTree(root, view, classKey);
  if (KeyExists(root, OtherView(view), classKey)) return;  // the other view's class still needs the ProgID
  for (const REGSAM each : {view, OtherView(view)}) DeleteTree(root, each, kClasses + std::wstring(kHelperProgId));
}

std::optional<std::wstring> HelperClassServer(HKEY root, REGSAM view) {
  HKEY key = nullptr;
  const std::wstring path = kClasses + HelperServerKey();
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) return std::nullopt;
  std::wstring text(1024, L'\0');
  DWORD type = 0;
  DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  LSTATUS status = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes);
  if (status == ERROR_MORE_DATA) {
    text.assign(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    status = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes);
  }
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
  text.resize(bytes / sizeof(wchar_t));
  const auto end = text.find(L'\0');
  if (end != std::wstring::npos) text.resize(end);
  return text;
}

bool MayWriteMachineClasses(REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes", 0, KEY_CREATE_SUB_KEY | KEY_SET_VALUE | view, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

HKEY HelperClassRoot(const std::wstring& dllPath, REGSAM view) {
  return LiesInsideProgramFiles(dllPath) && MayWriteMachineClasses(view) ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

std::optional<HKEY> RegisterHelperClass(const std::wstring& dllPath, REGSAM view) {
  const HKEY root = HelperClassRoot(dllPath, view);
  if (!WriteHelperClass(root, view, dllPath)) return std::nullopt;
  return root;
}

}  // namespace dav
