#pragma once
// The integrity level an access token carries (its TokenIntegrityLevel label), and this process's.
#include <windows.h>

#include <cstdint>
#include <optional>

namespace dav {

// The last part of the token's mandatory label SID (0x1000 low, 0x2000 medium, ...); none when the
// token cannot be queried.
std::optional<std::uint32_t> IntegrityLevelOfToken(HANDLE token);
// The same for the token of this process.
std::optional<std::uint32_t> ProcessIntegrityLevel();

}  // namespace dav
