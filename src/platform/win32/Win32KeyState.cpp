#include "platform/win32/Win32Platform.h"

namespace dav {

bool Win32KeyState::IsKeyDown(int virtualKey) const {
  return virtualKey != 0 && GetAsyncKeyState(virtualKey) != 0;
}

}  // namespace dav
