/*
 * Asks WinINet whether the machine has an internet connection.
 */
#include <windows.h>
#include <wininet.h>

#include "support/errors/WebRequest.h"

namespace dav {

bool IsInternetConnected() {
  DWORD flags = 0;
  return InternetGetConnectedState(&flags, 0) != FALSE;
}

}  // namespace dav
