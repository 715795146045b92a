#pragma once
// The empty local server's class id, shared by the server and the benchmark.
#include <windows.h>

// {6B0F7B52-8E2D-4B0C-9F3A-2D7C1E4A9B61}
inline constexpr CLSID kEmptyServerClsid = {0x6b0f7b52, 0x8e2d, 0x4b0c, {0x9f, 0x3a, 0x2d, 0x7c, 0x1e, 0x4a, 0x9b, 0x61}};
inline constexpr wchar_t kEmptyServerClsidText[] = L"{6B0F7B52-8E2D-4B0C-9F3A-2D7C1E4A9B61}";
inline constexpr wchar_t kEmptyServerStopEvent[] = L"DavBench.EmptyServer.Stop";
