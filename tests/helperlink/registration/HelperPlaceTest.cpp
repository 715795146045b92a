// Where the helper's DLLs register for every user: inside a Program Files folder only, with the
// folders as each kind of process learns them. A 32-bit process on 64-bit Windows (brwhook32.dll
// registering itself) gets no FOLDERID_ProgramFilesX64 and the 32-bit folder for
// FOLDERID_ProgramFiles; the 64-bit folder, where the setup puts both DLLs, reaches it only through
// the registry's 64-bit view.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "platform/MachineWidePlace.h"

namespace dav {
namespace {

const std::wstring k64 = L"C:\\Program Files";
const std::wstring k32 = L"C:\\Program Files (x86)";

ProgramFilesAnswers As64BitProcess() { return {k64, k32, k64, k64}; }
ProgramFilesAnswers As32BitProcess() { return {k32, k32, std::nullopt, k64}; }
ProgramFilesAnswers As32BitProcessWithoutRegistry() { return {k32, k32, std::nullopt, std::nullopt}; }
ProgramFilesAnswers On32BitWindows() { return {k64, k64, std::nullopt, k64}; }

TEST(HelperPlace, EachFolderOnceWhateverTheProcessAsked) {
  EXPECT_EQ(ProgramFilesFolders(As64BitProcess()), (std::vector<std::wstring>{k64, k32}));
  EXPECT_EQ(ProgramFilesFolders(As32BitProcess()), (std::vector<std::wstring>{k64, k32}));
  EXPECT_EQ(ProgramFilesFolders(As32BitProcessWithoutRegistry()), (std::vector<std::wstring>{k32}));
  EXPECT_EQ(ProgramFilesFolders(On32BitWindows()), (std::vector<std::wstring>{k64}));
  EXPECT_EQ(ProgramFilesFolders({L"", std::nullopt, std::nullopt, L"c:\\program files"}),
            (std::vector<std::wstring>{L"c:\\program files"}));
}

TEST(HelperPlace, The32BitHelperInThe64BitProgramFilesRegistersForEveryUserAsA32BitProcessSeesIt) {
  const struct {
    const wchar_t* dll;
    bool everyUser;
  } cases[] = {
      {L"C:\\Program Files\\Dav Od Aveduze\\brwhook32.dll", true},
      {L"C:\\PROGRAM FILES\\Dav Od Aveduze\\brwhook32.dll", true},
      {L"C:\\Program Files (x86)\\Dav Od Aveduze\\brwhook32.dll", true},
      {L"C:\\Users\\me\\AppData\\Local\\Programs\\Dav Od Aveduze\\brwhook32.dll", false},
      {L"C:\\Program Files Extra\\brwhook32.dll", false},
      {L"C:\\Program Files\\..\\Users\\me\\brwhook32.dll", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LiesInsideAnyOf(c.dll, ProgramFilesFolders(As32BitProcess())), c.everyUser)
        << std::string(c.dll, c.dll + std::wcslen(c.dll));
    EXPECT_EQ(LiesInsideAnyOf(c.dll, ProgramFilesFolders(As64BitProcess())), c.everyUser);
  }
  // Without the registry's answer the 64-bit folder would count as any other folder.
  EXPECT_FALSE(LiesInsideAnyOf(L"C:\\Program Files\\Dav Od Aveduze\\brwhook32.dll",
                               ProgramFilesFolders(As32BitProcessWithoutRegistry())));
}

}  // namespace
}  // namespace dav
