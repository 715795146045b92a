#include "platform/win32/Win32Platform.h"

namespace dav {

bool Win32KeyState::IsKeyDown(int virtualKey) const {
  return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

}  // namespace dav
