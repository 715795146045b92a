// cSystemInfo filled from the running system, checked against the system's own answers.
#include "support/sysinfo/Win32SystemInfo.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/Text.h"

namespace dav {
namespace {

// The version as the kernel knows it, without any compatibility shim.
RTL_OSVERSIONINFOW KernelVersion() {
  RTL_OSVERSIONINFOW info{};
  // The size field must be set before the call.
  info.dwOSVersionInfoSize = sizeof info;
  using RtlGetVersionProc = LONG(WINAPI*)(RTL_OSVERSIONINFOW*);
  const auto rtlGetVersion = reinterpret_cast<RtlGetVersionProc>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  // If the export is not found, info stays zeroed and the test's check on the major version stops
  // it.
  if (rtlGetVersion) rtlGetVersion(&info);
  return info;
}

// The kernel's numbers are the reference, so the wrapper must report them whatever compatibility
// mode the program's manifest brings.
TEST(Win32SystemInfo, ReportsTheRealVersionUnderTheProgramsManifest) {
  const RTL_OSVERSIONINFOW kernel = KernelVersion();
  ASSERT_NE(kernel.dwMajorVersion, 0u);
  const cSystemInfo info = MakeWin32SystemInfo();
  EXPECT_EQ(info.MajorVersion(), static_cast<std::int32_t>(kernel.dwMajorVersion));
  EXPECT_EQ(info.MinorVersion(), static_cast<std::int32_t>(kernel.dwMinorVersion));
  // Compared as the signed low word, the same rule cSystemInfo applies to build numbers.
  EXPECT_EQ(info.BuildNumber(), static_cast<std::int16_t>(kernel.dwBuildNumber & 0xFFFF));
  EXPECT_EQ(info.PlatformID(), static_cast<std::int32_t>(kernel.dwPlatformId));
  EXPECT_EQ(info.CSDVersion(), TrimSpaces(kernel.szCSDVersion));
  if (kernel.dwPlatformId == VER_PLATFORM_WIN32_NT && kernel.dwMajorVersion >= 5) {
    EXPECT_TRUE(info.IsWin2K());
    EXPECT_EQ(info.Platform(), L"Windows 2000");
  }
}

TEST(Win32SystemInfo, SystemPathAndRootComeFromTheSystemFolder) {
  wchar_t folder[MAX_PATH] = {};
  ASSERT_NE(GetSystemDirectoryW(folder, MAX_PATH), 0u);
  const cSystemInfo info = MakeWin32SystemInfo();
  EXPECT_EQ(info.SystemPath(), folder);
  // The root is the first three characters, for example "C:\", of a system folder on a drive
  // letter.
  EXPECT_EQ(info.Root(), std::wstring(folder, 3));
  EXPECT_EQ(info.Root().back(), L'\\');
}

TEST(Win32SystemInfo, BrowserVersionComesFromShlwapi) {
  const BrowserVersion version = ReadShlwapiVersion();
  EXPECT_GE(version.major, 5u);  // the program refuses anything older
  const cSystemInfo info = MakeWin32SystemInfo();
  EXPECT_EQ(info.IEVersion(), static_cast<std::int32_t>(version.major));
  // The minor part is plain decimal, without padding.
  EXPECT_EQ(info.IEVersionWithMinorVersion(),
            DecimalText(version.major) + L"." + DecimalText(version.minor));
}

TEST(Win32SystemInfo, ProgramFolderHoldsTheExecutable) {
  wchar_t module[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  const std::wstring folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), L'\\');
  // The module path must start with the folder plus a backslash and hold no further backslash, so
  // the folder is the executable's direct parent with no trailing backslash.
  EXPECT_EQ(std::wstring(module).rfind(folder + L"\\", 0), 0u);
  EXPECT_EQ(std::wstring(module).find(L'\\', folder.size() + 1), std::wstring::npos);
}

}  // namespace
}  // namespace dav
