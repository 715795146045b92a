#include "support/sysinfo/SystemInfo.h"

#include <utility>

#include "platform/Text.h"

namespace dav {

namespace {
std::wstring UpToFirstNul(std::wstring text) {
  const auto nul = text.find(L'\0');
  if (nul != std::wstring::npos) text.resize(nul);
  return text;
}
}  // namespace

cSystemInfo::cSystemInfo(OsVersionRecord record, std::wstring systemFolder,
                         BrowserVersionSource browserVersion)
    : record_(std::move(record)),
      systemPath_(UpToFirstNul(std::move(systemFolder))),
      browserVersion_(std::move(browserVersion)) {
  record_.csdVersion = UpToFirstNul(std::move(record_.csdVersion));
  switch (record_.platformId) {
    case kPlatformWindows9x:
      isWin95_ = record_.minorVersion < 10;
      isWin98_ = !isWin95_;
      break;
    case kPlatformWindowsNT:
      isWinNT_ = true;
      isWin2K_ = record_.majorVersion >= 5;
      break;
    default:
      break;
  }
}

std::wstring cSystemInfo::IEVersionWithMinorVersion() const {
  const BrowserVersion version = browserVersion_ ? browserVersion_() : BrowserVersion{};
  return DecimalText(version.major) + L"." + DecimalText(version.minor);
}

std::int32_t cSystemInfo::IEVersion() const {
  return static_cast<std::int32_t>(browserVersion_ ? browserVersion_().major : 0);
}

std::wstring cSystemInfo::Root() const {
  const auto backslash = systemPath_.find(L'\\');
  if (backslash == std::wstring::npos) return {};
  return systemPath_.substr(0, backslash + 1);
}

std::int32_t cSystemInfo::BuildNumber() const {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(record_.buildNumber & 0xFFFFu));
}

std::wstring cSystemInfo::Platform() const {
  if (isWin95_) return L"Windows 95";
  if (isWin98_) return L"Windows 98";
  if (isWin2K_) return L"Windows 2000";
  return L"Windows NT";
}

std::wstring cSystemInfo::Version() const {
  return Platform() + L" v" + DecimalText(MajorVersion()) + L"." + DecimalText(MinorVersion()) +
         L", Build " + DecimalText(BuildNumber());
}

std::wstring cSystemInfo::CSDVersion() const { return TrimSpaces(record_.csdVersion); }

}  // namespace dav
