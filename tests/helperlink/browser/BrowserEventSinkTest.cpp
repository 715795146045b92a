// The sink's Invoke with DISPPARAMS laid out as the WebBrowser control lays them out: arguments
// last to first, the "VARIANT*" parameters as VT_BYREF | VT_VARIANT (post data one reference
// deeper, to a byte array), Cancel as VT_BYREF | VT_BOOL, the feature events' values by value.
#include "helperlink/browser/BrowserEventSink.h"

#include <windows.h>
#include <exdisp.h>
#include <exdispid.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/history/PopupHistory.h"
#include "fakes/FakeShell.h"
#include "fakes/MemoryListFileStorage.h"
#include "fakes/MemorySettingsStore.h"
#include "fakes/RecordingErrorReporter.h"
#include "fakes/RecordingInternetExplorer.h"
#include "fakes/ScriptedPrompts.h"

namespace dav {
namespace {

using namespace dav::testing;

// One argument's storage: the Variant that goes into DISPPARAMS and what it refers to.
class Argument {
 public:
  // All three Variants start as VT_EMPTY, so the destructor can clear them whether or not a test
  // filled them.
  Argument() {
    VariantInit(&slot_);
    VariantInit(&referenced_);
    VariantInit(&inner_);
  }
  // referenced_ may hold only a reference to inner_, and clearing a reference does not follow it,
  // so inner_ is cleared on its own to free the byte array; slot_ is never cleared because it
  // holds only references or an unowned dispatch pointer.
  ~Argument() {
    VariantClear(&inner_);
    VariantClear(&referenced_);
  }
  // Copying is deleted because slot_ and referenced_ point at this object's own fields; a copy
  // would still point back into the original.
  Argument(const Argument&) = delete;
  Argument& operator=(const Argument&) = delete;

  // A "VARIANT*" parameter holding a value.
  void ReferToText(const wchar_t* text) {
    referenced_.vt = VT_BSTR;
    // A null text becomes a BSTR holding null, which the sink reads as empty text, as the
    // missing-headers test expects.
    referenced_.bstrVal = text ? SysAllocString(text) : nullptr;
    ReferToReferenced();
  }
  void ReferToLong(LONG value) {
    referenced_.vt = VT_I4;
    referenced_.lVal = value;
    ReferToReferenced();
  }
  // referenced_ stays VT_EMPTY, so the parameter is a reference to no value.
  void ReferToNothing() { ReferToReferenced(); }
  // Post data: a reference to a reference to a byte array, as Internet Explorer passes it.
  void ReferToBytes(const std::string& bytes) {
    // A zero-based vector whose length is the byte count; the bytes are copied as they are, with
    // no terminator.
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    std::memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
    inner_.vt = VT_ARRAY | VT_UI1;
    inner_.parray = array;
    // Two levels of reference: the slot refers to referenced_, which refers to inner_, which holds
    // the array.
    referenced_.vt = VT_BYREF | VT_VARIANT;
    referenced_.pvarVal = &inner_;
    ReferToReferenced();
  }
  void ReferToBool(VARIANT_BOOL* value) {
    // Cancel's usual form: a direct reference to the caller's VARIANT_BOOL, so a write by the sink
    // lands in the test's own variable.
    slot_.vt = VT_BYREF | VT_BOOL;
    slot_.pboolVal = value;
  }
  // Cancel the other ways a caller may pass a by-reference Boolean: a reference to a Variant that
  // holds the Boolean, or that refers to it in turn.
  void ReferToVariantHoldingBool(VARIANT_BOOL value) {
    // With no caller variable, the sink must write the Boolean into referenced_ itself; a test
    // reads it back through Referenced().
    referenced_.vt = VT_BOOL;
    referenced_.boolVal = value;
    ReferToReferenced();
  }
  void ReferToVariantReferringToBool(VARIANT_BOOL* value) {
    referenced_.vt = VT_BYREF | VT_BOOL;
    referenced_.pboolVal = value;
    ReferToReferenced();
  }
  const VARIANT& Referenced() const { return referenced_; }
  void ReferToDispatch(IDispatch** value) {
    slot_.vt = VT_BYREF | VT_DISPATCH;
    slot_.ppdispVal = value;
  }
  void Dispatch(IDispatch* value) {
    slot_.vt = VT_DISPATCH;
    slot_.pdispVal = value;  // not owned
  }
  void Bool(bool value) {
    slot_.vt = VT_BOOL;
    slot_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  }
  void Long(LONG value) {
    slot_.vt = VT_I4;
    slot_.lVal = value;
  }
  // A null IUnknown where text is expected, so the sink cannot read it as an address.
  void Unknown() {
    slot_.vt = VT_UNKNOWN;
    slot_.punkVal = nullptr;
  }

