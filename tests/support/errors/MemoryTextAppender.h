#pragma once
// Text files in memory: each path's lines in the order appended.
#include <map>
#include <string>
#include <vector>

#include "support/errors/TextAppender.h"

namespace dav::testing {

class MemoryTextAppender final : public TextAppender {
 public:
  bool AppendLine(const std::wstring& path, std::wstring_view line) override {
    files[path].emplace_back(line);
    return true;
  }
  std::map<std::wstring, std::vector<std::wstring>> files;
};

}  // namespace dav::testing
