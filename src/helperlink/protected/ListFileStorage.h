#pragma once
// Where the protected list's file lives: whole text files in the system's ANSI code page. The
// program uses the Win32 implementation; tests use one in memory.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/errors/RuntimeError.h"

namespace dav {

// A file or folder that could not be read, created or written. Carries the Basic runtime's error
// number and text for the report, and the system's own error code.
class FileAccessError : public RuntimeError {
 public:
  FileAccessError(std::int32_t number, std::wstring description, std::uint32_t systemError = 0)
      : RuntimeError(number, std::move(description)), systemError_(systemError) {}
  std::uint32_t SystemError() const { return systemError_; }

 private:
  std::uint32_t systemError_;
};

// Error numbers of the Basic runtime's file routines.
inline constexpr std::int32_t kErrFileNotFound = 53;
inline constexpr std::int32_t kErrPermissionDenied = 70;
inline constexpr std::int32_t kErrPathFileAccess = 75;
inline constexpr std::int32_t kErrPathNotFound = 76;

class ListFileStorage {
 public:
  virtual ~ListFileStorage() = default;
  // The file's whole text, decoded from ANSI. A missing file is created empty first.
  // Throws FileAccessError.
  virtual std::wstring ReadOrCreate(std::wstring_view path) = 0;
  // Writes the text, encoded as ANSI, in the file's place: a failed write leaves the file as it
  // was. Throws FileAccessError.
  virtual void Replace(std::wstring_view path, std::wstring_view text) = 0;
  // Whether the file's encoding holds every character of the text, so that it reads back as it
  // was written (a character the code page lacks would be saved as "?").
  virtual bool CanHold(std::wstring_view text) const = 0;
};

}  // namespace dav
