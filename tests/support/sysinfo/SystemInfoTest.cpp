// cSystemInfo from version records of the systems the program knows.
#include "support/sysinfo/SystemInfo.h"

#include <gtest/gtest.h>

namespace dav {
namespace {

// Browser version comes from a callable rather than a stored value; the defaults fill arguments a
// test does not examine.
cSystemInfo Make(OsVersionRecord record, std::wstring folder = L"C:\\WINDOWS\\SYSTEM",
                 BrowserVersion browser = {6, 0}) {
  return cSystemInfo(std::move(record), std::move(folder), [browser] { return browser; });
}

struct FlagCase {
  const char* system;
  // Fields in order: major, minor, build, platform id, service-pack text.
  OsVersionRecord record;
  bool isNT, is2K, is95, is98;
  const wchar_t* platform;
  const wchar_t* version;
};

class VersionFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(VersionFlags, FollowTheTableAndNameThePlatform) {
  const FlagCase& c = GetParam();
  const cSystemInfo info = Make(c.record);
  EXPECT_EQ(info.IsWinNT(), c.isNT);
  EXPECT_EQ(info.IsWin2K(), c.is2K);
  EXPECT_EQ(info.IsWin95(), c.is95);
  EXPECT_EQ(info.IsWin98(), c.is98);
  // IsWin9x is expected exactly when either the 95 or the 98 flag is.
  EXPECT_EQ(info.IsWin9x(), c.is95 || c.is98);
  EXPECT_EQ(info.Platform(), c.platform);
  EXPECT_EQ(info.Version(), c.version);
  EXPECT_EQ(info.PlatformID(), static_cast<std::int32_t>(c.record.platformId));
  EXPECT_EQ(info.MajorVersion(), static_cast<std::int32_t>(c.record.majorVersion));
  EXPECT_EQ(info.MinorVersion(), static_cast<std::int32_t>(c.record.minorVersion));
}

// Platform id 1 with minor 0 is 95, with minor 10 or 90 is 98, so 4.90 also reads "Windows 98"; id
// 2 is NT, and from major 5 up also 2K, named "Windows 2000" even for 5.1 and 10.0; ids 0 and 3
// set no flag and fall to "Windows NT". On id 1 the build field carries major and minor in its
// high word: 0x040003B6 has low word 0x03B6 = 950.
INSTANTIATE_TEST_SUITE_P(
    KnownSystems, VersionFlags,
    ::testing::Values(
        FlagCase{"Windows95", {4, 0, 0x040003B6, 1, L" B"}, false, false, true, false,
                 L"Windows 95", L"Windows 95 v4.0, Build 950"},
        FlagCase{"Windows98", {4, 10, 0x040A08AE, 1, L" A "}, false, false, false, true,
                 L"Windows 98", L"Windows 98 v4.10, Build 2222"},
        FlagCase{"WindowsMe", {4, 90, 0x045A0BB8, 1, L" "}, false, false, false, true,
                 L"Windows 98", L"Windows 98 v4.90, Build 3000"},
        FlagCase{"WindowsNT4", {4, 0, 1381, 2, L"Service Pack 6"}, true, false, false, false,
                 L"Windows NT", L"Windows NT v4.0, Build 1381"},
        FlagCase{"Windows2000", {5, 0, 2195, 2, L"Service Pack 4"}, true, true, false, false,
                 L"Windows 2000", L"Windows 2000 v5.0, Build 2195"},
        FlagCase{"WindowsXP", {5, 1, 2600, 2, L"Service Pack 2"}, true, true, false, false,
                 L"Windows 2000", L"Windows 2000 v5.1, Build 2600"},
        FlagCase{"Windows11", {10, 0, 22631, 2, L""}, true, true, false, false,
                 L"Windows 2000", L"Windows 2000 v10.0, Build 22631"},
        FlagCase{"Win32s", {3, 10, 0, 0, L""}, false, false, false, false, L"Windows NT",
                 L"Windows NT v3.10, Build 0"},
        FlagCase{"UnknownPlatform", {5, 0, 0, 3, L""}, false, false, false, false, L"Windows NT",
                 L"Windows NT v5.0, Build 0"}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.system); });

// Only the low 16 bits count, read as int16: 0x08AE = 2222, 0xFFFF = -1, 0x8000 = -32768, 0x7FFF =
// 32767; the high word is dropped.
TEST(SystemInfo, BuildNumberIsTheSignedLowWord) {
  EXPECT_EQ(Make({4, 10, 0x040A08AE, 1, L""}).BuildNumber(), 2222);
  EXPECT_EQ(Make({5, 1, 0x0000FFFF, 2, L""}).BuildNumber(), -1);
  EXPECT_EQ(Make({10, 0, 0x00018000, 2, L""}).BuildNumber(), -32768);
  EXPECT_EQ(Make({10, 0, 0x00007FFF, 2, L""}).BuildNumber(), 32767);
}

// Text after the first NUL is discarded before spaces are trimmed from both ends, so a leading NUL
// leaves nothing.
TEST(SystemInfo, ServicePackTextIsCutAtItsNulAndTrimmed) {
  EXPECT_EQ(Make({5, 1, 2600, 2, L"  Service Pack 2  "}).CSDVersion(), L"Service Pack 2");
  EXPECT_EQ(Make({5, 1, 2600, 2, std::wstring(L" A\0junk", 7)}).CSDVersion(), L"A");
  EXPECT_EQ(Make({5, 1, 2600, 2, std::wstring(L"\0Service Pack 1", 15)}).CSDVersion(), L"");
}

TEST(SystemInfo, RootIsThePathUpToItsFirstBackslash) {
  struct Case {
    std::wstring folder, systemPath, root;
  };
  // The folder is also cut at its first NUL, as the second case's trailing NULs show; Root keeps
  // everything through the first backslash, and is empty when there is none.
  const Case cases[] = {
      {L"C:\\WINDOWS\\SYSTEM", L"C:\\WINDOWS\\SYSTEM", L"C:\\"},
      {std::wstring(L"D:\\WINNT\\system32\0\0\0", 20), L"D:\\WINNT\\system32", L"D:\\"},
      {L"", L"", L""},
      {L"SYSTEM", L"SYSTEM", L""},
  };
  for (const Case& c : cases) {
    const cSystemInfo info = Make({4, 10, 2222, 1, L""}, c.folder);
    EXPECT_EQ(info.SystemPath(), c.systemPath);
    EXPECT_EQ(info.Root(), c.root);
  }
}

TEST(SystemInfo, BrowserMinorVersionIsPlainDecimal) {
  struct Case {
    BrowserVersion version;
    const wchar_t* text;
  };
  // The minor number is printed unpadded: {5, 0} gives "5.0", not "5.00", while {5, 50} gives
  // "5.50".
  for (const Case& c : {Case{{5, 50}, L"5.50"}, Case{{5, 0}, L"5.0"}, Case{{6, 0}, L"6.0"},
                        Case{{5, 1}, L"5.1"}, Case{{11, 0}, L"11.0"}}) {
    const cSystemInfo info = Make({4, 10, 2222, 1, L""}, L"C:\\WINDOWS\\SYSTEM", c.version);
    EXPECT_EQ(info.IEVersionWithMinorVersion(), c.text);
    EXPECT_EQ(info.IEVersion(), static_cast<std::int32_t>(c.version.major));
  }
}

TEST(SystemInfo, BrowserVersionIsAskedAnewOnEveryRequest) {
  int calls = 0;
  // The callable is not run at construction; each accessor runs it once, so the first call answers
  // 5.50 and the second 6.0.
  const cSystemInfo info({5, 0, 2195, 2, L""}, L"C:\\WINNT\\system32", [&calls] {
    ++calls;
    return calls == 1 ? BrowserVersion{5, 50} : BrowserVersion{6, 0};
  });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(info.IEVersionWithMinorVersion(), L"5.50");
  EXPECT_EQ(info.IEVersion(), 6);
  EXPECT_EQ(calls, 2);
}

TEST(SystemInfo, AFailedVersionCallLeavesZeros) {
  // An all-zero record takes the "Windows NT" branch since platform id 0 sets no flag; the empty
  // folder gives an empty root.
  const cSystemInfo info(OsVersionRecord{}, L"", [] { return BrowserVersion{}; });
  EXPECT_EQ(info.Platform(), L"Windows NT");
  EXPECT_EQ(info.Version(), L"Windows NT v0.0, Build 0");
  EXPECT_EQ(info.IEVersionWithMinorVersion(), L"0.0");
  EXPECT_EQ(info.Root(), L"");
}

}  // namespace
}  // namespace dav
