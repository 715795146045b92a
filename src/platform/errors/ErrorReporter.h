#pragma once
// Where error traps hand their short description: the program's error handler (cErrorHandler)
// turns it into a report, shows the report dialog or logs it. Tests record the calls instead.
#include <string>

namespace dav {

class ErrorReporter {
 public:
  virtual ~ErrorReporter() = default;
  // sError: the caller's description on entry, the complete report text on return.
  // Reads the pending error (PendingError.h). Returns False; no caller uses the result.
  virtual bool StringError(std::wstring& sError) = 0;
};

}  // namespace dav
