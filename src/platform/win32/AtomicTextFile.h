#pragma once
// Writing a text file that the user keeps: the text goes to a temporary file beside it, which then
// takes the file's place in one step, so the old file stays whole when writing fails.
#include <string>
#include <string_view>

namespace dav {

// Writes `text` in the system's ANSI code page, exactly (no line end added). Throws
// std::runtime_error when the file cannot be written or replaced.
void ReplaceAnsiTextFile(const std::wstring& path, std::wstring_view text);

}  // namespace dav
