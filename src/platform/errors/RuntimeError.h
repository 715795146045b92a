#pragma once
// An error raised inside a routine and caught by its error trap: the number and description that
// the trap hands on to the error handler through the pending-error record.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace dav {

class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(std::int32_t number, std::wstring description, std::wstring source = {})
      : std::runtime_error("runtime error " + std::to_string(number)),
        number_(number),
        description_(std::move(description)),
        source_(std::move(source)) {}

  std::int32_t Number() const { return number_; }
  const std::wstring& Description() const { return description_; }
  const std::wstring& Source() const { return source_; }

 private:
  std::int32_t number_;
  std::wstring description_;
  std::wstring source_;
};

// Error numbers of the Basic runtime that the program raises itself.
inline constexpr std::int32_t kErrOverflow = 6;
inline constexpr std::int32_t kErrTypeMismatch = 13;

}  // namespace dav
