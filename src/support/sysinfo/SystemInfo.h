#pragma once
// Facts about the running Windows system that the program branches on or reports: version numbers,
// platform family and name, service-pack text, the system folder and its drive, and the version of
// Internet Explorer's shell libraries.
//
// The object is built from the values the system gave once (the version record and the system
// folder); the browser version is asked for anew on every request. MakeWin32SystemInfo (in
// Win32SystemInfo.h) fills it from the running system; tests build it from any record.
#include <cstdint>
#include <functional>
#include <string>

namespace dav {

// The operating-system version record, as GetVersionEx fills it.
struct OsVersionRecord {
  std::uint32_t majorVersion = 0;
  std::uint32_t minorVersion = 0;
  std::uint32_t buildNumber = 0;  // on the 9x family the high word holds the version
  std::uint32_t platformId = 0;   // 1: Windows 9x family, 2: Windows NT family
  std::wstring csdVersion;        // the service-pack text as the record holds it
};

inline constexpr std::uint32_t kPlatformWindows9x = 1;
inline constexpr std::uint32_t kPlatformWindowsNT = 2;

// Major and minor version of the browser's shell library (Shlwapi's DllGetVersion).
struct BrowserVersion {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
};

using BrowserVersionSource = std::function<BrowserVersion()>;

class cSystemInfo {
 public:
  // systemFolder: the Windows system folder, empty when it could not be obtained. Both texts are
  // cut at their first NUL, as the system's fixed buffers hold them.
  cSystemInfo(OsVersionRecord record, std::wstring systemFolder, BrowserVersionSource browserVersion);

  // The browser version as major "." minor, both in plain decimal: 6.0, 5.50, never 5.00.
  std::wstring IEVersionWithMinorVersion() const;
  std::int32_t IEVersion() const;

  // The system folder without a trailing backslash; empty when unknown.
  const std::wstring& SystemPath() const { return systemPath_; }
  // SystemPath up to and including its first "\" (C:\), empty when it has none.
  std::wstring Root() const;

  std::int32_t MajorVersion() const { return static_cast<std::int32_t>(record_.majorVersion); }
  std::int32_t MinorVersion() const { return static_cast<std::int32_t>(record_.minorVersion); }
  // The record's low word taken as a signed 16-bit number (the 9x high word is dropped).
  std::int32_t BuildNumber() const;
  std::int32_t PlatformID() const { return static_cast<std::int32_t>(record_.platformId); }

  bool IsWin2K() const { return isWin2K_; }
  bool IsWinNT() const { return isWinNT_; }
  bool IsWin9x() const { return isWin95_ || isWin98_; }
  bool IsWin95() const { return isWin95_; }
  bool IsWin98() const { return isWin98_; }

  // "Windows 95", "Windows 98", "Windows 2000" or "Windows NT", by the flags in that order.
  std::wstring Platform() const;
  // Platform, " v", major, ".", minor, ", Build ", BuildNumber: Windows 98 v4.10, Build 2222.
  std::wstring Version() const;
  // The service-pack text without leading and trailing spaces.
  std::wstring CSDVersion() const;

 private:
  OsVersionRecord record_;
  bool isWinNT_ = false;
  bool isWin2K_ = false;
  bool isWin95_ = false;
  bool isWin98_ = false;
  std::wstring systemPath_;
  BrowserVersionSource browserVersion_;
};

}  // namespace dav
