#include "browserhelper/ProgramLink.h"

#include <objbase.h>
#include <ocidl.h>
#include <oleauto.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <utility>

#include "DavOdAveduze_h.h"
#include "browserhelper/ModuleUse.h"
#include "platform/win32/ComObject.h"
#include "settings/AppInfo.h"
#include "settings/RunningCopy.h"

namespace dav::hook {

namespace {

// The program's events: BlockingStatusChanged makes the known blocking state stale, Terminating
// ends the connection. They arrive on threads of the worker's apartment. The program may hold the
// sink after the link has let it go (it lets go of its proxies on a thread of its own).
class ProgramEvents final : public DispatchSink<IDispatch>, private ModuleObject {
 public:
  STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    if (member == 3) blockingKnown = false;
    if (member == 1) terminated = true;
    return S_OK;
  }
  std::atomic<bool> blockingKnown{false};
  std::atomic<bool> terminated{false};

 private:
  void* InterfaceFor(REFIID iid) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID___cPopUpIface) return static_cast<IDispatch*>(this);
    return nullptr;
  }
};

// The process of the program's main window; 0 while there is none (a copy still starting, or
// one that has closed its windows on its way out).
DWORD ProgramWindowProcess() {
  const std::wstring title(app::kTitle);
  const HWND window = FindWindowW(nullptr, title.c_str());
  DWORD processId = 0;
  if (window) GetWindowThreadProcessId(window, &processId);
  return processId;
}

// A copy of the program, known by its process. The process is held open while known, so that its
// id is not given to another process meanwhile (a copy started again may otherwise get the id of
// the copy that ended a moment before).
class KnownCopy {
 public:
  KnownCopy() = default;
  KnownCopy(const KnownCopy&) = delete;
  KnownCopy& operator=(const KnownCopy&) = delete;
  ~KnownCopy() { Forget(); }

  void Know(DWORD processId) {
    Forget();
    id_ = processId;
    process_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  }
  void TakeFrom(KnownCopy& other) {
    Forget();
    id_ = std::exchange(other.id_, 0);
    process_ = std::exchange(other.process_, nullptr);
  }
  void Forget() {
    if (process_) CloseHandle(process_);
    process_ = nullptr;
    id_ = 0;
  }
  // Whether `processId` is this copy, while it still runs. Without a handle of its process the id
  // alone decides, until no copy runs at all.
  bool Is(DWORD processId) {
    if (process_ && WaitForSingleObject(process_, 0) != WAIT_TIMEOUT) Forget();
    return id_ != 0 && id_ == processId;
  }

 private:
  DWORD id_ = 0;
  HANDLE process_ = nullptr;
};

class RunningCopyConnector final : public ProgramConnector {
 public:
  _cPopUpIface* Connect() override {
    if (!ProgramIsRunning()) {
      ended_.Forget();
      return nullptr;
    }
    const DWORD running = ProgramWindowProcess();
    if (running == 0 || ended_.Is(running)) return nullptr;
    _cPopUpIface* object = nullptr;
    if (FAILED(CoCreateInstance(CLSID_cPopUpIface, nullptr, CLSCTX_LOCAL_SERVER, IID__cPopUpIface,
                                reinterpret_cast<void**>(&object)))) {
      return nullptr;
    }
    connected_.Know(running);
    ended_.Forget();
    return object;
  }
  void Ended() override { ended_.TakeFrom(connected_); }

 private:
  KnownCopy connected_;  // the copy connected to
  KnownCopy ended_;      // the copy that announced its end, until it has gone
};

// A marshaled interface that nobody will take: its references in the program are given back.
// On the worker only: the program may not answer.
void DiscardMarshaled(IStream* stream) {
  if (!stream) return;
  const LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  CoReleaseMarshalData(stream);
  stream->Release();
}

}  // namespace

bool ProgramIsRunning() {
  HANDLE marker = OpenMutexW(SYNCHRONIZE, FALSE, app::kRunningCopyMarker);
  if (marker) {
    CloseHandle(marker);
    return true;
  }
  // A copy running with other rights holds a marker this process may not open.
  return GetLastError() == ERROR_ACCESS_DENIED;
}

std::unique_ptr<ProgramConnector> ConnectToRunningCopy() { return std::make_unique<RunningCopyConnector>(); }

namespace {

// One decision between the browser's thread and the worker. Under the worker's lock exactly one
// of two things happens first: the worker finishes it (done: the browser's thread takes the
// answer, however late it looks) or the browser's thread gives up on it (abandoned: the worker
// throws the answer away and the link is no longer stuck).
struct Outcome {
  bool done = false;
  bool abandoned = false;
  Verdict verdict = Verdict::NoProgram;
  IStream* browser = nullptr;  // the internal browser, marshaled for the browser's thread
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~Outcome() {
    if (ready) CloseHandle(ready);
  }
};

}  // namespace

