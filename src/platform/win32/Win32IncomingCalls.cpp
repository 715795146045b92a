#include "platform/win32/Win32IncomingCalls.h"

#include <objbase.h>

#include "platform/win32/TokenIntegrity.h"

namespace dav {

const void* Win32IncomingCalls::CurrentCall() {
  IUnknown* context = nullptr;
  if (FAILED(CoGetCallContext(IID_IUnknown, reinterpret_cast<void**>(&context))) || !context) return nullptr;
  // COM keeps the context for as long as the call lasts: its address names the call meanwhile.
  const void* identity = context;
  context->Release();
  return identity;
}

std::optional<std::uint32_t> Win32IncomingCalls::CallerIntegrity() {
  if (FAILED(CoImpersonateClient())) return std::nullopt;
  HANDLE token = nullptr;
  // Opened with the program's own rights; only the caller's token is read.
  const BOOL opened = OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token);
  CoRevertToSelf();
  if (!opened) return std::nullopt;
  const auto level = IntegrityLevelOfToken(token);
  CloseHandle(token);
  return level;
}

}  // namespace dav
