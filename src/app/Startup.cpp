#include "app/Startup.h"

#include "platform/Text.h"
#include "settings/AppInfo.h"
#include "settings/ValueConversion.h"

namespace dav {

void RecordVersion(AppSettings& settings) {
  const std::wstring stored = settings.Text(setting::Version);
  const std::int32_t storedMajor = ToWholeNumber(std::wstring_view(stored).substr(0, 1));
  if (storedMajor < app::kVersionMajor) settings.Save(setting::Version, app::kVersionText);
}

bool IEVersionSupported(std::int32_t ieMajorVersion) {
  const wchar_t first = DecimalText(ieMajorVersion).front();
  return first != L'3' && first != L'4';
}

std::wstring DataFolderBelow(std::wstring_view executableFolder) {
  return std::wstring(executableFolder) + L"\\Files\\";
}

std::wstring BrowserGateMessage() {
  return L"Your Internet Explorer Version is too old to work with this program. Visit "
         L"windowsupdate.microsoft.com for a free browser upgrade.";
}

}  // namespace dav
