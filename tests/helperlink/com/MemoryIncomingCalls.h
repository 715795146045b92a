#pragma once
// IncomingCalls in memory: calls from other processes arrive and end as a test says, nested the
// way calls nest on one thread (a call that arrives while another waits ends first).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/IncomingCalls.h"

namespace dav::testing {

class MemoryIncomingCalls final : public IncomingCalls {
 public:
  // A caller of `integrity` (none: its level cannot be read) calls in; the call lasts until
  // CallEnds.
  void CallArrives(std::optional<std::uint32_t> integrity) {
    calls_.push_back(std::make_unique<Call>(Call{integrity}));
  }
  void CallEnds() { calls_.pop_back(); }

  const void* CurrentCall() override { return calls_.empty() ? nullptr : calls_.back().get(); }
  std::optional<std::uint32_t> CallerIntegrity() override {
    ++integrityReads;
    return calls_.empty() ? std::nullopt : calls_.back()->integrity;
  }

  int integrityReads = 0;

 private:
  struct Call {
    std::optional<std::uint32_t> integrity;
  };
  std::vector<std::unique_ptr<Call>> calls_;
};

// A caller of `integrity` for as long as the object lives.
class IncomingCall {
 public:
  IncomingCall(MemoryIncomingCalls& calls, std::optional<std::uint32_t> integrity) : calls_(calls) {
    calls_.CallArrives(integrity);
  }
  ~IncomingCall() { calls_.CallEnds(); }
  IncomingCall(const IncomingCall&) = delete;
  IncomingCall& operator=(const IncomingCall&) = delete;

 private:
  MemoryIncomingCalls& calls_;
};

}  // namespace dav::testing
