#pragma once
// The program-wide values that several parts read and set. One instance lives from start-up to the
// end of the process; parts receive it by reference (tests give them their own).
#include <string>

namespace dav {

struct ProgramValues {
  bool gBlockingArmed = false;        // blocking switched on
  bool gNetscapeWatchActive = false;  // the Netscape watcher is armed
  int lAllowHotKey = 0;               // virtual-key code of the allow key, 0 for none
  int gLastPopupHotKey = 0;           // virtual-key code of the open-last-pop-up key, 0 for none
  std::wstring sInfoPath;             // data folder, short form, ends with a backslash
  std::wstring sSoundPath;            // wave file played when a pop-up is blocked
};

}  // namespace dav
