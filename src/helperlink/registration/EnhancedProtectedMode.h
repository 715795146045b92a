#pragma once
// Internet Explorer's Enhanced Protected Mode, as its settings say: on, its tabs run in an
// AppContainer (Windows 8 and later), which the helper does not declare itself fit for, so the
// browser loads pages there without it and their pop-ups pass. The setting is the text value
// "Isolation" ("PMEM": on; "PMIL": off) below "Software\Microsoft\Internet Explorer\Main" of the
// user, where a policy of the machine or of the user (below "Software\Policies\Microsoft\Internet
// Explorer\Main") overrides it; "Isolation64Bit" (REG_DWORD, 1) beside it makes those tabs 64-bit
// processes on 64-bit Windows.
#include "helperlink/registration/RegistryKeys.h"

namespace dav {

inline constexpr std::wstring_view kMachinePolicyMainKey =
    L"HKEY_LOCAL_MACHINE\\Software\\Policies\\Microsoft\\Internet Explorer\\Main";
inline constexpr std::wstring_view kUserPolicyMainKey =
    L"HKEY_CURRENT_USER\\Software\\Policies\\Microsoft\\Internet Explorer\\Main";
inline constexpr std::wstring_view kUserMainKey = L"HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\Main";

struct EnhancedProtectedMode {
  bool on = false;
  bool tabs64Bit = false;  // its tabs run as 64-bit processes
  bool operator==(const EnhancedProtectedMode&) const = default;
};

// The setting in force: the machine's policy, else the user's policy, else the user's own choice.
EnhancedProtectedMode ReadEnhancedProtectedMode(const RegistryKeys& keys);

}  // namespace dav
