#pragma once
// Reads the number written somewhere in a text, such as the count in "Pop Ups Killed: 12".
#include <string_view>

namespace dav {

// Keeps the digits and commas of sText (and its full stops when bAllowDot is true), in order, and
// reads them as a number with "," as the digit-group separator and "." as the decimal point. Text
// that gives no number (no digits, two decimal points) gives 0.
double ExtractNumber(std::wstring_view sText, bool bAllowDot);

}  // namespace dav
