#include "platform/win32/TokenIntegrity.h"

#include <vector>

namespace dav {

std::optional<std::uint32_t> IntegrityLevelOfToken(HANDLE token) {
  DWORD size = 0;
  GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
  if (size < sizeof(TOKEN_MANDATORY_LABEL)) return std::nullopt;
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token, TokenIntegrityLevel, buffer.data(), size, &size)) return std::nullopt;
  const PSID label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data())->Label.Sid;
  if (!label || !IsValidSid(label)) return std::nullopt;
  const UCHAR parts = *GetSidSubAuthorityCount(label);
  if (parts == 0) return std::nullopt;
  return static_cast<std::uint32_t>(*GetSidSubAuthority(label, parts - 1));
}

std::optional<std::uint32_t> ProcessIntegrityLevel() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return std::nullopt;
  const auto level = IntegrityLevelOfToken(token);
  CloseHandle(token);
  return level;
}

}  // namespace dav
