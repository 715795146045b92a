#pragma once
#include <set>
#include <string>
#include <vector>

#include "platform/Shell.h"

namespace dav::testing {

class FakeShell final : public Shell {
 public:
  bool Open(std::wstring_view target) override {
    opened.emplace_back(target);
    return openSucceeds;
  }
  bool Start(std::wstring_view programPath, std::wstring_view arguments) override {
    started.emplace_back(programPath);
    startArguments.emplace_back(arguments);
    return startSucceeds;
  }
  bool FileExists(std::wstring_view path) const override {
    return existingFiles.count(std::wstring(path)) != 0;
  }

  bool openSucceeds = true;
  bool startSucceeds = true;
  std::set<std::wstring> existingFiles;
  std::vector<std::wstring> opened;
  std::vector<std::wstring> started;
  std::vector<std::wstring> startArguments;
};

}  // namespace dav::testing
