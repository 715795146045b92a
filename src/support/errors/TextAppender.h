#pragma once
// Appending one line of text to a text file, creating the file when it does not exist.
#include <string>
#include <string_view>

namespace dav {

class TextAppender {
 public:
  virtual ~TextAppender() = default;
  // Writes `line` followed by CR LF at the end of the file; false when the file could not be
  // opened or written.
  virtual bool AppendLine(const std::wstring& path, std::wstring_view line) = 0;
};

}  // namespace dav
