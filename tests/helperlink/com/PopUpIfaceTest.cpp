// cPopUpIface and colEventMessenger served inside the test process, against a host of in-memory
// stand-ins: creation and keys, every member through the type library's dispatch, the events and
// the messenger's broadcast, unregistering, the collection members.
#include "helperlink/com/PopUpIface.h"
#include "helperlink/com/PopUpIfaceServer.h"

#include <gtest/gtest.h>
#include <oleauto.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "EventCountingSink.h"
#include "MemoryIncomingCalls.h"
#include "fakes/MemoryListFileStorage.h"
#include "fakes/MemorySettingsStore.h"
#include "fakes/RecordingErrorReporter.h"
#include "fakes/ScriptedPrompts.h"
#include "helperlink/com/ComTypeLibrary.h"
#include "wine/WaitUntil.h"

namespace dav {
namespace {

using Microsoft::WRL::ComPtr;

constexpr wchar_t kFolder[] = L"C:\\DAV\\Files\\";
constexpr wchar_t kPath[] = L"C:\\DAV\\Files\\ProtectedTitles.txt";

class FakeHost final : public PopUpIfaceHost {
 public:
  FakeHost() : sites(files, errors, kFolder) {
    values.gBlockingArmed = true;
    sites.Load();
  }

  colEventMessenger& EventMessenger() override {
    if (!messenger) messenger = colEventMessenger::Create(prompts);
    return *messenger.Get();
  }
  ProgramValues& Values() override { return values; }
  AppSettings& Settings() override { return settings; }
  Prompts& UserPrompts() override { return prompts; }
  ErrorReporter* Errors() override { return &errors; }
  ProtectedSites* ProtectedList() override { return &sites; }
  bool ShowInterface(short iTabToShow) override {
    shownTabs.push_back(iTabToShow);
    return true;
  }
  HRESULT InternalBrowser(IWebBrowser2** browser) override {
    *browser = nullptr;
    return E_NOINTERFACE;
  }
  void QuitProgram() override {
    EventMessenger().SendToAll(L"Terminating");
    ++quits;
  }
  std::uint32_t HelperCallBound() override { return callBound; }
  CallerJudge& Callers() override { return judge; }

  testing::MemorySettingsStore store;
  AppSettings settings{store};
  ProgramValues values;
  testing::ScriptedPrompts prompts;
  testing::MemoryListFileStorage files;
  testing::RecordingErrorReporter errors;
  ProtectedSites sites;
  ComPtr<colEventMessenger> messenger;
  std::vector<short> shownTabs;
  int quits = 0;
  testing::MemoryIncomingCalls calls;  // none: the test calls as the program does
  CallerJudge judge{calls};
  std::uint32_t callBound = kHelperCallBoundMilliseconds;
};

// An event sink in an apartment of its own thread, reached through a proxy as the sink of a helper
// in another process is. It can hang in its event handler (without processing messages, until
// released) or be cut off from its proxies, as the sink of a browser that ended is.
class SinkOnItsOwnThread {
 public:
  explicit SinkOnItsOwnThread(bool hangs) : hangs_(hangs) {
    thread_ = std::thread([this] { Run(); });
    WaitForSingleObject(ready_, INFINITE);
    CoGetInterfaceAndReleaseStream(stream_, IID_IDispatch, reinterpret_cast<void**>(proxy_.GetAddressOf()));
  }
  ~SinkOnItsOwnThread() {
    SetEvent(release_);
    proxy_.Reset();
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
    for (HANDLE handle : {ready_, release_, cutOff_}) CloseHandle(handle);
  }

  IDispatch* Proxy() const { return proxy_.Get(); }
  int Calls() const { return calls_; }
  void Release() { SetEvent(release_); }
  void CutOff() {
    PostThreadMessageW(threadId_, kCutOff, 0, 0);
    WaitForSingleObject(cutOff_, INFINITE);
  }

 private:
  static constexpr UINT kCutOff = WM_APP + 1;

  class Sink final : public DispatchSink<IDispatch> {
   public:
    explicit Sink(SinkOnItsOwnThread& owner) : owner_(owner) {}
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
      ++owner_.calls_;
      if (owner_.hangs_) WaitForSingleObject(owner_.release_, 30000);
      return S_OK;
    }

   private:
    void* InterfaceFor(REFIID iid) override {
      return iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID___cPopUpIface ? static_cast<IDispatch*>(this)
                                                                                      : nullptr;
    }
    SinkOnItsOwnThread& owner_;
  };

  void Run() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    threadId_ = GetCurrentThreadId();
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, before anyone posts
    auto* sink = new Sink(*this);
    CoMarshalInterThreadInterfaceInStream(IID_IDispatch, static_cast<IDispatch*>(sink), &stream_);
    SetEvent(ready_);
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (message.message == kCutOff) {
        CoDisconnectObject(static_cast<IDispatch*>(sink), 0);
        SetEvent(cutOff_);
        continue;
      }
      DispatchMessageW(&message);
    }
    sink->Release();
    CoUninitialize();
  }

  bool hangs_;
  std::atomic<int> calls_{0};
  HANDLE ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE cutOff_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  IStream* stream_ = nullptr;
  ComPtr<IDispatch> proxy_;
  DWORD threadId_ = 0;
  std::thread thread_;
};

