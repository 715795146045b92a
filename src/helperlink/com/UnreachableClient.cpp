#include "helperlink/com/UnreachableClient.h"

namespace dav {

bool IsUnreachableClient(std::int32_t result) {
  switch (static_cast<std::uint32_t>(result)) {
    case 0x80010108:  // RPC_E_DISCONNECTED: the object's connection was broken
    case 0x80010007:  // RPC_E_SERVER_DIED
    case 0x80010012:  // RPC_E_SERVER_DIED_DNE
    case 0x80010002:  // RPC_E_CALL_CANCELED
    case 0x8001011F:  // RPC_E_TIMEOUT (also the program's own bound)
    case 0x800401FD:  // CO_E_OBJNOTCONNECTED
    case 0x800706BA:  // RPC_S_SERVER_UNAVAILABLE: the process is gone
    case 0x800706BE:  // RPC_S_CALL_FAILED
    case 0x800706BF:  // RPC_S_CALL_FAILED_DNE
    case 0x800706B5:  // RPC_S_UNKNOWN_IF: what Wine answers for an ended process
    case 0x800706BB:  // RPC_S_SERVER_TOO_BUSY
      return true;
    default:
      return false;
  }
}

}  // namespace dav
