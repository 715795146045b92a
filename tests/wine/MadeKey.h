#pragma once
// A registry key made for a test together with every missing key above it, all removed again
// afterwards (the deepest first), so that a test leaves the registry as it found it.
#include <windows.h>

#include <string>
#include <vector>

namespace dav::testing {

class MadeKey {
 public:
  MadeKey(HKEY root, const std::wstring& path, REGSAM view) : root_(root), view_(view) {
    for (std::size_t end = path.find(L'\\');; end = path.find(L'\\', end + 1)) {
      const std::wstring part = path.substr(0, end);
      HKEY key = nullptr;
      DWORD disposition = 0;
      if (RegCreateKeyExW(root, part.c_str(), 0, nullptr, 0, KEY_READ | view, nullptr, &key, &disposition) ==
          ERROR_SUCCESS) {
        RegCloseKey(key);
        if (disposition == REG_CREATED_NEW_KEY) made_.push_back(part);
      }
      if (end == std::wstring::npos) break;
    }
  }
  ~MadeKey() {
    for (auto part = made_.rbegin(); part != made_.rend(); ++part) RegDeleteKeyExW(root_, part->c_str(), view_, 0);
  }
  MadeKey(const MadeKey&) = delete;
  MadeKey& operator=(const MadeKey&) = delete;

 private:
  HKEY root_;
  REGSAM view_;
  std::vector<std::wstring> made_;
};

}  // namespace dav::testing
