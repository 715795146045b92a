#pragma once
// IncomingCalls from COM: the call context of the call being delivered to this thread, and its
// caller's token, read while impersonating the caller.
#include "platform/IncomingCalls.h"

namespace dav {

class Win32IncomingCalls final : public IncomingCalls {
 public:
  // The call context (CoGetCallContext); null when the thread answers no call.
  const void* CurrentCall() override;
  // Impersonates the caller (CoImpersonateClient), reads the thread's token and reverts at once
  // (CoRevertToSelf). None when a step fails, for instance when the caller allows no
  // identification.
  std::optional<std::uint32_t> CallerIntegrity() override;
};

}  // namespace dav
