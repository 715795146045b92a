#include "helperlink/com/HelperMessages.h"

namespace dav {

std::optional<HelperEvent> EventForMessage(std::wstring_view sMessage) {
  if (sMessage == kTerminatingMessage) return HelperEvent::Terminating;
  if (sMessage == kBlockingStatusChangedMessage) return HelperEvent::BlockingStatusChanged;
  return std::nullopt;
}

std::wstring UnregisterErrorText(long number, std::wstring_view description) {
  return L"error in unregister object " + std::to_wstring(number) + L" " + std::wstring(description);
}

}  // namespace dav
