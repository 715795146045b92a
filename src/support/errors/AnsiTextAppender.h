#pragma once
// Appends lines to a plain ANSI text file (the system's ANSI code page), creating it when missing.
#include "support/errors/TextAppender.h"

namespace dav {

class AnsiTextAppender final : public TextAppender {
 public:
  bool AppendLine(const std::wstring& path, std::wstring_view line) override;
};

}  // namespace dav
