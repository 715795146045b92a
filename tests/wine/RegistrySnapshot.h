#pragma once
// The registry below a few roots, read whole before and after a registration, for the tests that
// prove a registration touches only its own keys: every key path (upper case, as the registry
// compares names) with its values by name. And one text value read back.
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <string>
#include <vector>

namespace dav::testing {

struct RegistryValue {
  DWORD type;
  std::vector<BYTE> data;
  bool operator==(const RegistryValue&) const = default;
};
using RegistrySnapshot = std::map<std::wstring, std::map<std::wstring, RegistryValue>>;

// One root of a snapshot: `path` below `key`, opened in `view`, and named `name` in the snapshot.
struct RegistryRoot {
  HKEY key;
  const wchar_t* name;
  const wchar_t* path;
  REGSAM view;
};

inline std::wstring UpperCase(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towupper(c); });
  return text;
}

inline void WalkRegistry(HKEY key, const std::wstring& path, RegistrySnapshot& into) {
  auto& values = into[UpperCase(path)];
  wchar_t name[16384];
  std::vector<BYTE> data(1 << 16);
  for (DWORD i = 0;; ++i) {
    DWORD nameLength = ARRAYSIZE(name);
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(data.size());
    const LSTATUS status = RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data.data(), &size);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status == ERROR_MORE_DATA) {
      data.resize(size);
      --i;
      continue;
    }
    if (status != ERROR_SUCCESS) break;
    values[UpperCase(name)] = RegistryValue{type, std::vector<BYTE>(data.begin(), data.begin() + size)};
  }
  std::vector<std::wstring> children;
  for (DWORD i = 0;; ++i) {
    DWORD nameLength = ARRAYSIZE(name);
    if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.emplace_back(name, nameLength);
  }
  for (const auto& child : children) {
    // The shell's per-user caches (MuiCache and the like), which any program that other tests start
    // at the same time may write, are no class registration.
    if (UpperCase(child) == L"LOCAL SETTINGS") continue;
    HKEY opened = nullptr;
    if (RegOpenKeyExW(key, child.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) continue;
    WalkRegistry(opened, path + L"\\" + child, into);
    RegCloseKey(opened);
  }
}

inline RegistrySnapshot TakeRegistrySnapshot(const std::vector<RegistryRoot>& roots) {
  RegistrySnapshot snapshot;
  for (const RegistryRoot& root : roots) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root.key, root.path, 0, KEY_READ | root.view, &key) != ERROR_SUCCESS) continue;
    WalkRegistry(key, root.name, snapshot);
    RegCloseKey(key);
  }
  return snapshot;
}

// Whether `path` is one of `ownKeys` (upper-case key paths, from their first backslash) or below one.
inline bool IsOwnKey(const std::wstring& path, const std::vector<std::wstring>& ownKeys) {
  for (const auto& key : ownKeys) {
    const auto at = path.find(key);
    if (at != std::wstring::npos && (at + key.size() == path.size() || path[at + key.size()] == L'\\')) return true;
  }
  return false;
}

// The keys that are (`own` true) or are not one of `ownKeys`.
inline RegistrySnapshot FilteredSnapshot(const RegistrySnapshot& snapshot, const std::vector<std::wstring>& ownKeys,
                                         bool own) {
  RegistrySnapshot kept;
  for (const auto& [path, values] : snapshot) {
    if (IsOwnKey(path, ownKeys) == own) kept.emplace(path, values);
  }
  return kept;
}

// The text value `name` (null: the default value) of `key` below `root` in `view`; "<missing>"
// when the key or a text value is not there.
inline std::wstring ReadRegistryText(HKEY root, const std::wstring& key, const wchar_t* name, REGSAM view) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS) return L"<missing>";
  wchar_t data[1024] = {};
  DWORD size = sizeof data - sizeof(wchar_t);
  DWORD type = 0;
  const LSTATUS status = RegQueryValueExW(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(opened);
  return status == ERROR_SUCCESS && type == REG_SZ ? std::wstring(data) : L"<missing>";
}

// The keys that differ, for a failure message (at most a screenful), in ASCII.
inline std::string SnapshotDifferences(const RegistrySnapshot& before, const RegistrySnapshot& after) {
  std::vector<std::wstring> differing;
  for (const auto& [path, values] : before) {
    const auto it = after.find(path);
    if (it == after.end()) differing.push_back(L"removed " + path);
    else if (it->second != values) differing.push_back(L"changed " + path);
  }
  for (const auto& [path, values] : after) {
    if (!before.count(path)) differing.push_back(L"added " + path);
  }
  std::wstring text = std::to_wstring(differing.size()) + L" keys differ:";
  for (std::size_t i = 0; i < differing.size() && i < 30; ++i) text += L"\n  " + differing[i];
  return std::string(text.begin(), text.end());
}

}  // namespace dav::testing
