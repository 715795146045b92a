#pragma once
// Window classes of the browsers' windows, as the inspection routines recognise them.
#include <string_view>

namespace dav {

// Netscape 6 and later: the frame and the nested windows below it.
inline constexpr std::wstring_view kMozillaWindowClass = L"MozillaWindowClass";
// Internet Explorer: the frame's first child, which carries the toolbars.
inline constexpr std::wstring_view kIEToolbarHostClass = L"WorkerA";
// The address bar inside a Netscape window.
inline constexpr std::wstring_view kEditClass = L"Edit";
// The style of the Netscape window that holds the address bar, as StyleText writes it.
inline constexpr std::wstring_view kNetscapeAddressBarStyleText = L"52000000";

}  // namespace dav
