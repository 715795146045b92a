#pragma once
// Where the program's settings live: named text values, names matched without regard to case.
#include <optional>
#include <string>
#include <string_view>

#include "platform/errors/RuntimeError.h"

namespace dav {

// A write that the store could not carry out (the registry refused it, for instance).
// Raised as the Basic runtime raises a failed SaveSetting.
class SettingsWriteError : public RuntimeError {
 public:
  SettingsWriteError() : RuntimeError(5, L"Invalid procedure call or argument") {}
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The stored text, or nothing when the value does not exist. Reading never creates anything.
  virtual std::optional<std::wstring> Read(std::wstring_view key) const = 0;
  // Stores the text, creating the section on the first write. Throws SettingsWriteError on failure.
  virtual void Write(std::wstring_view key, std::wstring_view value) = 0;
};

}  // namespace dav
