#pragma once
// When a call to a helper's event sink tells that the helper is gone: its process ended, its
// connection broke, or it did not answer within the bound. Such a helper is dropped from the
// messenger instead of being called again at every broadcast.
#include <cstdint>

namespace dav {

// How long one call into a helper may take before the program stops waiting for it (and drops the
// helper): a browser that hangs in its event handler costs the program this long, once.
inline constexpr std::uint32_t kHelperCallBoundMilliseconds = 3000;

// The result the program gives a call that did not end within the bound (RPC_E_TIMEOUT).
inline constexpr std::int32_t kHelperCallTimedOut = static_cast<std::int32_t>(0x8001011F);

// True for the failures that mean "no one is there any more": RPC_E_DISCONNECTED,
// RPC_E_SERVER_DIED(_DNE), RPC_E_CALL_CANCELED, RPC_E_TIMEOUT, CO_E_OBJNOTCONNECTED and the RPC
// transport's server unavailable, call failed (with and without execution), unknown interface and
// server too busy. Any other failure (the helper's own error) is not.
bool IsUnreachableClient(std::int32_t result);

}  // namespace dav
