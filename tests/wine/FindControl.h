#pragma once
// A control found by its identifier anywhere below a window (the main window's controls sit on
// the pages of its tab control). Works for windows of other processes too.
#include <windows.h>

namespace dav::testing {

inline HWND FindControl(HWND top, int id) {
  struct Search {
    int id;
    HWND found;
  } search{id, nullptr};
  EnumChildWindows(
      top,
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (GetDlgCtrlID(window) != s->id) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace dav::testing
