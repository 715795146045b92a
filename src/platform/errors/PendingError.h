#pragma once
// The error that the current error trap is handling. A trap fills the record for the duration of
// its handling (ErrorTrapScope); the error handler only reads it. Outside any trap no error is
// pending: number 0, empty texts.
#include <cstdint>
#include <string>

namespace dav {

class RuntimeError;

struct PendingError {
  std::int32_t number = 0;
  std::wstring description;
  std::wstring source;
  std::int32_t line = 0;           // source line where it was raised, 0 when unknown
  std::int32_t lastDllError = 0;   // last operating-system error code of the latest system call
};

const PendingError& CurrentPendingError();

// Makes `error` the pending error until the scope ends, then restores the one before it.
class ErrorTrapScope {
 public:
  explicit ErrorTrapScope(PendingError error);
  explicit ErrorTrapScope(const RuntimeError& error, std::int32_t lastDllError = 0);
  ~ErrorTrapScope();
  ErrorTrapScope(const ErrorTrapScope&) = delete;
  ErrorTrapScope& operator=(const ErrorTrapScope&) = delete;

 private:
  PendingError previous_;
};

}  // namespace dav