// The worker thread and what only it touches: the object in the program and its event sink.
struct ProgramLink::Worker {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::function<void()>> tasks;
  bool stopping = false;
  bool stuck = false;  // the browser's thread gave up on a decision that has not finished yet
  std::wstring owner;
  std::shared_ptr<const KeyState> keys;
  TwoClickMemory memory;  // this browser window's last stopped address

  // Worker thread only.
  std::unique_ptr<ProgramConnector> connector;
  _cPopUpIface* object = nullptr;
  ProgramEvents* events = nullptr;
  DWORD cookie = 0;
  bool blocking = false;
  bool lost = false;  // a call failed during this decision: the object has been let go
  std::atomic<bool> connected{false};

  void Run() {
    const HRESULT initialized = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock guard(lock);
        wake.wait(guard, [&] { return stopping || !tasks.empty(); });
        if (tasks.empty()) break;
        task = std::move(tasks.front());
        tasks.pop_front();
      }
      try {
        task();
      } catch (...) {
        // A failed task lets its window through; the link stays usable.
      }
    }
    Drop(true);
    if (SUCCEEDED(initialized)) CoUninitialize();
  }

  // Queues a task, unless a decision that the browser's thread gave up on is still outstanding:
  // false then.
  bool Post(std::function<void()> task, bool evenWhenStuck = false) {
    std::lock_guard guard(lock);
    if (stopping || (stuck && !evenWhenStuck)) return false;
    tasks.push_back(std::move(task));
    wake.notify_one();
    return true;
  }

  // The end of a decision on the worker: handed to the browser's thread, or, when that thread has
  // given up on it, thrown away here, which ends the stuck state it caused.
  void Finish(Outcome& outcome, Verdict verdict, IStream* browser) {
    {
      std::lock_guard guard(lock);
      if (!outcome.abandoned) {
        outcome.done = true;
        outcome.verdict = verdict;
        outcome.browser = browser;
        SetEvent(outcome.ready);
        return;
      }
      stuck = false;
    }
    DiscardMarshaled(browser);
  }

  // Lets the object go. After Terminating the program is gone: no further call is made on it.
  void Drop(bool unregister) {
    if (!object) return;
    const bool gone = events && events->terminated;
    if (gone) connector->Ended();
    if (unregister && !gone) {
      VARIANT_BOOL done = VARIANT_FALSE;
      object->UnRegisterMe(&done);
      IConnectionPointContainer* container = nullptr;
      if (cookie && SUCCEEDED(object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) {
        IConnectionPoint* point = nullptr;
        if (SUCCEEDED(container->FindConnectionPoint(DIID___cPopUpIface, &point))) {
          point->Unadvise(cookie);
          point->Release();
        }
        container->Release();
      }
    }
    cookie = 0;
    object->Release();
    object = nullptr;
    if (events) events->Release();
    events = nullptr;
    connected = false;
  }

  // A call to the object failed: the program has gone (it may have ended without its Terminating
  // reaching this link) or cannot serve it. The object is let go; the next call connects afresh.
  void Lost() {
    lost = true;
    Drop(true);
  }

  // Connects when the program can be reached and none is connected; drops a connection whose
  // program has ended. True when connected afterwards.
  bool EnsureConnected() {
    if (object && events && events->terminated) Drop(false);
    if (object) return true;
    object = connector->Connect();
    if (!object) return false;
    events = new ProgramEvents();
    IConnectionPointContainer* container = nullptr;
    if (SUCCEEDED(object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) {
      IConnectionPoint* point = nullptr;
      if (SUCCEEDED(container->FindConnectionPoint(DIID___cPopUpIface, &point))) {
        if (FAILED(point->Advise(events, &cookie))) cookie = 0;
        point->Release();
      }
      container->Release();
    }
    BSTR text = SysAllocString(owner.c_str());
    object->put_WhoOwnsMe(&text);
    SysFreeString(text);
    connected = true;
    return true;
  }

  // The program's internal browser, marshaled for the browser's thread; null when it gives none.
  IStream* InternalBrowser() {
    if (!object) return nullptr;
    IWebBrowser2* browser = nullptr;
    IStream* stream = nullptr;
    if (FAILED(object->get_InternalBrowser(&browser))) {
      Lost();
      return nullptr;
    }
    if (browser) {
      if (FAILED(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, browser, &stream))) stream = nullptr;
      browser->Release();
    }
    return stream;
  }
};