// A helper's connection: its object with one counting sink advised.
struct Helper {
  ComPtr<cPopUpIface> object;
  testing::EventCountingSink* sink = nullptr;
  DWORD cookie = 0;
};

class PopUpIfaceTest : public ::testing::Test {
 protected:
  // One apartment for the whole suite, as the program has one for its whole life: an apartment made
  // again on the same thread would hand out the identities of the last one's objects again, which
  // the proxies that the event calls keep in the multithreaded apartment still stand for.
  static void SetUpTestSuite() { OleInitialize(nullptr); }
  static void TearDownTestSuite() { OleUninitialize(); }
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  void TearDown() override {
    for (auto& helper : helpers_) {
      if (helper.sink) helper.sink->Release();
    }
    helpers_.clear();
    host.messenger.Reset();
    CoUninitialize();
  }

  Helper& Connect() {
    Helper helper;
    helper.object = cPopUpIface::Create(host);
    helper.sink = new testing::EventCountingSink(DIID___cPopUpIface);
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(helper.object->FindConnectionPoint(DIID___cPopUpIface, &point), S_OK);
    EXPECT_EQ(point->Advise(helper.sink, &helper.cookie), S_OK);
    helpers_.push_back(helper);
    return helpers_.back();
  }

  // A helper whose sink is `sink` (a proxy to another apartment).
  Helper& ConnectWith(IDispatch* sink) {
    Helper helper;
    helper.object = cPopUpIface::Create(host);
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(helper.object->FindConnectionPoint(DIID___cPopUpIface, &point), S_OK);
    EXPECT_EQ(point->Advise(sink, &helper.cookie), S_OK);
    helpers_.push_back(helper);
    return helpers_.back();
  }

  // A call through IDispatch, as a script or the typelib marshaler makes it.
  HRESULT Call(IDispatch* object, DISPID id, WORD flags, std::vector<VARIANT> arguments, VARIANT* result) {
    std::reverse(arguments.begin(), arguments.end());
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      params.rgdispidNamedArgs = &named;
      params.cNamedArgs = 1;
    }
    if (result) VariantInit(result);
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, nullptr);
  }

  std::wstring Id(Helper& helper) {
    BSTR text = nullptr;
    helper.object->get_sID(&text);
    std::wstring id(text ? text : L"");
    SysFreeString(text);
    return id;
  }

  FakeHost host;
  std::deque<Helper> helpers_;  // references stay valid as helpers are added
};

TEST_F(PopUpIfaceTest, ObjectsRegisterInCreationOrderFromK1) {
  Helper& first = Connect();
  Helper& second = Connect();
  EXPECT_EQ(Id(first), L"k1");
  EXPECT_EQ(Id(second), L"k2");
  EXPECT_EQ(host.messenger->Members().Count(), 2u);
}

TEST_F(PopUpIfaceTest, AnObjectCreatedBeforeTheProgramsMessengerIsNotAmongItsMembers) {
  // Start-up: the program's own object makes a first messenger, which is then replaced.
  ComPtr<cPopUpIface> own = cPopUpIface::Create(host);
  host.messenger = colEventMessenger::Create(host.prompts);
  Helper& helper = Connect();
  EXPECT_EQ(Id(helper), L"k1");
  EXPECT_EQ(host.messenger->Members().Count(), 1u);

  VARIANT_BOOL off = VARIANT_FALSE;
  EXPECT_EQ(own->put_Blocking(&off), S_OK);
  EXPECT_EQ(helper.sink->blockingChanged, 1) << "the program's own switch reaches the helpers";
}

TEST_F(PopUpIfaceTest, BlockingPutReachesEveryHelperTheCallersIncludedAndTheSameValueSendsNothing) {
  Helper& first = Connect();
  Helper& second = Connect();
  VARIANT_BOOL off = VARIANT_FALSE;
  EXPECT_EQ(first.object->put_Blocking(&off), S_OK);
  EXPECT_EQ(first.sink->blockingChanged, 1);
  EXPECT_EQ(second.sink->blockingChanged, 1);
  EXPECT_FALSE(host.values.gBlockingArmed);
  EXPECT_EQ(host.store.Read(L"BlockingArmed"), L"False");

  const int writes = host.store.writes;
  EXPECT_EQ(second.object->put_Blocking(&off), S_OK);
  EXPECT_EQ(first.sink->blockingChanged, 1);
  EXPECT_EQ(host.store.writes, writes);

  VARIANT_BOOL value = VARIANT_TRUE;
  EXPECT_EQ(second.object->get_Blocking(&value), S_OK);
  EXPECT_EQ(value, VARIANT_FALSE);
}

