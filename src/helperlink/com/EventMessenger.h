#pragma once
// colEventMessenger: the registered interface objects of every connected helper, under their keys
// ("k1", "k2", ...), and the broadcast that hands an event text to each of them.
#include <windows.h>
#include <wrl/client.h>

#include <string>
#include <string_view>

#include "DavOdAveduze_h.h"
#include "helperlink/com/KeyedMembers.h"
#include "helperlink/com/RegistrationKeys.h"
#include "platform/Prompts.h"

namespace dav {

// VB-style collection errors that reach clients: the key is in use, no such key, no such position.
inline constexpr HRESULT kKeyInUse = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 457);
inline constexpr HRESULT kInvalidCallOrArgument = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 5);
inline constexpr HRESULT kSubscriptOutOfRange = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 9);

class colEventMessenger final : public _colEventMessenger {
 public:
  using Member = Microsoft::WRL::ComPtr<_cPopUpIface>;

  // A new, empty messenger (counter 0). Prompts shows the unregister error box.
  static Microsoft::WRL::ComPtr<colEventMessenger> Create(Prompts& prompts);

  // The program's own side of the members below.
  HRESULT Register(_cPopUpIface* anObj, std::wstring& key);
  bool Unregister(std::wstring_view sID);
  HRESULT SendToAll(std::wstring_view sEvent);
  const KeyedMembers<Member>& Members() const { return mCol_; }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  // IDispatch
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argumentError) override;
  // _colEventMessenger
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
  explicit colEventMessenger(Prompts& prompts) : prompts_(prompts) {}
  ~colEventMessenger() = default;
  // The member a position (a number) or a key (a text) names, or the collection's error.
  HRESULT Lookup(const VARIANT* vntIndexKey, std::size_t& position) const;

  ULONG references_ = 1;
  Prompts& prompts_;
  KeyedMembers<Member> mCol_;
  RegistrationKeys keys_;
};

}  // namespace dav
