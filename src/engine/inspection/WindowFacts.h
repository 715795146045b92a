#pragma once
// Small facts about any window: its caption and the program file that owns it.
#include <string>
#include <string_view>

#include "platform/WindowSystem.h"

namespace dav {

// The caption followed by its terminating NUL, as a caption buffer of length + 1 holds it.
std::wstring GetTextFromHandle(const WindowSystem& windows, WindowHandle anHwnd);

// The caption, at most its first 255 characters.
std::wstring GetWindowCaption(const WindowSystem& windows, WindowHandle hwnd);

// The full path of the owning process's program file in lower case, or the empty text when the
// window or its process cannot be found or opened.
std::wstring GetProcessPathFromHandle(const WindowSystem& windows, WindowHandle hwnd);

// The part after the last backslash (the whole path when there is none), lower-cased.
std::wstring FileNameFromPath(std::wstring_view path);

}  // namespace dav
