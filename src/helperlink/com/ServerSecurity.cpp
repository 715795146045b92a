#include "helperlink/com/ServerSecurity.h"

#include <objbase.h>
#include <sddl.h>

namespace dav {

namespace {

// COM_RIGHTS_EXECUTE | COM_RIGHTS_EXECUTE_LOCAL, and with COM_RIGHTS_ACTIVATE_LOCAL for starts.
constexpr wchar_t kAccessSddl[] = L"O:BAG:BAD:(A;;0x3;;;PS)(A;;0x3;;;SY)S:(ML;;NX;;;LW)";
constexpr wchar_t kLaunchSddl[] = L"O:BAG:BAD:(A;;0xb;;;IU)(A;;0xb;;;SY)(A;;0xb;;;BA)S:(ML;;NX;;;ME)";

std::vector<BYTE> FromSddl(const wchar_t* sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ULONG size = 0;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, &size)) return {};
  const auto* bytes = static_cast<const BYTE*>(descriptor);
  std::vector<BYTE> copy(bytes, bytes + size);
  LocalFree(descriptor);
  return copy;
}

// A self-relative descriptor in the absolute form CoInitializeSecurity takes; the parts are kept for
// the life of the process.
struct AbsoluteDescriptor {
  SECURITY_DESCRIPTOR descriptor{};
  std::vector<BYTE> dacl, sacl, owner, group;

  bool From(std::vector<BYTE> selfRelative) {
    DWORD descriptorSize = sizeof descriptor, daclSize = 0, saclSize = 0, ownerSize = 0, groupSize = 0;
    MakeAbsoluteSD(selfRelative.data(), &descriptor, &descriptorSize, nullptr, &daclSize, nullptr, &saclSize,
                   nullptr, &ownerSize, nullptr, &groupSize);
    dacl.resize(daclSize);
    sacl.resize(saclSize);
    owner.resize(ownerSize);
    group.resize(groupSize);
    return MakeAbsoluteSD(selfRelative.data(), &descriptor, &descriptorSize,
                          reinterpret_cast<PACL>(dacl.data()), &daclSize, reinterpret_cast<PACL>(sacl.data()),
                          &saclSize, owner.data(), &ownerSize, group.data(), &groupSize) != FALSE;
  }
};

}  // namespace

std::vector<BYTE> ServerAccessDescriptor() { return FromSddl(kAccessSddl); }

std::vector<BYTE> ServerLaunchDescriptor() { return FromSddl(kLaunchSddl); }

HRESULT InitializeServerSecurity() {
  static AbsoluteDescriptor access;
  const std::vector<BYTE> selfRelative = ServerAccessDescriptor();
  if (selfRelative.empty() || !access.From(selfRelative)) {
    const DWORD error = GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
  }
  return CoInitializeSecurity(&access.descriptor, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_CONNECT,
                              RPC_C_IMP_LEVEL_IDENTIFY, nullptr, EOAC_NONE, nullptr);
}

}  // namespace dav
