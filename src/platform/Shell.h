#pragma once
// Starting programs and opening documents and addresses, as the Windows shell does.
#include <string_view>

namespace dav {

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens a document or an address with its associated program; true when the shell accepted it.
  virtual bool Open(std::wstring_view target) = 0;
  // Starts a program in a normal, focused window; true when it started.
  virtual bool Start(std::wstring_view programPath, std::wstring_view arguments) = 0;
  virtual bool FileExists(std::wstring_view path) const = 0;
};

}  // namespace dav
