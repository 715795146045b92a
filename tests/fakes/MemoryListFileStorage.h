#pragma once
// List files in memory: a map from path to text, with switches for a missing data folder and a
// file that cannot be written.
#include <map>
#include <string>

#include "helperlink/protected/ListFileStorage.h"

namespace dav::testing {

class MemoryListFileStorage final : public ListFileStorage {
 public:
  std::wstring ReadOrCreate(std::wstring_view path) override {
    if (!folderExists) throw FileAccessError(kErrPathNotFound, L"Path not found", 3);
    ++reads;
    return files[std::wstring(path)];  // a missing file is created empty
  }

  void Replace(std::wstring_view path, std::wstring_view text) override {
    if (!folderExists) throw FileAccessError(kErrPathNotFound, L"Path not found", 3);
    if (readOnly) throw FileAccessError(kErrPermissionDenied, L"Permission denied", 5);
    files[std::wstring(path)] = std::wstring(text);
    ++writes;
  }

  bool folderExists = true;
  bool readOnly = false;
  int reads = 0;
  int writes = 0;
  std::map<std::wstring, std::wstring> files;
};

}  // namespace dav::testing
