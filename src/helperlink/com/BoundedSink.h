#pragma once
// A helper's event sink, called so that a helper that hangs cannot hold the program: the sink gets
// a proxy of its own in the multithreaded apartment, each event is called through it from a thread
// of its own, and the calling thread waits at most a bound for it, serving incoming calls and
// messages meanwhile as the wait of any outgoing call does. A call that does not end in time is left
// to finish on its own thread and answers kHelperCallTimedOut.
#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <cstdint>
#include <memory>

namespace dav {

class BoundedSink {
 public:
  // Keeps `sink` (a proxy to the helper's process, or an object of this process). Called while the
  // helper connects, so that it answers what this takes.
  BoundedSink(IDispatch* sink, std::uint32_t boundMilliseconds);
  // Lets go of the sink on a thread of its own: the helper that holds it may not answer.
  ~BoundedSink();
  BoundedSink(const BoundedSink&) = delete;
  BoundedSink& operator=(const BoundedSink&) = delete;

  // Invokes the event `member` (no arguments) and waits for its end at most `boundMilliseconds`.
  HRESULT Call(DISPID member, std::uint32_t boundMilliseconds);

  struct Remote;

 private:
  std::shared_ptr<Remote> remote_;
  // Only when the sink could not be given a proxy of its own: then it is called directly, without
  // a bound.
  Microsoft::WRL::ComPtr<IDispatch> direct_;
};

}  // namespace dav
