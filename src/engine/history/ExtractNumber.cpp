#include "engine/history/ExtractNumber.h"

#include <algorithm>
#include <cwchar>
#include <string>

namespace dav {

double ExtractNumber(std::wstring_view sText, bool bAllowDot) {
  std::wstring kept;
  bool anyDigit = false;
  for (const wchar_t c : sText) {
    if (c >= L'0' && c <= L'9') {
      kept += c;
      anyDigit = true;
    } else if (c == L'.' && bAllowDot) {
      kept += c;
    }
    // Commas are digit-group separators: kept by the rule, dropped by the reading.
  }
  if (!anyDigit || std::count(kept.begin(), kept.end(), L'.') > 1) return 0;
  return std::wcstod(kept.c_str(), nullptr);
}

}  // namespace dav
