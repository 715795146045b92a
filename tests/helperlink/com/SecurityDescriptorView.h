#pragma once
// A security descriptor read back entry by entry from its binary form: owner, group, the access
// entries and the mandatory label. The label is read from the SACL itself (GetSecurityDescriptorSacl,
// GetAce): Wine's conversion to SDDL text drops it.
#include <windows.h>
#include <sddl.h>

#include <ostream>
#include <string>
#include <vector>

namespace dav::testing {

struct AceView {
  BYTE type;  // ACCESS_ALLOWED_ACE_TYPE, SYSTEM_MANDATORY_LABEL_ACE_TYPE, ...
  DWORD mask;
  std::wstring sid;  // "S-1-5-18"
  bool operator==(const AceView&) const = default;
};

inline void PrintTo(const AceView& ace, std::ostream* out) {
  *out << "{type " << int(ace.type) << ", mask 0x" << std::hex << ace.mask << std::dec << ", "
       << std::string(ace.sid.begin(), ace.sid.end()) << "}";
}

struct DescriptorView {
  bool valid = false;
  bool selfRelative = false;
  std::wstring owner, group;
  std::vector<AceView> dacl, sacl;
};

inline std::wstring SidText(PSID sid) {
  LPWSTR text = nullptr;
  if (!sid || !ConvertSidToStringSidW(sid, &text)) return L"<none>";
  std::wstring result(text);
  LocalFree(text);
  return result;
}

inline std::vector<AceView> AcesOf(PACL acl) {
  std::vector<AceView> aces;
  if (!acl) return aces;
  for (DWORD i = 0; i < acl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(acl, i, &ace)) break;
    const auto* header = static_cast<ACE_HEADER*>(ace);
    // The allowed and the label entries share one layout: header, mask, SID.
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    aces.push_back({header->AceType, allowed->Mask, SidText(const_cast<DWORD*>(&allowed->SidStart))});
  }
  return aces;
}

inline DescriptorView ViewOf(const std::vector<BYTE>& bytes) {
  DescriptorView view;
  if (bytes.empty()) return view;
  auto* descriptor = const_cast<BYTE*>(bytes.data());
  view.valid = IsValidSecurityDescriptor(descriptor) != FALSE;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descriptor, &control, &revision);
  view.selfRelative = (control & SE_SELF_RELATIVE) != 0;
  PSID sid = nullptr;
  BOOL defaulted = FALSE;
  if (GetSecurityDescriptorOwner(descriptor, &sid, &defaulted)) view.owner = SidText(sid);
  if (GetSecurityDescriptorGroup(descriptor, &sid, &defaulted)) view.group = SidText(sid);
  BOOL present = FALSE;
  PACL acl = nullptr;
  if (GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted) && present) view.dacl = AcesOf(acl);
  if (GetSecurityDescriptorSacl(descriptor, &present, &acl, &defaulted) && present) view.sacl = AcesOf(acl);
  return view;
}

}  // namespace dav::testing
