#pragma once
// The error trap of a COM method: no C++ exception may reach COM (it would end the process or
// leave through the marshaler). Whatever the body throws is reported once through the error
// handler under the method's short description, and the caller gets a failure result instead: the
// program's own error number as a control-facility HRESULT, E_OUTOFMEMORY, or E_FAIL.
#include <windows.h>

#include <new>
#include <string_view>

#include "platform/errors/BoundaryTrap.h"
#include "platform/errors/ErrorReporter.h"
#include "platform/errors/RuntimeError.h"

namespace dav {

namespace detail {
// The failure result for the exception being handled. Must be called inside a catch.
inline HRESULT CurrentExceptionResult() noexcept {
  try {
    throw;
  } catch (const RuntimeError& error) {
    return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, static_cast<WORD>(error.Number()));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}
}  // namespace detail

template <typename Body>
HRESULT TrapComMethod(ErrorReporter* errors, std::wstring_view where, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    ReportAtBoundary(errors, where);
    return detail::CurrentExceptionResult();
  }
}

}  // namespace dav