  const VARIANT& Slot() const { return slot_; }

 private:
  // Each value-holding Refer helper ends here, turning the slot into a VARIANT* that points at
  // referenced_.
  void ReferToReferenced() {
    slot_.vt = VT_BYREF | VT_VARIANT;
    slot_.pvarVal = &referenced_;
  }
  VARIANT slot_;
  VARIANT referenced_;
  VARIANT inner_;
};

// The event's arguments in the interface's order, laid out last to first.
template <std::size_t N>
DISPPARAMS Params(Argument (&arguments)[N], VARIANT (&layout)[N]) {
  // DISPPARAMS lists arguments last to first, so for N = 7 the interface's first argument, pDisp,
  // lands at layout[6] and Cancel at layout[0]. The Variants are copied shallowly: their pointers
  // still lead into the Argument objects, which must outlive the call.
  for (std::size_t i = 0; i < N; ++i) layout[N - 1 - i] = arguments[i].Slot();
  // No named arguments: the named-argument array is null and its count 0.
  return DISPPARAMS{layout, nullptr, static_cast<UINT>(N), 0};
}

class BrowserEventSinkTest : public ::testing::Test {
 protected:
  // COM is started once for the whole suite, in a single-threaded apartment, before any sink is
  // made.
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

  BrowserEventSinkTest() {
    // Sites containing "example" are protected, so a navigation to such a host is reopened in
    // Internet Explorer instead of being recorded.
    protectedSites.Append(L"example");
    store.Write(L"chkShowToolbars", L"0");
    ownBrowser = new BrowserEventSink(events, {});  // any dispatch object stands in for WB1
    // The callback adds a reference to ownBrowser each time it hands it out; NewWindow2 passes
    // that pointer to the caller, who must release it.
    sink = new BrowserEventSink(events, [this] {
      ownBrowser->AddRef();
      return static_cast<IDispatch*>(ownBrowser);
    });
  }
  ~BrowserEventSinkTest() override {
    sink->Release();
    ownBrowser->Release();
  }

  // Calls the sink as a dispatched method with no result Variant and no exception information;
  // argumentError, when given, receives the DISPPARAMS index of a refused argument.
  HRESULT Invoke(DISPID member, DISPPARAMS& params, UINT* argumentError = nullptr) {
    return sink->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                        nullptr, argumentError);
  }

  // BeforeNavigate2(pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel).
  HRESULT BeforeNavigate2(const wchar_t* url, LONG flags, const std::string& postData,
                          const wchar_t* headers, VARIANT_BOOL& cancel, UINT* argumentError = nullptr) {
    // Arguments 0 to 6 follow the interface order, and the target frame is always "_blank".
    Argument arguments[7];
    arguments[0].Dispatch(ownBrowser);
    arguments[1].ReferToText(url);
    arguments[2].ReferToLong(flags);
    arguments[3].ReferToText(L"_blank");
    // Empty post data goes in as a reference to nothing rather than as a zero-length array.
    if (postData.empty()) {
      arguments[4].ReferToNothing();
    } else {
      arguments[4].ReferToBytes(postData);
    }
    arguments[5].ReferToText(headers);
    arguments[6].ReferToBool(&cancel);
    VARIANT layout[7];
    DISPPARAMS params = Params(arguments, layout);
    return Invoke(DISPID_BEFORENAVIGATE2, params, argumentError);
  }

  // Each feature event takes one argument by value, so no reversing is needed.
  HRESULT FeatureEvent(DISPID member, Argument& argument) {
    VARIANT layout[1] = {argument.Slot()};
    DISPPARAMS params{layout, nullptr, 1, 0};
    return Invoke(member, params);
  }

