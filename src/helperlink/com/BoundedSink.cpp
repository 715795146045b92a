#include "helperlink/com/BoundedSink.h"

#include <objbase.h>

#include <mutex>

#include "helperlink/com/UnreachableClient.h"
#include "platform/win32/DetachedThread.h"

namespace dav {

// The sink's proxy in the multithreaded apartment, usable from every thread there. Whoever holds
// the last reference to this lets it go there.
struct BoundedSink::Remote {
  std::mutex lock;
  IDispatch* proxy = nullptr;  // owned
  bool abandoned = false;      // the BoundedSink gave up waiting for it
};

namespace {

// The multithreaded apartment, kept for the life of the process by a thread that only waits:
// otherwise it would end with each call's thread, and with it the proxies kept there.
void KeepMultithreadedApartment() {
  static const bool kept = [] {
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!started) return false;
    const bool running = StartDetachedThread([started] {
      CoInitializeEx(nullptr, COINIT_MULTITHREADED);
      SetEvent(started);
      for (;;) Sleep(INFINITE);
    });
    if (running) WaitForSingleObject(started, INFINITE);
    CloseHandle(started);
    return running;
  }();
  (void)kept;
}

// Runs `work` on a thread of its own in the multithreaded apartment. False when no thread could be
// had.
template <typename Work>
bool RunInMultithreadedApartment(const BoundedSink::ThreadStarter& startThread, Work work) {
  return startThread([work = std::move(work)]() mutable {
    const HRESULT initialized = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    work();
    if (SUCCEEDED(initialized)) CoUninitialize();
  });
}

// What the calling thread and the thread that makes the call share; whichever ends last frees it.
struct PendingCall {
  PendingCall() : done(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~PendingCall() {
    if (done) CloseHandle(done);
  }
  HANDLE done;
  HRESULT result = E_PENDING;
};

// Waits for `done` at most `milliseconds`; incoming calls and messages are served meanwhile.
bool WaitServing(HANDLE done, std::uint32_t milliseconds) {
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
    DWORD index = 0;
    const HRESULT hr = CoWaitForMultipleHandles(0, left, 1, &done, &index);
    if (hr == S_OK) return true;
    if (hr != RPC_S_CALLPENDING) return WaitForSingleObject(done, left) == WAIT_OBJECT_0;
    // The wait may end early (Wine's does when a message was handled): wait on until the deadline.
    if (GetTickCount64() >= deadline) return false;
  }
}

// The proxy's release, in its apartment. Without a thread for it the proxy is left as it is: its
// release may call the helper, which is not done without a bound.
void ReleaseRemote(const BoundedSink::ThreadStarter& startThread, std::shared_ptr<BoundedSink::Remote> remote) {
  RunInMultithreadedApartment(startThread, [remote] {
    IDispatch* proxy = nullptr;
    {
      std::lock_guard<std::mutex> hold(remote->lock);
      proxy = remote->proxy;
      remote->proxy = nullptr;
    }
    if (proxy) proxy->Release();
  });
}

}  // namespace

BoundedSink::BoundedSink(IDispatch* sink, std::uint32_t boundMilliseconds)
    : BoundedSink(sink, boundMilliseconds, StartDetachedThread) {}

BoundedSink::BoundedSink(IDispatch* sink, std::uint32_t boundMilliseconds, ThreadStarter startThread)
    : startThread_(std::move(startThread)) {
  KeepMultithreadedApartment();
  IStream* stream = nullptr;
  auto pending = std::make_shared<PendingCall>();
  auto remote = std::make_shared<Remote>();
  if (pending->done && SUCCEEDED(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, sink, &stream))) {
    const bool started = RunInMultithreadedApartment(startThread_, [pending, remote, stream] {
      IDispatch* proxy = nullptr;
      const HRESULT hr = CoGetInterfaceAndReleaseStream(stream, IID_IDispatch, reinterpret_cast<void**>(&proxy));
      bool keep = false;
      {
        std::lock_guard<std::mutex> hold(remote->lock);
        if (SUCCEEDED(hr) && !remote->abandoned) {
          remote->proxy = proxy;
          keep = true;
        }
      }
      if (!keep && proxy) proxy->Release();
      pending->result = hr;
      SetEvent(pending->done);
    });
    if (!started) {
      const LARGE_INTEGER start{};
      stream->Seek(start, STREAM_SEEK_SET, nullptr);
      CoReleaseMarshalData(stream);
      stream->Release();
    }
    if (started && WaitServing(pending->done, boundMilliseconds) && SUCCEEDED(pending->result)) {
      remote_ = std::move(remote);
      return;
    }
    // The proxy that comes too late is let go where it arrives.
    std::lock_guard<std::mutex> hold(remote->lock);
    remote->abandoned = true;
  }
  // No proxy: every call answers as one that did not end in time.
}

BoundedSink::~BoundedSink() {
  if (remote_) ReleaseRemote(startThread_, std::move(remote_));
}

HRESULT BoundedSink::Call(DISPID member, std::uint32_t boundMilliseconds) {
  if (!remote_) return kHelperCallTimedOut;
  auto call = std::make_shared<PendingCall>();
  if (!call->done) return kHelperCallTimedOut;
  const bool started = RunInMultithreadedApartment(startThread_, [call, remote = remote_, member] {
    IDispatch* proxy = nullptr;
    {
      std::lock_guard<std::mutex> hold(remote->lock);
      proxy = remote->proxy;
      if (proxy) proxy->AddRef();
    }
    HRESULT hr = CO_E_OBJNOTCONNECTED;
    if (proxy) {
      DISPPARAMS none{nullptr, nullptr, 0, 0};
      hr = proxy->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
      proxy->Release();
    }
    call->result = hr;
    SetEvent(call->done);
  });
  if (!started) return kHelperCallTimedOut;
  if (!WaitServing(call->done, boundMilliseconds)) return kHelperCallTimedOut;
  return call->result;
}

}  // namespace dav