namespace {

// The program's answers, asked on the worker. A failed call is no answer; the blocking state is
// asked again only after BlockingStatusChanged.
class LinkAnswers final : public ProgramAnswers {
 public:
  explicit LinkAnswers(ProgramLink::Worker& worker) : worker_(worker) {}
  std::optional<bool> Blocking() override {
    if (!worker_.EnsureConnected()) return std::nullopt;
    if (worker_.events->blockingKnown.exchange(true)) return worker_.blocking;
    VARIANT_BOOL on = VARIANT_FALSE;
    if (FAILED(worker_.object->get_Blocking(&on))) {
      worker_.Lost();
      return std::nullopt;
    }
    worker_.blocking = on != VARIANT_FALSE;
    return worker_.blocking;
  }
  std::optional<bool> IsSiteProtected(const std::wstring& address) override {
    if (!worker_.object) return std::nullopt;
    BSTR text = SysAllocString(address.c_str());
    VARIANT_BOOL result = VARIANT_FALSE;
    const HRESULT hr = worker_.object->IsSiteProtected(&text, &result);
    SysFreeString(text);
    if (FAILED(hr)) {
      worker_.Lost();
      return std::nullopt;
    }
    return result != VARIANT_FALSE;
  }

 private:
  ProgramLink::Worker& worker_;
};

}  // namespace

ProgramLink::ProgramLink(std::wstring owner, std::shared_ptr<const KeyState> keys, DWORD boundMs,
                         std::unique_ptr<ProgramConnector> connector)
    : worker_(std::make_shared<Worker>()), boundMs_(boundMs) {
  worker_->owner = std::move(owner);
  worker_->keys = std::move(keys);
  worker_->connector = std::move(connector);
  if (!StartModuleThread([worker = worker_] { worker->Run(); })) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "no thread for the program link");
  }
  // Connected from the start when a copy runs, so that the program lists this browser at once.
  worker_->Post([worker = worker_] { worker->EnsureConnected(); });
}

ProgramLink::~ProgramLink() {
  // The browser's thread waits for the goodbye at most the bound; the worker finishes it (and any
  // call still outstanding) on its own, then ends.
  auto finished = std::make_shared<Outcome>();
  std::shared_ptr<Worker> worker = worker_;
  if (finished->ready && worker->Post([worker, finished] {
        worker->Drop(true);
        SetEvent(finished->ready);
      }, true)) {
    WaitForSingleObject(finished->ready, boundMs_);
  }
  std::lock_guard guard(worker->lock);
  worker->stopping = true;
  worker->wake.notify_one();
}

bool ProgramLink::Connected() const { return worker_->connected; }

ProgramLink::Answer ProgramLink::Decide(const NewWindowRequest& request, const NewWindowSettings& settings,
                                        std::uint32_t now) {
  Answer answer;
  // The browser's own flags need no program, nor a worker that may be waiting on a hung call.
  if (request.flags & (kUserRequested | kUserAllowed)) {
    answer.verdict = Verdict::UserRequested;
    return answer;
  }
  auto outcome = std::make_shared<Outcome>();
  if (!outcome->ready) return answer;
  std::shared_ptr<Worker> worker = worker_;
  const bool posted = worker->Post([worker, outcome, request, settings, now] {
    Verdict verdict = Verdict::NoProgram;
    IStream* browser = nullptr;
    try {
      // Once more on a fresh connection when a call failed: a copy started again since the last
      // window answers this one.
      for (int attempt = 0; attempt < 2; ++attempt) {
        worker->lost = false;
        LinkAnswers program(*worker);
        verdict = dav::hook::Decide(request, settings, *worker->keys, program, worker->memory, now);
        if (verdict == Verdict::Stop) {
          browser = worker->InternalBrowser();
          if (!browser) verdict = Verdict::NoProgram;
        }
        if (!worker->lost) break;
      }
    } catch (...) {
      verdict = Verdict::NoProgram;
    }
    worker->Finish(*outcome, verdict, browser);
  });
  if (!posted) return answer;
  WaitForSingleObject(outcome->ready, boundMs_);
  IStream* browser = nullptr;
  {
    std::lock_guard guard(worker->lock);
    if (!outcome->done) {
      // Given up on: the window passes, and so do later ones until the worker has finished it.
      outcome->abandoned = true;
      worker->stuck = true;
      return answer;
    }
    answer.verdict = outcome->verdict;
    browser = std::exchange(outcome->browser, nullptr);
  }
  if (browser && FAILED(CoGetInterfaceAndReleaseStream(browser, IID_IDispatch,
                                                       reinterpret_cast<void**>(&answer.internalBrowser)))) {
    answer.internalBrowser = nullptr;
    answer.verdict = Verdict::NoProgram;
  }
  return answer;
}

}  // namespace dav::hook
