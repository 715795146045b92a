#pragma once
// List files in memory: a map from path to text, with switches for a missing data folder, a file
// that cannot be read (held open by another program) and one that cannot be written. Its "code
// page" holds the characters up to U+00FF, as Windows-1252 holds Latin letters but not Cyrillic.
#include <cstdint>
#include <map>
#include <string>

#include "helperlink/protected/ListFileStorage.h"

namespace dav::testing {

class MemoryListFileStorage final : public ListFileStorage {
 public:
  std::wstring ReadOrCreate(std::wstring_view path) override {
    if (!folderExists) throw FileAccessError(kErrPathNotFound, L"Path not found", 3);
    if (unreadable) throw FileAccessError(kErrPermissionDenied, L"Permission denied", 32);
    ++reads;
    return files[std::wstring(path)];  // a missing file is created empty
  }

  void Replace(std::wstring_view path, std::wstring_view text) override {
    if (!folderExists) throw FileAccessError(kErrPathNotFound, L"Path not found", 3);
    if (readOnly) throw FileAccessError(kErrPermissionDenied, L"Permission denied", 5);
    files[std::wstring(path)] = std::wstring(text);
    ++writes;
  }

  bool CanHold(std::wstring_view text) const override {
    for (const wchar_t c : text) {
      if (static_cast<std::uint32_t>(c) > 0xFF) return false;
    }
    return true;
  }

  bool folderExists = true;
  bool unreadable = false;
  bool readOnly = false;
  int reads = 0;
  int writes = 0;
  std::map<std::wstring, std::wstring> files;
};

}  // namespace dav::testing
