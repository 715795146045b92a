#pragma once
// Settings in memory, with the registry's case-insensitive names.
#include <map>
#include <vector>

#include "platform/SettingsStore.h"
#include "platform/Text.h"

namespace dav::testing {

class MemorySettingsStore final : public SettingsStore {
 public:
  std::optional<std::wstring> Read(std::wstring_view key) const override {
    const auto it = values_.find(ToLower(key));
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }

  void Write(std::wstring_view key, std::wstring_view value) override {
    if (failWrites) throw SettingsWriteError();
    values_[ToLower(key)] = std::wstring(value);
    ++writes;
  }

  std::size_t Count() const { return values_.size(); }
  // The stored names, lower-cased, in order.
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    for (const auto& [name, value] : values_) names.push_back(name);
    return names;
  }

  bool failWrites = false;
  int writes = 0;

 private:
  std::map<std::wstring, std::wstring> values_;
};

}  // namespace dav::testing
