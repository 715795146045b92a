#include "platform/errors/PendingError.h"

#include <utility>

#include "platform/errors/RuntimeError.h"

namespace dav {

namespace {
thread_local PendingError tPending;
}

const PendingError& CurrentPendingError() { return tPending; }

ErrorTrapScope::ErrorTrapScope(PendingError error) : previous_(std::exchange(tPending, std::move(error))) {}

ErrorTrapScope::ErrorTrapScope(const RuntimeError& error, std::int32_t lastDllError)
    : ErrorTrapScope(PendingError{error.Number(), error.Description(), error.Source(), 0, lastDllError}) {}

ErrorTrapScope::~ErrorTrapScope() { tPending = std::move(previous_); }

}  // namespace dav
