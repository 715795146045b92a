#pragma once
// colEventMessenger: the registered interface objects of every connected helper, under their keys
// ("k1", "k2", ...), and the broadcast that hands an event text to each of them.
#include <windows.h>
#include <wrl/client.h>

#include <string>
#include <string_view>
#include <unordered_set>

#include "DavOdAveduze_h.h"
#include "helperlink/com/DualObject.h"
#include "helperlink/com/KeyedMembers.h"
#include "helperlink/com/RegistrationKeys.h"
#include "platform/Prompts.h"
#include "platform/errors/ErrorReporter.h"

namespace dav {

// VB-style collection errors that reach clients: the key is in use, no such key, no such position.
inline constexpr HRESULT kKeyInUse = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 457);
inline constexpr HRESULT kInvalidCallOrArgument = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 5);
inline constexpr HRESULT kSubscriptOutOfRange = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 9);

// Asked only inside this process: whether a registered object's helper can no longer be reached
// (every event sink it connected failed as gone or did not answer in time). A broadcast drops
// such objects once it has visited every member.
// {9B1F4C52-6E0A-4D7B-9C33-0F5A2E8B6D41}
inline constexpr IID kIID_HelperReach = {0x9b1f4c52, 0x6e0a, 0x4d7b, {0x9c, 0x33, 0x0f, 0x5a, 0x2e, 0x8b, 0x6d, 0x41}};
struct IHelperReach : IUnknown {
  virtual bool STDMETHODCALLTYPE HelperGone() = 0;
};

class colEventMessenger final : public DualObject<_colEventMessenger, IID__colEventMessenger> {
 public:
  using Member = Microsoft::WRL::ComPtr<_cPopUpIface>;

  // A new, empty messenger (counter 0). Prompts shows the unregister error box; the members' error
  // traps report to `errors` (null: nothing reported, the caller still gets a failure result).
  static Microsoft::WRL::ComPtr<colEventMessenger> Create(Prompts& prompts, ErrorReporter* errors = nullptr);

  // The program's own side of the members below.
  HRESULT Register(_cPopUpIface* anObj, std::wstring& key);
  // Removes the member under sID. A key that is not registered shows the unregister error box
  // (unregistering twice, an object whose registration failed), except the key of a member that a
  // broadcast dropped: its helper did not know, and its one late unregister answers quietly.
  bool Unregister(std::wstring_view sID);
  // Every member's SendMessage(sEvent), from the last to the first; members whose helper turned
  // out to be gone are dropped afterwards, without a message.
  HRESULT SendToAll(std::wstring_view sEvent);
  const KeyedMembers<Member>& Members() const { return mCol_; }

  // _colEventMessenger; each member traps its own errors
  STDMETHODIMP get_mCol(IDispatch** result) override;
  STDMETHODIMP putref_mCol(IDispatch* collection) override;
  STDMETHODIMP RegisterObj(_cPopUpIface** anObj, BSTR* result) override;
  STDMETHODIMP UnRegisterObj(VARIANT* sID, VARIANT_BOOL* result) override;
  STDMETHODIMP SendMessageToAll(BSTR* sEvent, VARIANT_BOOL* result) override;
  STDMETHODIMP get_Item(VARIANT* vntIndexKey, _cPopUpIface** result) override;
  STDMETHODIMP get_Count(LONG* result) override;
  STDMETHODIMP Remove(VARIANT* vntIndexKey) override;
  STDMETHODIMP get_NewEnum(IUnknown** result) override;

 private:
  colEventMessenger(Prompts& prompts, ErrorReporter* errors) : prompts_(prompts), errors_(errors) {}
  ~colEventMessenger() override = default;
  void* InterfaceFor(REFIID iid) override;
  // The member a position (a number) or a key (a text) names, or the collection's error.
  HRESULT Lookup(const VARIANT* vntIndexKey, std::size_t& position) const;

  Prompts& prompts_;
  ErrorReporter* errors_;
  KeyedMembers<Member> mCol_;
  RegistrationKeys keys_;
  // Keys of dropped members whose helpers have not unregistered yet. A key leaves when its helper
  // unregisters or when the counter hands it out again, so this holds at most one entry per key.
  std::unordered_set<std::wstring> dropped_;
};

}  // namespace dav
