#pragma once
// The decisions of start-up that need no window: the version record and the browser gate.
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/AppSettings.h"

namespace dav {

// Rewrites "Version" with this program's version when the stored one's first digit is below our
// major version. Raises RuntimeError (Type mismatch) when the stored text does not start with a
// digit; start-up's error trap reports that.
void RecordVersion(AppSettings& settings);

// False for Internet Explorer 3 and 4: the first character of the major version's decimal text is
// "3" or "4". Every other value passes, 0 (unknown) and 10 included.
bool IEVersionSupported(std::int32_t ieMajorVersion);

// The data folder below the executable's folder: folder + "\Files\" (before shortening).
std::wstring DataFolderBelow(std::wstring_view executableFolder);

inline constexpr std::wstring_view kBrowserGateTitle = L"Browser Version Problem";
std::wstring BrowserGateMessage();

}  // namespace dav