  MemorySettingsStore store;
  AppSettings settings{store};
  MemoryListFileStorage files;
  RecordingErrorReporter errors;
  ProtectedSites protectedSites{files, errors, L"C:\\Data\\"};
  RecordingInternetExplorer internetExplorer;
  FakeShell shell;
  ScriptedPrompts prompts;
  // The opener drives the recording browser, so a test reads internetExplorer.calls to see what a
  // reopen did.
  PopupOpener opener{internetExplorer, shell, prompts};
  PopupHistory history{opener, [] {}};
  cBrowserPositioner positioner;
  // Members are built in declaration order, so the positioner, settings, protected sites, opener
  // and history all exist before the events that bundle them.
  InternalBrowserEvents events{{positioner, settings, protectedSites, opener, history}};
  BrowserEventSink* ownBrowser = nullptr;
  BrowserEventSink* sink = nullptr;
};

TEST_F(BrowserEventSinkTest, ANavigationIsCancelledAndRecordedWithItsArguments) {
  VARIANT_BOOL cancel = VARIANT_FALSE;
  // Flag 4 is stored as the text "4", and the post data bytes arrive through two levels of
  // reference.
  EXPECT_EQ(BeforeNavigate2(L"http://ads.sample.net/p", 4, "a=1&name=caf\xE9", L"X-Test: 1\r\n", cancel),
            S_OK);
  EXPECT_EQ(cancel, VARIANT_TRUE);
  ASSERT_EQ(history.Entries().size(), 1u);
  const PopupRecord& entry = history.Entry(0);
  EXPECT_EQ(entry.browser, L"IE");
  EXPECT_EQ(entry.url, L"http://ads.sample.net/p");
  EXPECT_EQ(entry.flags, L"4");
  EXPECT_EQ(entry.frameName, L"") << "the target frame is not kept";
  EXPECT_EQ(entry.postData, L"a=1&name=caf\u00E9");  // the bytes read in the ANSI code page
  EXPECT_EQ(entry.headers, L"X-Test: 1\r\n");
}

TEST_F(BrowserEventSinkTest, AProtectedNavigationOpensInternetExplorerWithThePostDataBytes) {
  VARIANT_BOOL cancel = VARIANT_FALSE;
  // The capitals in the host still match the protected "example", so the match ignores case. The
  // reopen's Navigate2 detail reads URL, flags 0, an empty frame, post data x=y and empty headers.
  EXPECT_EQ(BeforeNavigate2(L"http://www.EXAMPLE.org/", 0, "x=y", nullptr, cancel), S_OK);
  EXPECT_EQ(cancel, VARIANT_TRUE);
  EXPECT_TRUE(history.Entries().empty());
  ASSERT_GE(internetExplorer.calls.size(), 2u);
  EXPECT_EQ(internetExplorer.calls[0], L"Create");
  EXPECT_EQ(internetExplorer.calls[1], L"Navigate2=http://www.EXAMPLE.org/|0||x=y|");
}

TEST_F(BrowserEventSinkTest, MissingPostDataAndHeadersAreEmpty) {
  VARIANT_BOOL cancel = VARIANT_FALSE;
  EXPECT_EQ(BeforeNavigate2(L"http://ads.sample.net/", 0, "", nullptr, cancel), S_OK);
  ASSERT_EQ(history.Entries().size(), 1u);
  EXPECT_EQ(history.Entry(0).postData, L"");
  EXPECT_EQ(history.Entry(0).headers, L"");
}

TEST_F(BrowserEventSinkTest, TheBuiltInPagesAreCancelledWithoutAnEntry) {
  VARIANT_BOOL cancel = VARIANT_FALSE;
  EXPECT_EQ(BeforeNavigate2(L"about:blank", 0, "", nullptr, cancel), S_OK);
  EXPECT_EQ(cancel, VARIANT_TRUE);
  EXPECT_TRUE(history.Entries().empty());
}

TEST_F(BrowserEventSinkTest, AnUnreadableAddressIsRefusedButTheNavigationIsCancelledFirst) {
  Argument arguments[7];
  VARIANT_BOOL cancel = VARIANT_FALSE;
  arguments[0].Dispatch(ownBrowser);
  arguments[1].Unknown();
  arguments[2].ReferToLong(0);
  arguments[3].ReferToNothing();
  arguments[4].ReferToNothing();
  arguments[5].ReferToNothing();
  arguments[6].ReferToBool(&cancel);
  VARIANT layout[7];
  DISPPARAMS params = Params(arguments, layout);
  // Seeded with 99 so the test can see that the sink wrote the index.
  UINT argumentError = 99;
  EXPECT_EQ(Invoke(DISPID_BEFORENAVIGATE2, params, &argumentError), DISP_E_TYPEMISMATCH);
  // The URL is argument 1 of 7, so after the last-to-first layout its index is 7 - 1 - 1 = 5.
  EXPECT_EQ(argumentError, 5u) << "the URL's place in DISPPARAMS";
  EXPECT_EQ(cancel, VARIANT_TRUE);
  EXPECT_TRUE(history.Entries().empty());
}

TEST_F(BrowserEventSinkTest, AWrongArgumentCountIsRefusedButTheNavigationIsCancelledFirst) {
  Argument arguments[2];
  VARIANT_BOOL cancel = VARIANT_FALSE;
  arguments[0].ReferToText(L"http://ads.sample.net/");
  arguments[1].ReferToBool(&cancel);  // the last parameter, where Cancel always is
  VARIANT layout[2];
  DISPPARAMS params = Params(arguments, layout);
  // With only two arguments the sink still finds Cancel at layout[0] and sets it before refusing
  // the count.
  EXPECT_EQ(Invoke(DISPID_BEFORENAVIGATE2, params), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(cancel, VARIANT_TRUE);
  EXPECT_TRUE(history.Entries().empty());
}

// Cancel found by its position and set through whatever reference it comes in, before anything
// else is read: here the address cannot be read, so only the cancel may have happened.
TEST_F(BrowserEventSinkTest, CancelIsSetThroughAVariantReferenceBeforeAnythingCanFail) {
  enum class Form { VariantHoldingBool, VariantReferringToBool };
  for (const Form form : {Form::VariantHoldingBool, Form::VariantReferringToBool}) {
    Argument arguments[7];
    VARIANT_BOOL cancel = VARIANT_FALSE;
    arguments[0].Dispatch(ownBrowser);
    arguments[1].Unknown();
    arguments[2].ReferToLong(0);
    arguments[3].ReferToNothing();
    arguments[4].ReferToNothing();
    arguments[5].ReferToNothing();
    if (form == Form::VariantHoldingBool) {
      arguments[6].ReferToVariantHoldingBool(VARIANT_FALSE);
    } else {
      arguments[6].ReferToVariantReferringToBool(&cancel);
    }
    VARIANT layout[7];
    DISPPARAMS params = Params(arguments, layout);
    EXPECT_EQ(Invoke(DISPID_BEFORENAVIGATE2, params), DISP_E_TYPEMISMATCH);
    // The first form has no caller variable, so its Boolean is read from the referenced Variant.
    const VARIANT_BOOL seen =
        form == Form::VariantHoldingBool ? arguments[6].Referenced().boolVal : cancel;
    EXPECT_EQ(seen, VARIANT_TRUE) << static_cast<int>(form);
    // The address is unreadable in both forms, so no entry may appear, only the cancel.
    EXPECT_TRUE(history.Entries().empty());
  }
}

TEST_F(BrowserEventSinkTest, ANavigationWithCancelInAVariantIsRecordedAndStaysCancelled) {
  Argument arguments[7];
  VARIANT_BOOL cancel = VARIANT_FALSE;
  arguments[0].Dispatch(ownBrowser);
  arguments[1].ReferToText(L"http://ads.sample.net/q");
  arguments[2].ReferToLong(0);
  arguments[3].ReferToNothing();
  arguments[4].ReferToNothing();
  arguments[5].ReferToNothing();
  arguments[6].ReferToVariantReferringToBool(&cancel);
  VARIANT layout[7];
  DISPPARAMS params = Params(arguments, layout);
  // The entry is recorded in full, and Cancel stays true through the Variant reference.
  EXPECT_EQ(Invoke(DISPID_BEFORENAVIGATE2, params), S_OK);
  EXPECT_EQ(cancel, VARIANT_TRUE);
  ASSERT_EQ(history.Entries().size(), 1u);
  EXPECT_EQ(history.Entry(0).url, L"http://ads.sample.net/q");
}

TEST_F(BrowserEventSinkTest, NewWindow2HandsOutTheControlsOwnBrowserAndLeavesCancel) {
  Argument arguments[2];
  IDispatch* target = nullptr;
  VARIANT_BOOL cancel = VARIANT_FALSE;
  arguments[0].ReferToDispatch(&target);
  arguments[1].ReferToBool(&cancel);
  VARIANT layout[2];
  DISPPARAMS params = Params(arguments, layout);
  // NewWindow2 fills the by-reference dispatch with the pointer from the sink's callback, which
  // already carries an added reference.
  EXPECT_EQ(Invoke(DISPID_NEWWINDOW2, params), S_OK);
  EXPECT_EQ(target, static_cast<IDispatch*>(ownBrowser));
  EXPECT_EQ(cancel, VARIANT_FALSE);
  // Releases the reference the callback added.
  if (target) target->Release();
}

TEST_F(BrowserEventSinkTest, TheFeatureEventsReachThePositioner) {
  struct Case {
    DISPID member;
    bool isBool;
    LONG value;
  };
  const Case cases[] = {{DISPID_ONTOOLBAR, true, 0},        {DISPID_ONMENUBAR, true, 1},
                        {DISPID_ONSTATUSBAR, true, 1},      {DISPID_WINDOWSETLEFT, false, 30},
                        {DISPID_WINDOWSETTOP, false, 40},   {DISPID_WINDOWSETWIDTH, false, 300},
                        {DISPID_WINDOWSETHEIGHT, false, 200}, {DISPID_WINDOWSETRESIZABLE, true, 0}};
  // Starts true so that the toolbar event's false shows the write actually happened.
  positioner.HasToolbar = true;
  for (const Case& c : cases) {
    Argument argument;
    if (c.isBool) {
      argument.Bool(c.value != 0);
    } else {
      argument.Long(c.value);
    }
    // The resizable event is only checked for its S_OK answer; no positioner field is read for it.
    EXPECT_EQ(FeatureEvent(c.member, argument), S_OK) << c.member;
  }
  EXPECT_FALSE(positioner.HasToolbar);
  EXPECT_TRUE(positioner.HasMenuBar);
  EXPECT_TRUE(positioner.HasStatusBar);
  EXPECT_EQ(positioner.lLeft, 30);
  EXPECT_EQ(positioner.lTop, 40);
  EXPECT_EQ(positioner.lWidth, 300);
  EXPECT_EQ(positioner.lHeight, 200);
}

TEST_F(BrowserEventSinkTest, TheFeaturesOfAPopUpGoIntoItsEntry) {
  Argument width, height;
  width.Long(640);
  height.Long(480);
  FeatureEvent(DISPID_WINDOWSETWIDTH, width);
  FeatureEvent(DISPID_WINDOWSETHEIGHT, height);
  VARIANT_BOOL cancel = VARIANT_FALSE;
  BeforeNavigate2(L"http://ads.sample.net/", 0, "", nullptr, cancel);
  ASSERT_EQ(history.Entries().size(), 1u);
  EXPECT_EQ(history.Entry(0).width, L"640");
  EXPECT_EQ(history.Entry(0).height, L"480");
  // Features set before a navigation go into that pop-up's entry, and the positioner's width is
  // back to 0 once the entry is made.
  EXPECT_EQ(positioner.lWidth, 0);
}

TEST_F(BrowserEventSinkTest, OtherEventsAreAcceptedAndIgnored) {
  // An event the sink does not handle, with an empty DISPPARAMS, is still answered S_OK.
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(Invoke(DISPID_DOCUMENTCOMPLETE, none), S_OK);
  EXPECT_TRUE(history.Entries().empty());
}

TEST_F(BrowserEventSinkTest, TheSinkAnswersForTheEventInterface) {
  IDispatch* events2 = nullptr;
  // The sink answers the DWebBrowserEvents2 interface ID with its own IDispatch pointer and an
  // added reference, which the test releases.
  ASSERT_EQ(sink->QueryInterface(DIID_DWebBrowserEvents2, reinterpret_cast<void**>(&events2)), S_OK);
  EXPECT_EQ(events2, static_cast<IDispatch*>(sink));
  events2->Release();
}

}  // namespace
}  // namespace dav
