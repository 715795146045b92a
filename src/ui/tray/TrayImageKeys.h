#pragma once
// The keys of the tray's keyed image list: the three state pictures of the notification icon and
// the pictures of the menu items. The same keys name the icon files and their resources.
#include <algorithm>
#include <array>
#include <string_view>

namespace dav::tray {

namespace keys {
inline constexpr std::wstring_view Close = L"Close";
inline constexpr std::wstring_view Settings = L"Settings";
inline constexpr std::wstring_view OpenPop = L"OpenPop";
inline constexpr std::wstring_view History = L"History";
inline constexpr std::wstring_view Sheild = L"Sheild";  // sic: the key as the image list names it
inline constexpr std::wstring_view ProtectedSites = L"ProtectedSites";
inline constexpr std::wstring_view BanCircle = L"BanCircle";  // a pop-up was just blocked
inline constexpr std::wstring_view Minus = L"Minus";
inline constexpr std::wstring_view ScopeOff = L"ScopeOff";  // blocking off, or let through for now
inline constexpr std::wstring_view ScopeOn = L"ScopeOn";    // blocking armed
inline constexpr std::wstring_view PopUp = L"PopUp";
inline constexpr std::wstring_view Check = L"Check";
inline constexpr std::wstring_view Help = L"Help";
}  // namespace keys

// Every key, in the image list's order.
inline constexpr std::array<std::wstring_view, 13> kAllImageKeys = {
    keys::Close,   keys::Settings, keys::OpenPop,  keys::History, keys::Sheild,
    keys::ProtectedSites, keys::BanCircle, keys::Minus, keys::ScopeOff, keys::ScopeOn,
    keys::PopUp,   keys::Check,    keys::Help};

inline bool IsImageKey(std::wstring_view key) {
  return std::find(kAllImageKeys.begin(), kAllImageKeys.end(), key) != kAllImageKeys.end();
}

}  // namespace dav::tray
