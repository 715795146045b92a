#include "app/StartGate.h"

#include "helperlink/com/ServerCommandLine.h"
#include "platform/IncomingCalls.h"

namespace dav {

StartGate GateForStart(std::optional<std::uint32_t> processIntegrity, std::wstring_view commandLine) {
  if (!processIntegrity) return IsComStart(commandLine) ? StartGate::EndQuietly : StartGate::GoOn;
  return *processIntegrity < kMediumIntegrity ? StartGate::EndQuietly : StartGate::GoOn;
}

}  // namespace dav
