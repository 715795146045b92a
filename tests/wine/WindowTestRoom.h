#pragma once
// What the tests that build the program's windows inside their own process share: OLE and the
// common controls, and a data folder of the test's own below the temporary folder, without a
// protected list before and after.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <string>
#include <string_view>

namespace dav::testing {

// Once per test program, before the first window (SetUpTestSuite).
inline void PrepareForWindows() {
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
}

class TestDataFolder {
 public:
  explicit TestDataFolder(std::wstring_view name) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + std::wstring(name) + L"\\";
    CreateDirectoryW(path_.c_str(), nullptr);
    DeleteFileW(ProtectedList().c_str());
  }
  ~TestDataFolder() {
    DeleteFileW(ProtectedList().c_str());
    RemoveDirectoryW(path_.c_str());
  }
  TestDataFolder(const TestDataFolder&) = delete;
  TestDataFolder& operator=(const TestDataFolder&) = delete;

  // Ends with a backslash, as the program's data folder does.
  const std::wstring& Path() const { return path_; }

 private:
  std::wstring ProtectedList() const { return path_ + L"ProtectedTitles.txt"; }
  std::wstring path_;
};

}  // namespace dav::testing
