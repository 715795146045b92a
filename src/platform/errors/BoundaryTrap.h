#pragma once
// The error trap of a boundary that no C++ exception may cross: a window or dialog procedure, a
// timer or hook callback, a COM method. Whatever the body throws is made the pending error and
// handed to the error reporter once, under the boundary's short description, and the boundary
// returns its fallback value so that the program keeps running.
#include <exception>
#include <string>
#include <string_view>

#include "platform/errors/ErrorReporter.h"
#include "platform/errors/PendingError.h"
#include "platform/errors/RuntimeError.h"

namespace dav {

namespace detail {
// The description of a foreign exception: its what() text, byte for byte (these are ASCII texts
// of the standard library).
inline std::wstring WidenExceptionText(const char* text) {
  std::wstring wide;
  for (const char* c = text ? text : ""; *c; ++c) wide.push_back(static_cast<unsigned char>(*c));
  return wide;
}

// Runs `report` with the current exception as the pending error. Must be called inside a catch.
template <typename Report>
void ReportCurrentException(Report&& report) {
  try {
    throw;
  } catch (const RuntimeError& error) {
    ErrorTrapScope pending(error);
    report();
  } catch (const std::exception& error) {
    ErrorTrapScope pending(PendingError{5, WidenExceptionText(error.what()), {}, 0, 0});
    report();
  } catch (...) {
    ErrorTrapScope pending(PendingError{5, L"Unknown error", {}, 0, 0});
    report();
  }
}
}  // namespace detail

// Reports the exception being handled (call it inside a catch) as `where` through `errors`. A
// reporter that throws in turn is ignored: nothing leaves the boundary.
inline void ReportAtBoundary(ErrorReporter* errors, std::wstring_view where) noexcept {
  try {
    detail::ReportCurrentException([&] {
      std::wstring text(where);
      if (errors) errors->StringError(text);
    });
  } catch (...) {
  }
}

// Runs `body`; returns true when it completed, false when it threw (the error then reported).
template <typename Body>
bool TrapAtBoundary(ErrorReporter* errors, std::wstring_view where, Body&& body) noexcept {
  try {
    body();
    return true;
  } catch (...) {
    ReportAtBoundary(errors, where);
    return false;
  }
}

// Runs `body` and returns its result, or `fallback` when it threw (the error then reported).
template <typename Result, typename Body>
Result TrapAtBoundary(ErrorReporter* errors, std::wstring_view where, Result fallback,
                      Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    ReportAtBoundary(errors, where);
    return fallback;
  }
}

}  // namespace dav
