#pragma once
// Conversions at the boundary to the system's ANSI texts (list file, error log, debug file, byte
// texts), always through the system's ANSI code page.
#include <string>
#include <string_view>

namespace dav {

std::string WideToAnsi(std::wstring_view text);
std::wstring AnsiToWide(std::string_view text);

// Whether the ANSI code page holds every character of the text, so that it converts back
// unchanged (no "?" or best-fit look-alike in its place).
bool AnsiCanHold(std::wstring_view text);

}  // namespace dav
