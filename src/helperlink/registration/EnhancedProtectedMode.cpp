#include "helperlink/registration/EnhancedProtectedMode.h"

#include "platform/Text.h"

namespace dav {

EnhancedProtectedMode ReadEnhancedProtectedMode(const RegistryKeys& keys) {
  EnhancedProtectedMode mode;
  bool isolationFound = false;
  bool bitsFound = false;
  for (const std::wstring_view key : {kMachinePolicyMainKey, kUserPolicyMainKey, kUserMainKey}) {
    if (!isolationFound) {
      if (const auto isolation = keys.TextValue(key, L"Isolation", RegistryView::Bits64)) {
        isolationFound = true;
        mode.on = EqualsNoCase(*isolation, L"PMEM");
      }
    }
    if (!bitsFound) {
      if (const auto bits = keys.NumberValue(key, L"Isolation64Bit", RegistryView::Bits64)) {
        bitsFound = true;
        mode.tabs64Bit = *bits != 0;
      }
    }
  }
  return mode;
}

}  // namespace dav
