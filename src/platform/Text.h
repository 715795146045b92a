#pragma once
// Small text helpers shared by the portable core.
#include <cstdint>
#include <string>
#include <string_view>

namespace dav {

// Compares two texts without regard to letter case, as the registry compares value names.
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);

// Folds a text to lower case (ASCII letters and, where the C library knows them, others).
std::wstring ToLower(std::wstring_view text);

// Removes leading and trailing spaces (only the space character, as the Basic runtime's Trim).
std::wstring TrimSpaces(std::wstring_view text);

// Decimal text of a number, as the Basic runtime's Str without its leading blank.
std::wstring DecimalText(std::int64_t value);

// Widens a text of plain ASCII (program literals); each char must be below 0x80.
std::wstring Widen(std::string_view ascii);

}  // namespace dav
