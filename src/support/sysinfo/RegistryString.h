#pragma once
// Reading one registry value as text, for the launcher of the system information tool.
#include <windows.h>

#include <string>

#include "support/sysinfo/SystemInfoTool.h"

namespace dav {

// Opens sSubKey below hKey with the access mask 0x2003F (read and write rights, so the open fails
// where the user may only read) and reads sValueName through a 1024-byte buffer. REG_SZ gives
// the text up to its first NUL, REG_DWORD the number in decimal; any other type leaves sResult
// as the caller passed it. On a failed open or read sResult becomes empty and the result is false.
bool ReadRegistryString(HKEY hKey, const std::wstring& sSubKey, const std::wstring& sValueName,
                        std::wstring& sResult);

// ReadRegistryString below HKEY_LOCAL_MACHINE.
MachineStringReader LocalMachineStringReader();

}  // namespace dav
