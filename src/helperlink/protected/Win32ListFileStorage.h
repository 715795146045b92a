#pragma once
// The list file on disk: whole-file reads and writes, ANSI text in the system's code page.
#include "helperlink/protected/ListFileStorage.h"

namespace dav {

class Win32ListFileStorage final : public ListFileStorage {
 public:
  std::wstring ReadOrCreate(std::wstring_view path) override;
  void Replace(std::wstring_view path, std::wstring_view text) override;
};

}  // namespace dav
