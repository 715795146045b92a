#pragma once
// The list file on disk: whole-file reads and writes, ANSI text in the system's code page. A file
// that an editor saved as UTF-8 with a byte-order mark is read as UTF-8. Writes go to a temporary
// file in the same folder that is then swapped in, so a failed write keeps the old list.
#include "helperlink/protected/ListFileStorage.h"

namespace dav {

class Win32ListFileStorage final : public ListFileStorage {
 public:
  std::wstring ReadOrCreate(std::wstring_view path) override;
  void Replace(std::wstring_view path, std::wstring_view text) override;
  bool CanHold(std::wstring_view text) const override;
};

}  // namespace dav
