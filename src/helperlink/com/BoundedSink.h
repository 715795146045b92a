#pragma once
// A helper's event sink, called so that a helper that hangs cannot hold the program: the sink gets
// a proxy of its own in the multithreaded apartment, each event is called through it from a thread
// of its own, and the calling thread waits at most a bound for it, serving incoming calls and
// messages meanwhile as the wait of any outgoing call does. A call that does not end in time is left
// to finish on its own thread and answers kHelperCallTimedOut.
//
// The sink is never called without that bound: when it cannot be given its proxy within the bound
// (no thread to fetch it, or the fetch does not end in time), or a call's thread cannot be started,
// the call answers kHelperCallTimedOut at once, without calling the helper, and the helper is
// dropped like one that did not answer.
#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace dav {

class BoundedSink {
 public:
  // Starts a piece of work on a thread of its own; false when no thread could be had (then the
  // work is not run). StartDetachedThread, or a test's stand-in.
  using ThreadStarter = std::function<bool(std::function<void()>)>;

  // Keeps `sink` (a proxy to the helper's process, or an object of this process). Called while the
  // helper connects, so that it answers what this takes, at most `boundMilliseconds`.
  BoundedSink(IDispatch* sink, std::uint32_t boundMilliseconds);
  BoundedSink(IDispatch* sink, std::uint32_t boundMilliseconds, ThreadStarter startThread);
  // Lets go of the sink on a thread of its own: the helper that holds it may not answer.
  ~BoundedSink();
  BoundedSink(const BoundedSink&) = delete;
  BoundedSink& operator=(const BoundedSink&) = delete;

  // Invokes the event `member` (no arguments) and waits for its end at most `boundMilliseconds`.
  // kHelperCallTimedOut when it did not end in time or could not be made within the bound.
  HRESULT Call(DISPID member, std::uint32_t boundMilliseconds);

  struct Remote;

 private:
  ThreadStarter startThread_;
  // Null when the sink could not be given its proxy: then it is never called.
  std::shared_ptr<Remote> remote_;
};

}  // namespace dav
