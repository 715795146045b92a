#pragma once
// Records what error traps report, with the error that was pending at that moment.
#include <string>
#include <vector>

#include "platform/errors/ErrorReporter.h"
#include "platform/errors/PendingError.h"

namespace dav::testing {

struct ReportedError {
  std::wstring text;
  PendingError pending;
};

class RecordingErrorReporter final : public ErrorReporter {
 public:
  bool StringError(std::wstring& sError) override {
    reports.push_back({sError, CurrentPendingError()});
    return false;
  }
  std::vector<ReportedError> reports;
};

}  // namespace dav::testing
