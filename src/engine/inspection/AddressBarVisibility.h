#pragma once
// Whether a browser window shows its address bar, judged from the layout of its child windows.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/WindowSystem.h"

namespace dav {

// A window style as upper-case hexadecimal text without leading zeros (0x52000000: "52000000").
std::wstring StyleText(std::uint32_t style);

// Internet Explorer: true exactly when the frame's first child is of class "WorkerA..." and hidden.
bool IEHasNoAddressBar(const WindowSystem& windows, WindowHandle lmainhwnd);

// Netscape: true exactly when the chain of "MozillaWindowClass" first children below the frame's
// first child reaches a window of style 52000000 and that window is not shown.
bool NNHasNoAddressBar(const WindowSystem& windows, WindowHandle lmainhwnd);

// Walks down from `start` (not tested itself), each step to the first child of class
// "MozillaWindowClass", and gives the first window whose style text equals `styleText`; 0 when a
// step finds no such child, or when `start` is 0.
WindowHandle FindChildWithStyle(const WindowSystem& windows, WindowHandle start,
                                std::wstring_view styleText);

}  // namespace dav
