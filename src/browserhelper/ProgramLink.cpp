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

#include "DavOdAveduze_h.h"
#include "platform/win32/ComObject.h"
#include "platform/win32/DetachedThread.h"
#include "settings/AppInfo.h"
#include "settings/RunningCopy.h"

namespace dav::hook {

namespace {

std::atomic<long> gLiveThreads{0};

// The program's events: BlockingStatusChanged makes the known blocking state stale, Terminating
// ends the connection. They arrive on threads of the worker's apartment.
class ProgramEvents final : public DispatchSink<IDispatch> {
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

long LiveHelperThreads() { return gLiveThreads.load(); }

namespace {

// The process of the program's main window; 0 while there is none (a copy still starting, or
// one that has closed its windows on its way out).
DWORD ProgramWindowProcess() {
  const std::wstring title(app::kTitle);
  const HWND window = FindWindowW(nullptr, title.c_str());
  DWORD processId = 0;
  if (window) GetWindowThreadProcessId(window, &processId);
  return processId;
}

}  // namespace

// The worker thread and what only it touches: the object in the program and its event sink.
struct ProgramLink::Worker {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::function<void()>> tasks;
  bool stopping = false;
  bool stuck = false;  // a caller gave up waiting on the task now running
  std::wstring owner;
  std::shared_ptr<const KeyState> keys;
  TwoClickMemory memory;  // this browser window's last stopped address

  // Worker thread only.
  _cPopUpIface* object = nullptr;
  ProgramEvents* events = nullptr;
  DWORD cookie = 0;
  bool blocking = false;
  std::atomic<bool> connected{false};
  DWORD programProcess = 0;  // the copy connected to
  DWORD endedProcess = 0;    // the copy that announced its end, until it has gone

  void Run() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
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
      std::lock_guard guard(lock);
      stuck = false;
    }
    Drop(true);
    CoUninitialize();
  }

  // Queues a task, unless a call that a caller gave up on is still outstanding: false then.
  bool Post(std::function<void()> task, bool evenWhenStuck = false) {
    std::lock_guard guard(lock);
    if (stopping || (stuck && !evenWhenStuck)) return false;
    tasks.push_back(std::move(task));
    wake.notify_one();
    return true;
  }

  // Lets the object go. After Terminating the program is gone: no further call is made on it.
  void Drop(bool unregister) {
    if (!object) return;
    const bool gone = events && events->terminated;
    if (gone) endedProcess = programProcess;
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

  // Connects when a copy of the program runs and none is connected; drops a connection whose
  // program has ended. True when connected afterwards.
  bool EnsureConnected() {
    if (object && events && events->terminated) Drop(false);
    if (object) return true;
    // Only a copy that runs and shows its window (a copy still starting or on its way out would
    // have COM start another one); never the copy that announced its end.
    if (!ProgramIsRunning()) {
      endedProcess = 0;
      return false;
    }
    const DWORD running = ProgramWindowProcess();
    if (running == 0 || running == endedProcess) return false;
    if (FAILED(CoCreateInstance(CLSID_cPopUpIface, nullptr, CLSCTX_LOCAL_SERVER, IID__cPopUpIface,
                                reinterpret_cast<void**>(&object)))) {
      object = nullptr;
      return false;
    }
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
    programProcess = running;
    endedProcess = 0;
    connected = true;
    return true;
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
      worker_.events->blockingKnown = false;
      worker_.Drop(false);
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
    if (FAILED(hr)) return std::nullopt;
    return result != VARIANT_FALSE;
  }

 private:
  ProgramLink::Worker& worker_;
};

// What a decision hands back from the worker; whoever comes second (the waiting browser thread or
// the worker after a timeout) cleans up.
struct Outcome {
  std::mutex lock;
  bool done = false;
  bool abandoned = false;
  Verdict verdict = Verdict::NoProgram;
  IStream* browser = nullptr;  // the internal browser, marshaled for the browser's thread
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~Outcome() {
    if (browser) {
      CoReleaseMarshalData(browser);
      browser->Release();
    }
    if (ready) CloseHandle(ready);
  }
};

}  // namespace

ProgramLink::ProgramLink(std::wstring owner, std::shared_ptr<const KeyState> keys, DWORD boundMs)
    : worker_(std::make_shared<Worker>()), boundMs_(boundMs) {
  worker_->owner = std::move(owner);
  worker_->keys = std::move(keys);
  ++gLiveThreads;
  if (!StartDetachedThread([worker = worker_] {
        worker->Run();
        --gLiveThreads;
      })) {
    --gLiveThreads;
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "no thread for the program link");
  }
  // Connected from the start when a copy runs, so that the program lists this browser at once.
  worker_->Post([worker = worker_] { worker->EnsureConnected(); });
}

ProgramLink::~ProgramLink() {
  auto finished = std::make_shared<Outcome>();
  std::shared_ptr<Worker> worker = worker_;
  if (worker->Post([worker, finished] {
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
  std::shared_ptr<Worker> worker = worker_;
  const bool posted = worker->Post([worker, outcome, request, settings, now] {
    LinkAnswers program(*worker);
    const Verdict verdict = dav::hook::Decide(request, settings, *worker->keys, program, worker->memory, now);
    IStream* stream = nullptr;
    if (verdict == Verdict::Stop) {
      IWebBrowser2* browser = nullptr;
      if (SUCCEEDED(worker->object->get_InternalBrowser(&browser)) && browser) {
        if (FAILED(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, browser, &stream))) stream = nullptr;
        browser->Release();
      }
    }
    std::lock_guard guard(outcome->lock);
    outcome->done = true;
    outcome->verdict = verdict == Verdict::Stop && !stream ? Verdict::NoProgram : verdict;
    outcome->browser = stream;
    SetEvent(outcome->ready);
  });
  if (!posted) return answer;
  const DWORD waited = WaitForSingleObject(outcome->ready, boundMs_);
  std::lock_guard guard(outcome->lock);
  if (waited != WAIT_OBJECT_0 || !outcome->done) {
    outcome->abandoned = true;
    std::lock_guard stuckGuard(worker->lock);
    worker->stuck = true;
    return answer;
  }
  answer.verdict = outcome->verdict;
  if (outcome->browser) {
    IStream* stream = outcome->browser;
    outcome->browser = nullptr;
    if (FAILED(CoGetInterfaceAndReleaseStream(stream, IID_IDispatch, reinterpret_cast<void**>(&answer.internalBrowser)))) {
      answer.internalBrowser = nullptr;
      answer.verdict = Verdict::NoProgram;
    }
  }
  return answer;
}

}  // namespace dav::hook
