#pragma once
// Who makes the call that the program's thread is answering: the integrity level of a process in
// another process's COM call, as Windows' mandatory labels give it. A Protected Mode browser tab
// runs at low integrity; the user's own programs at medium; elevated ones at high.
#include <cstdint>
#include <optional>

namespace dav {

// Integrity levels: the last part of a mandatory label's SID (S-1-16-N).
inline constexpr std::uint32_t kUntrustedIntegrity = 0x0000;
inline constexpr std::uint32_t kLowIntegrity = 0x1000;
inline constexpr std::uint32_t kMediumIntegrity = 0x2000;
inline constexpr std::uint32_t kHighIntegrity = 0x3000;
inline constexpr std::uint32_t kSystemIntegrity = 0x4000;

class IncomingCalls {
 public:
  virtual ~IncomingCalls() = default;

  // The call from another process (or apartment) that COM is delivering to this thread right now,
  // as an identity that stays the same for as long as that call lasts; null while the thread
  // answers no such call (the program calls itself).
  virtual const void* CurrentCall() = 0;
  // The integrity level of the process that makes the current call; none when there is no call or
  // the caller's level cannot be read.
  virtual std::optional<std::uint32_t> CallerIntegrity() = 0;
};

}  // namespace dav