TEST_F(PopUpIfaceTest, ABlockingPutWhoseSettingsWriteFailsReportsOnceAndFailsTheCall) {
  Helper& helper = Connect();
  host.store.failWrites = true;
  VARIANT_BOOL off = VARIANT_FALSE;
  const HRESULT hr = helper.object->put_Blocking(&off);  // nothing may be thrown at the caller
  EXPECT_TRUE(FAILED(hr));
  EXPECT_EQ(HRESULT_FACILITY(hr), FACILITY_CONTROL);
  EXPECT_EQ(HRESULT_CODE(hr), 5);
  ASSERT_EQ(host.errors.reports.size(), 1u);
  EXPECT_EQ(host.errors.reports[0].text, L"Error in cPopUpIface.Blocking");
  EXPECT_EQ(host.errors.reports[0].pending.number, 5);

  // The same through IDispatch, as the typelib marshaler calls it for a helper.
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BOOL;
  value.boolVal = VARIANT_TRUE;
  EXPECT_TRUE(FAILED(Call(helper.object.Get(), 0x68030003, DISPATCH_PROPERTYPUT, {value}, nullptr)));
  EXPECT_EQ(host.errors.reports.size(), 2u);
}

TEST_F(PopUpIfaceTest, AnObjectTheClassFactoryCannotHandOutIsUnregisteredAtOnce) {
  PopUpIfaceServer server(host);
  ASSERT_EQ(server.Offer(), S_OK);
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_cPopUpIface, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(factory.GetAddressOf())),
            S_OK);
  ComPtr<IUnknown> object;
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IStream, reinterpret_cast<void**>(object.GetAddressOf())),
            E_NOINTERFACE);
  EXPECT_EQ(host.EventMessenger().Members().Count(), 0u);
  EXPECT_TRUE(host.prompts.shown.empty()) << "no unregister error box";

  ASSERT_EQ(factory->CreateInstance(nullptr, IID__cPopUpIface, reinterpret_cast<void**>(object.GetAddressOf())),
            S_OK);
  EXPECT_EQ(host.EventMessenger().Members().Count(), 1u);
  ComPtr<_cPopUpIface> registered;
  ASSERT_EQ(object.As(&registered), S_OK);
  VARIANT_BOOL done = VARIANT_FALSE;
  registered->UnRegisterMe(&done);
  factory.Reset();
  server.Withdraw();
}

