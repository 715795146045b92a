#include "support/sysinfo/RegistryString.h"

#include <cstring>

#include "platform/Text.h"

namespace dav {

namespace {
constexpr REGSAM kReadWriteAccess = 0x2003F;  // KEY_ALL_ACCESS without DELETE and WRITE_DAC/OWNER
constexpr DWORD kBufferBytes = 1024;
}  // namespace

bool ReadRegistryString(HKEY hKey, const std::wstring& sSubKey, const std::wstring& sValueName,
                        std::wstring& sResult) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(hKey, sSubKey.c_str(), 0, kReadWriteAccess, &key) != ERROR_SUCCESS) {
    sResult.clear();
    return false;
  }
  alignas(wchar_t) unsigned char data[kBufferBytes] = {};
  DWORD type = REG_NONE;
  DWORD size = kBufferBytes;
  if (RegQueryValueExW(key, sValueName.c_str(), nullptr, &type, data, &size) != ERROR_SUCCESS) {
    sResult.clear();
    RegCloseKey(key);
    return false;
  }
  if (type == REG_SZ) {
    const auto* text = reinterpret_cast<const wchar_t*>(data);
    const std::size_t units = size / sizeof(wchar_t);
    std::size_t length = 0;
    while (length < units && text[length] != L'\0') ++length;
    sResult.assign(text, length);
  } else if (type == REG_DWORD) {
    std::int32_t number = 0;  // the runtime's Long
    std::memcpy(&number, data, sizeof number);
    sResult = DecimalText(number);
  }
  RegCloseKey(key);
  return true;
}

MachineStringReader LocalMachineStringReader() {
  return [](const std::wstring& subKey, const std::wstring& valueName, std::wstring& result) {
    return ReadRegistryString(HKEY_LOCAL_MACHINE, subKey, valueName, result);
  };
}

}  // namespace dav
