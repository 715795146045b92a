#pragma once
// The texts a broadcast hands to every registered interface object, and the events they raise.
#include <optional>
#include <string>
#include <string_view>

namespace dav {

inline constexpr std::wstring_view kTerminatingMessage = L"Terminating";
inline constexpr std::wstring_view kBlockingStatusChangedMessage = L"BlockingStatusChanged";

// The dispatch ids of the events on the helper's event interface.
enum class HelperEvent : long { Terminating = 1, BlockingStatusChanged = 3 };

// The event a message raises; none for any other text. The comparison is exact, letter case kept.
std::optional<HelperEvent> EventForMessage(std::wstring_view sMessage);

// The box shown when a key to unregister is not present: "error in unregister object " followed by
// the error number, one blank and its description.
std::wstring UnregisterErrorText(long number, std::wstring_view description);

}  // namespace dav