TEST_F(PopUpIfaceTest, MembersAnswerThroughTheirDispatchIds) {
  Helper& helper = Connect();
  VARIANT result;

  VARIANT owner;
  owner.vt = VT_BYREF | VT_BSTR;
  BSTR ownerText = SysAllocString(L"IE window 1");
  owner.pbstrVal = &ownerText;
  EXPECT_EQ(Call(helper.object.Get(), 0x68030005, DISPATCH_PROPERTYPUT, {owner}, nullptr), S_OK);
  SysFreeString(ownerText);
  EXPECT_EQ(Call(helper.object.Get(), 0x68030005, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(std::wstring(result.bstrVal), L"IE window 1");
  VariantClear(&result);

  EXPECT_EQ(Call(helper.object.Get(), 0x68030004, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(std::wstring(result.bstrVal), L"k1");
  VariantClear(&result);

  EXPECT_EQ(Call(helper.object.Get(), 0x68030003, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_BOOL);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);

  VARIANT sounds;
  sounds.vt = VT_BOOL;
  sounds.boolVal = VARIANT_TRUE;
  EXPECT_EQ(Call(helper.object.Get(), 0x68030001, DISPATCH_PROPERTYPUT, {sounds}, nullptr), S_OK);
  EXPECT_EQ(Call(helper.object.Get(), 0x68030001, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);

  // ShowInterface with its optional tab left out shows tab 0.
  EXPECT_EQ(Call(helper.object.Get(), 0x60030009, DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);
  short tab = 2;
  VARIANT tabArgument;
  tabArgument.vt = VT_BYREF | VT_I2;
  tabArgument.piVal = &tab;
  EXPECT_EQ(Call(helper.object.Get(), 0x60030009, DISPATCH_METHOD, {tabArgument}, &result), S_OK);
  EXPECT_EQ(host.shownTabs, (std::vector<short>{0, 2}));

  // No internal browser here: the failure reaches the caller (through dispatch as an exception).
  IWebBrowser2* browser = nullptr;
  EXPECT_EQ(helper.object->get_InternalBrowser(&browser), E_NOINTERFACE);
  EXPECT_EQ(Call(helper.object.Get(), 0x68030000, DISPATCH_PROPERTYGET, {}, &result), DISP_E_EXCEPTION);
}

TEST_F(PopUpIfaceTest, SendMessageRaisesOnlyTheExactTexts) {
  Helper& helper = Connect();
  struct Case {
    const wchar_t* text;
    int terminating;
    int blocking;
  };
  for (const Case& c : {Case{L"terminating", 0, 0}, Case{L"Other", 0, 0},
                        Case{L"BlockingStatusChanged", 0, 1}, Case{L"Terminating", 1, 1}}) {
    BSTR text = SysAllocString(c.text);
    VARIANT_BOOL sent = VARIANT_FALSE;
    EXPECT_EQ(helper.object->SendMessage(&text, &sent), S_OK);
    SysFreeString(text);
    EXPECT_EQ(sent, VARIANT_TRUE) << c.text;
    EXPECT_EQ(helper.sink->terminating, c.terminating) << c.text;
    EXPECT_EQ(helper.sink->blockingChanged, c.blocking) << c.text;
  }
}

TEST_F(PopUpIfaceTest, ASinkThatFailsMakesSendMessageFalseButDoesNotStopTheBroadcast) {
  Helper& first = Connect();
  Helper& second = Connect();
  second.sink->failing = true;
  BSTR text = SysAllocString(L"BlockingStatusChanged");
  VARIANT_BOOL sent = VARIANT_TRUE;
  EXPECT_EQ(second.object->SendMessage(&text, &sent), S_OK);
  EXPECT_EQ(sent, VARIANT_FALSE);
  EXPECT_EQ(host.messenger->SendToAll(L"BlockingStatusChanged"), S_OK);
  SysFreeString(text);
  EXPECT_EQ(first.sink->blockingChanged, 1);
  EXPECT_EQ(host.messenger->Members().Count(), 2u) << "a helper's own failure does not drop it";
}

// A helper whose browser hangs in its event handler costs one bound and one whose browser is gone
// fails at once: both are dropped from the messenger (its count, as the diagnostics show it,
// falls), neither is called again, and the helper that lives hears every event.
TEST_F(PopUpIfaceTest, HelpersThatHangOrAreGoneAreDroppedAndTheOthersStillHearEveryEvent) {
  host.callBound = 500;
  Helper& live = Connect();
  SinkOnItsOwnThread goneSink(false);
  SinkOnItsOwnThread hungSink(true);
  ASSERT_NE(goneSink.Proxy(), nullptr);
  ASSERT_NE(hungSink.Proxy(), nullptr);
  ConnectWith(goneSink.Proxy());
  ConnectWith(hungSink.Proxy());
  goneSink.CutOff();
  ASSERT_EQ(host.messenger->Members().Count(), 3u);

  // From the last to the first: the hung sink, the gone one, the live one.
  EXPECT_EQ(host.messenger->SendToAll(L"BlockingStatusChanged"), S_OK);
  EXPECT_EQ(hungSink.Calls(), 1);
  EXPECT_EQ(goneSink.Calls(), 0);
  EXPECT_EQ(live.sink->blockingChanged, 1);
  ASSERT_EQ(host.messenger->Members().Count(), 1u);
  EXPECT_EQ(host.messenger->Members().Entries()[0].key, L"k1");

  hungSink.Release();
  EXPECT_EQ(host.messenger->SendToAll(L"Terminating"), S_OK);
  EXPECT_EQ(live.sink->terminating, 1);
  EXPECT_EQ(hungSink.Calls(), 1) << "a dropped helper is not called again";
  EXPECT_EQ(goneSink.Calls(), 0);
  EXPECT_TRUE(host.prompts.shown.empty()) << "dropping shows nothing";
}

// The helper of a browser that hung once is dropped, but lives on and unregisters later, as it
// always does before it lets its object go: that call answers at once, without the unregister error
// box (which would keep the helper, and its browser, waiting on the user). A second unregister is
// unregistering twice again.
TEST_F(PopUpIfaceTest, AHelperDroppedForATimeoutUnregistersLaterWithoutABox) {
  host.callBound = 500;
  Helper& live = Connect();
  SinkOnItsOwnThread hungSink(true);
  ASSERT_NE(hungSink.Proxy(), nullptr);
  Helper& hung = ConnectWith(hungSink.Proxy());
  ASSERT_EQ(Id(hung), L"k2");
  EXPECT_EQ(host.messenger->SendToAll(L"BlockingStatusChanged"), S_OK);
  ASSERT_EQ(host.messenger->Members().Count(), 1u) << "the hung helper was dropped";
  hungSink.Release();

  VARIANT_BOOL done = VARIANT_FALSE;
  EXPECT_EQ(hung.object->UnRegisterMe(&done), S_OK);
  EXPECT_EQ(done, VARIANT_TRUE);
  EXPECT_TRUE(host.prompts.shown.empty()) << "no box for a dropped helper's unregister";
  EXPECT_EQ(host.messenger->Members().Count(), 1u) << "the other helper stays";

  done = VARIANT_FALSE;
  EXPECT_EQ(hung.object->UnRegisterMe(&done), S_OK);
  EXPECT_EQ(done, VARIANT_TRUE);
  ASSERT_EQ(host.prompts.shown.size(), 1u) << "unregistering twice";
  EXPECT_EQ(host.prompts.shown[0].text, L"error in unregister object 5 Invalid procedure call or argument");

  EXPECT_EQ(live.object->UnRegisterMe(&done), S_OK);
  EXPECT_EQ(host.prompts.shown.size(), 1u);
  EXPECT_EQ(host.messenger->Members().Count(), 0u);
}

TEST_F(PopUpIfaceTest, BroadcastGoesFromTheLastHelperToTheFirstAndSurvivesAHelperUnregisteringInItsEvent) {
  std::vector<std::wstring> order;
  for (int i = 0; i < 3; ++i) Connect();
  for (auto& helper : helpers_) {
    helper.sink->onEvent = [this, &helper, &order](DISPID) {
      order.push_back(Id(helper));
      if (Id(helper) == L"k2") {
        VARIANT_BOOL done = VARIANT_FALSE;
        helper.object->UnRegisterMe(&done);
      }
    };
  }
  EXPECT_EQ(host.messenger->SendToAll(L"Terminating"), S_OK);
  EXPECT_EQ(order, (std::vector<std::wstring>{L"k3", L"k2", L"k1"}));
  EXPECT_EQ(host.messenger->Members().Count(), 2u);
  EXPECT_TRUE(host.prompts.shown.empty());
}

TEST_F(PopUpIfaceTest, UnregisteringTwiceShowsTheErrorBoxAndStillAnswersTrue) {
  Helper& helper = Connect();
  VARIANT_BOOL done = VARIANT_FALSE;
  EXPECT_EQ(helper.object->UnRegisterMe(&done), S_OK);
  EXPECT_EQ(done, VARIANT_TRUE);
  EXPECT_TRUE(host.prompts.shown.empty());
  EXPECT_EQ(host.messenger->Members().Count(), 0u);

  done = VARIANT_FALSE;
  EXPECT_EQ(helper.object->UnRegisterMe(&done), S_OK);
  EXPECT_EQ(done, VARIANT_TRUE);
  ASSERT_EQ(host.prompts.shown.size(), 1u);
  EXPECT_EQ(host.prompts.shown[0].text, L"error in unregister object 5 Invalid procedure call or argument");
  EXPECT_EQ(host.prompts.shown[0].caption, L"Tarnbeck Dav Od Aveduze");
  EXPECT_EQ(host.prompts.shown[0].buttons, PromptButtons::Ok);

  BSTR text = SysAllocString(L"BlockingStatusChanged");
  EXPECT_EQ(host.messenger->SendToAll(L"BlockingStatusChanged"), S_OK);
  SysFreeString(text);
  EXPECT_EQ(helper.sink->blockingChanged, 0) << "an unregistered object gets no broadcast";
}

TEST_F(PopUpIfaceTest, AddToProtectedSitesGivesTheSiteNameBackAndRefusesTheSameSiteAgain) {
  Helper& helper = Connect();
  BSTR url = SysAllocString(L"http://shop.example.com/x");
  VARIANT_BOOL added = VARIANT_FALSE;
  EXPECT_EQ(helper.object->AddToProtectedSites(&url, &added), S_OK);
  EXPECT_EQ(added, VARIANT_TRUE);
  EXPECT_EQ(std::wstring(url), L"example");
  SysFreeString(url);

  url = SysAllocString(L"example.com");
  EXPECT_EQ(helper.object->AddToProtectedSites(&url, &added), S_OK);
  EXPECT_EQ(added, VARIANT_FALSE);
  EXPECT_EQ(std::wstring(url), L"example");
  SysFreeString(url);

  EXPECT_EQ(host.sites.gProtectedTitles(), (TitleCollection{L"example"}));
  EXPECT_NE(host.files.files[kPath].find(L"example"), std::wstring::npos);

  BSTR address = SysAllocString(L"http://www.example.com/popup.html");
  VARIANT_BOOL isProtected = VARIANT_FALSE;
  EXPECT_EQ(helper.object->IsSiteProtected(&address, &isProtected), S_OK);
  EXPECT_EQ(isProtected, VARIANT_TRUE);
  EXPECT_EQ(std::wstring(address), L"http://www.example.com/popup.html");
  SysFreeString(address);
}

TEST_F(PopUpIfaceTest, QuitProgramRunsTheProgramsEndAndReturnsEmpty) {
  Helper& first = Connect();
  Helper& second = Connect();
  VARIANT result;
  result.vt = VT_I4;
  EXPECT_EQ(first.object->QuitProgram(&result), S_OK);
  EXPECT_EQ(result.vt, VT_EMPTY);
  EXPECT_EQ(host.quits, 1);
  EXPECT_EQ(first.sink->terminating, 1);
  EXPECT_EQ(second.sink->terminating, 1);
}

TEST_F(PopUpIfaceTest, TheMessengerOffersItemCountRemoveAndEnumeration) {
  Connect();
  Connect();
  Connect();
  colEventMessenger& messenger = *host.messenger.Get();

  LONG count = 0;
  EXPECT_EQ(messenger.get_Count(&count), S_OK);
  EXPECT_EQ(count, 3);

  VARIANT key;
  key.vt = VT_BSTR;
  key.bstrVal = SysAllocString(L"k2");
  ComPtr<_cPopUpIface> item;
  EXPECT_EQ(messenger.get_Item(&key, &item), S_OK);
  EXPECT_EQ(item.Get(), static_cast<_cPopUpIface*>(helpers_[1].object.Get()));
  VariantClear(&key);

  VARIANT position;
  position.vt = VT_I4;
  position.lVal = 4;
  EXPECT_EQ(messenger.get_Item(&position, &item), kSubscriptOutOfRange);
  key.vt = VT_BSTR;
  key.bstrVal = SysAllocString(L"k9");
  EXPECT_EQ(messenger.get_Item(&key, &item), kInvalidCallOrArgument);
  VariantClear(&key);

  position.lVal = 1;
  EXPECT_EQ(messenger.Remove(&position), S_OK);

  ComPtr<IUnknown> enumeratorUnknown;
  EXPECT_EQ(messenger.get_NewEnum(&enumeratorUnknown), S_OK);
  ComPtr<IEnumVARIANT> enumerator;
  ASSERT_EQ(enumeratorUnknown.As(&enumerator), S_OK);
  std::vector<std::wstring> ids;
  VARIANT member;
  ULONG fetched = 0;
  while (enumerator->Next(1, &member, &fetched) == S_OK) {
    ComPtr<_cPopUpIface> object;
    member.pdispVal->QueryInterface(IID__cPopUpIface, reinterpret_cast<void**>(object.GetAddressOf()));
    BSTR id = nullptr;
    object->get_sID(&id);
    ids.emplace_back(id);
    SysFreeString(id);
    VariantClear(&member);
  }
  EXPECT_EQ(ids, (std::vector<std::wstring>{L"k2", L"k3"}));
}

TEST_F(PopUpIfaceTest, ARegistrationUnderAKeyStillInUseFailsAndLeavesTheObjectWithoutKey) {
  Helper& first = Connect();  // "k1", kept
  for (int i = 0; i < 31500; ++i) {
    std::wstring key;
    host.messenger->Register(first.object.Get(), key);
    host.messenger->Unregister(key);
  }
  ComPtr<cPopUpIface> late = cPopUpIface::Create(host);
  BSTR id = nullptr;
  late->get_sID(&id);
  EXPECT_EQ(SysStringLen(id), 0u);
  SysFreeString(id);
  EXPECT_EQ(host.messenger->Members().Count(), 1u);
  ComPtr<cPopUpIface> next = cPopUpIface::Create(host);
  next->get_sID(&id);
  EXPECT_EQ(std::wstring(id), L"k2");
  SysFreeString(id);
}

}  // namespace
}  // namespace dav

namespace dav {
namespace {

// One call of each member of _cPopUpIface through its vtable, as a helper makes it.
using MemberCall = std::function<HRESULT(_cPopUpIface&)>;
std::map<PopUpIfaceMember, MemberCall> EveryMemberCall() {
  using enum PopUpIfaceMember;
  auto text = [](const wchar_t* value) { return SysAllocString(value); };
  return {
      {WhoOwnsMeGet, [](_cPopUpIface& o) { BSTR r = nullptr; HRESULT hr = o.get_WhoOwnsMe(&r); SysFreeString(r); return hr; }},
      {WhoOwnsMePut, [=](_cPopUpIface& o) { BSTR v = text(L"IE tab"); HRESULT hr = o.put_WhoOwnsMe(&v); SysFreeString(v); return hr; }},
      {sIDGet, [](_cPopUpIface& o) { BSTR r = nullptr; HRESULT hr = o.get_sID(&r); SysFreeString(r); return hr; }},
      {BlockingGet, [](_cPopUpIface& o) { VARIANT_BOOL r; return o.get_Blocking(&r); }},
      {BlockingPut, [](_cPopUpIface& o) { VARIANT_BOOL off = VARIANT_FALSE; return o.put_Blocking(&off); }},
      {SendMessage, [=](_cPopUpIface& o) { BSTR v = text(L"BlockingStatusChanged"); VARIANT_BOOL r; HRESULT hr = o.SendMessage(&v, &r); SysFreeString(v); return hr; }},
      {UnRegisterMe, [](_cPopUpIface& o) { VARIANT_BOOL r; return o.UnRegisterMe(&r); }},
      {PlaySoundsPut, [](_cPopUpIface& o) { return o.put_PlaySounds(VARIANT_TRUE); }},
      {PlaySoundsGet, [](_cPopUpIface& o) { VARIANT_BOOL r; return o.get_PlaySounds(&r); }},
      {ShowInterface, [](_cPopUpIface& o) { short tab = 1; VARIANT_BOOL r; return o.ShowInterface(&tab, &r); }},
      {AddToProtectedSites, [=](_cPopUpIface& o) { BSTR v = text(L"http://shop.example.com/x"); VARIANT_BOOL r; HRESULT hr = o.AddToProtectedSites(&v, &r); SysFreeString(v); return hr; }},
      {InternalBrowserGet, [](_cPopUpIface& o) { IWebBrowser2* r = nullptr; HRESULT hr = o.get_InternalBrowser(&r); if (r) r->Release(); return hr; }},
      {QuitProgram, [](_cPopUpIface& o) { VARIANT r; HRESULT hr = o.QuitProgram(&r); VariantClear(&r); return hr; }},
      {IsSiteProtected, [=](_cPopUpIface& o) { BSTR v = text(L"ex"); VARIANT_BOOL r; HRESULT hr = o.IsSiteProtected(&v, &r); SysFreeString(v); return hr; }},
  };
}

TEST_F(PopUpIfaceTest, ALowIntegrityCallerIsRefusedEveryMemberThatChangesOrRaisesTheProgramAndServedTheRest) {
  Helper& helper = Connect();
  Helper& other = Connect();
  const int writes = host.store.writes;
  const auto calls = EveryMemberCall();
  {
    testing::IncomingCall lowTab(host.calls, kLowIntegrity);
    for (const MemberRule& rule : PopUpIfaceRules()) {
      const auto call = calls.find(rule.member);
      ASSERT_NE(call, calls.end()) << "no call for member " << static_cast<int>(rule.member);
      const HRESULT hr = call->second(*helper.object.Get());
      if (rule.access == MemberAccess::FullRights) {
        EXPECT_EQ(hr, E_ACCESSDENIED) << "member " << static_cast<int>(rule.member);
      } else {
        EXPECT_NE(hr, E_ACCESSDENIED) << "member " << static_cast<int>(rule.member);
      }
    }
  }
  EXPECT_EQ(calls.size(), PopUpIfaceRules().size());
  // Nothing of the program changed, nothing was raised or ended.
  EXPECT_TRUE(host.values.gBlockingArmed);
  EXPECT_EQ(host.store.writes, writes);
  EXPECT_TRUE(host.sites.gProtectedTitles().empty());
  EXPECT_TRUE(host.shownTabs.empty());
  EXPECT_EQ(host.quits, 0);
  EXPECT_EQ(other.sink->blockingChanged + other.sink->terminating, 0);
  VARIANT_BOOL sounds = VARIANT_TRUE;
  EXPECT_EQ(helper.object->get_PlaySounds(&sounds), S_OK);
  EXPECT_EQ(sounds, VARIANT_FALSE);
  // The open members did their work: the label was stored.
  BSTR owner = nullptr;
  EXPECT_EQ(helper.object->get_WhoOwnsMe(&owner), S_OK);
  EXPECT_EQ(std::wstring(owner ? owner : L""), L"IE tab");
  SysFreeString(owner);
}

TEST_F(PopUpIfaceTest, CallersOfMediumIntegrityAndAboveMayCallEveryMember) {
  const auto calls = EveryMemberCall();
  for (const std::uint32_t level : {kMediumIntegrity, kHighIntegrity}) {
    Helper& helper = Connect();
    testing::IncomingCall call(host.calls, level);
    for (const MemberRule& rule : PopUpIfaceRules()) {
      EXPECT_NE(calls.at(rule.member)(*helper.object.Get()), E_ACCESSDENIED)
          << "member " << static_cast<int>(rule.member) << ", level " << level;
    }
  }
  EXPECT_EQ(host.shownTabs.size(), 2u);
  EXPECT_EQ(host.quits, 2);
}

TEST_F(PopUpIfaceTest, ARefusalThroughDispatchIsAnExceptionCarryingAccessDenied) {
  Helper& helper = Connect();
  testing::IncomingCall lowTab(host.calls, kLowIntegrity);
  VARIANT off;
  off.vt = VT_BOOL;
  off.boolVal = VARIANT_FALSE;
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&off, &named, 1, 1};
  EXCEPINFO exception{};
  EXPECT_EQ(helper.object->Invoke(0x68030003, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr,
                                  &exception, nullptr),
            DISP_E_EXCEPTION);
  EXPECT_EQ(exception.scode, E_ACCESSDENIED);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  EXPECT_TRUE(host.values.gBlockingArmed);
}

// The program's own object answers the program with full rights also inside a low helper's call
// (the user switches blocking from the tray while such a call processes messages), and its
// broadcast reaches every helper: the broadcast is the program's own work.
TEST_F(PopUpIfaceTest, TheProgramsOwnObjectAndItsBroadcastKeepFullRightsInsideALowHelpersCall) {
  ComPtr<cPopUpIface> own = cPopUpIface::CreateForProgram(host);
  host.messenger = colEventMessenger::Create(host.prompts);
  Helper& helper = Connect();
  testing::IncomingCall lowTab(host.calls, kLowIntegrity);
  VARIANT_BOOL off = VARIANT_FALSE;
  EXPECT_EQ(helper.object->put_Blocking(&off), E_ACCESSDENIED);
  EXPECT_EQ(own->put_Blocking(&off), S_OK);
  EXPECT_FALSE(host.values.gBlockingArmed);
  EXPECT_EQ(helper.sink->blockingChanged, 1) << "the broadcast called the helper's SendMessage";
  short tab = 0;
  VARIANT_BOOL shown = VARIANT_FALSE;
  EXPECT_EQ(own->ShowInterface(&tab, &shown), S_OK);
  EXPECT_EQ(host.shownTabs, (std::vector<short>{0}));
}

// The rights table against the type library the helpers bind to: one row for every member (a
// property's get and put apart), none for a member that is not there.
TEST_F(PopUpIfaceTest, TheRightsTableNamesEveryMemberOfTheInterfaceInTheTypeLibrary) {
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(ProgramTypeInfo(IID__cPopUpIface, &info), S_OK);
  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
  const bool dispatchView = attributes->typekind == TKIND_DISPATCH;
  info->ReleaseTypeAttr(attributes);
  if (dispatchView) {
    HREFTYPE ref = 0;
    ComPtr<ITypeInfo> vtable;
    ASSERT_EQ(info->GetRefTypeOfImplType(-1, &ref), S_OK);
    ASSERT_EQ(info->GetRefTypeInfo(ref, &vtable), S_OK);
    info = vtable;
  }
  ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
  const WORD functions = attributes->cFuncs;
  info->ReleaseTypeAttr(attributes);

  std::set<std::pair<std::wstring, INVOKEKIND>> published;
  for (WORD index = 0; index < functions; ++index) {
    FUNCDESC* function = nullptr;
    ASSERT_EQ(info->GetFuncDesc(index, &function), S_OK);
    BSTR name = nullptr;
    UINT count = 0;
    info->GetNames(function->memid, &name, 1, &count);
    published.emplace(name ? name : L"", function->invkind);
    SysFreeString(name);
    info->ReleaseFuncDesc(function);
  }
  std::set<std::pair<std::wstring, INVOKEKIND>> ruled;
  for (const MemberRule& rule : PopUpIfaceRules()) {
    const INVOKEKIND kind = rule.kind == MemberKind::PropertyGet   ? INVOKE_PROPERTYGET
                            : rule.kind == MemberKind::PropertyPut ? INVOKE_PROPERTYPUT
                                                                   : INVOKE_FUNC;
    ruled.emplace(std::wstring(rule.name), kind);
  }
  EXPECT_EQ(published.size(), 14u);
  EXPECT_EQ(ruled, published);
}

// A refusal reaches a client in another apartment through the marshaler as an exception carrying
// E_ACCESSDENIED (through IDispatch, which this test process can marshal without the program's
// registration), and a reading call by the same caller is served.
TEST_F(PopUpIfaceTest, ARefusedCallReachesAClientInAnotherApartmentAsAccessDenied) {
  Helper& helper = Connect();
  IStream* stream = nullptr;
  ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, static_cast<IDispatch*>(helper.object.Get()),
                                                  &stream),
            S_OK);
  testing::IncomingCall lowTab(host.calls, kLowIntegrity);
  std::atomic<bool> done{false};
  HRESULT put = E_PENDING, get = E_PENDING;
  SCODE refusal = S_OK;
  VARIANT blocking;
  VariantInit(&blocking);
  std::thread client([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IDispatch* proxy = nullptr;
    if (SUCCEEDED(CoGetInterfaceAndReleaseStream(stream, IID_IDispatch, reinterpret_cast<void**>(&proxy)))) {
      VARIANT off;
      off.vt = VT_BOOL;
      off.boolVal = VARIANT_FALSE;
      DISPID named = DISPID_PROPERTYPUT;
      DISPPARAMS putParams{&off, &named, 1, 1};
      EXCEPINFO exception{};
      put = proxy->Invoke(0x68030003, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &putParams, nullptr,
                          &exception, nullptr);
      refusal = exception.scode;
      SysFreeString(exception.bstrSource);
      SysFreeString(exception.bstrDescription);
      SysFreeString(exception.bstrHelpFile);
      DISPPARAMS none{nullptr, nullptr, 0, 0};
      get = proxy->Invoke(0x68030003, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &blocking, nullptr,
                          nullptr);
      proxy->Release();
    }
    CoUninitialize();
    done = true;
  });
  EXPECT_TRUE(testing::WaitUntil([&] { return done.load(); }));
  client.join();
  EXPECT_EQ(put, DISP_E_EXCEPTION);
  EXPECT_EQ(refusal, E_ACCESSDENIED);
  EXPECT_EQ(get, S_OK);
  EXPECT_EQ(blocking.vt, VT_BOOL);
  EXPECT_EQ(blocking.boolVal, VARIANT_TRUE);
  EXPECT_TRUE(host.values.gBlockingArmed);
}

}  // namespace
}  // namespace dav
