#include "helperlink/com/EventMessenger.h"

#include <oleauto.h>

#include <new>
#include <vector>

#include "helperlink/com/ComMethodTrap.h"
#include "helperlink/com/HelperMessages.h"
#include "settings/AppInfo.h"

namespace dav {

namespace {

// Asked only inside this process: is this object one of our messengers? (mCol's put takes the
// members of another messenger of the program, nothing else.)
// {4F084542-DB92-4D1E-A085-55D706F3F3CF}
constexpr IID kIID_OwnMessenger = {0x4f084542, 0xdb92, 0x4d1e, {0xa0, 0x85, 0x55, 0xd7, 0x06, 0xf3, 0xf3, 0xcf}};

constexpr wchar_t kInvalidCallDescription[] = L"Invalid procedure call or argument";

// An enumerator over a snapshot of the members, as VT_DISPATCH variants.
class MemberEnumerator final : public ComObject<IEnumVARIANT> {
 public:
  MemberEnumerator(std::vector<colEventMessenger::Member> members, ULONG position)
      : members_(std::move(members)), position_(position) {}

  STDMETHODIMP Next(ULONG wanted, VARIANT* items, ULONG* fetched) override {
    ULONG given = 0;
    while (given < wanted && position_ < members_.size()) {
      VariantInit(&items[given]);
      items[given].vt = VT_DISPATCH;
      members_[position_]->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&items[given].pdispVal));
      ++given;
      ++position_;
    }
    if (fetched) *fetched = given;
    return given == wanted ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    position_ += count;
    if (position_ > members_.size()) {
      position_ = static_cast<ULONG>(members_.size());
      return S_FALSE;
    }
    return S_OK;
  }
  STDMETHODIMP Reset() override {
    position_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumVARIANT** copy) override {
    *copy = new (std::nothrow) MemberEnumerator(members_, position_);
    return *copy ? S_OK : E_OUTOFMEMORY;
  }

 private:
  void* InterfaceFor(REFIID iid) override {
    return iid == IID_IUnknown || iid == IID_IEnumVARIANT ? static_cast<IEnumVARIANT*>(this) : nullptr;
  }

  std::vector<colEventMessenger::Member> members_;
  ULONG position_;
};

}  // namespace

Microsoft::WRL::ComPtr<colEventMessenger> colEventMessenger::Create(Prompts& prompts, ErrorReporter* errors) {
  Microsoft::WRL::ComPtr<colEventMessenger> created;
  created.Attach(new colEventMessenger(prompts, errors));
  return created;
}

HRESULT colEventMessenger::Register(_cPopUpIface* anObj, std::wstring& key) {
  if (!anObj) return E_POINTER;
  key = keys_.NextKey();
  // A key handed out again belongs to the new object: the dropped one it named is long gone.
  dropped_.erase(key);
  if (!mCol_.Add(key, Member(anObj))) {
    key.clear();
    return kKeyInUse;
  }
  return S_OK;
}

bool colEventMessenger::Unregister(std::wstring_view sID) {
  if (mCol_.RemoveKey(sID)) return true;
  const auto dropped = dropped_.find(std::wstring(sID));
  if (dropped != dropped_.end()) {
    dropped_.erase(dropped);
    return true;
  }
  prompts_.Tell(UnregisterErrorText(5, kInvalidCallDescription), app::kTitle);
  return true;
}

HRESULT colEventMessenger::SendToAll(std::wstring_view sEvent) {
  BSTR text = SysAllocStringLen(sEvent.data(), static_cast<UINT>(sEvent.size()));
  HRESULT failure = S_OK;
  std::vector<Member> gone;
  const bool complete = mCol_.ForEachFromLast([&](const Member& member) {
    // By name through the member's dispatch interface, the text passed by reference.
    LPOLESTR name = const_cast<LPOLESTR>(L"SendMessage");
    DISPID id = DISPID_UNKNOWN;
    failure = member->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(failure)) return false;
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_BYREF | VT_BSTR;
    argument.pbstrVal = &text;
    DISPPARAMS params{&argument, nullptr, 1, 0};
    VARIANT answer;
    VariantInit(&answer);
    failure = member->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &answer,
                             nullptr, nullptr);
    VariantClear(&answer);
    Microsoft::WRL::ComPtr<IHelperReach> reach;
    if (SUCCEEDED(member->QueryInterface(kIID_HelperReach, reinterpret_cast<void**>(reach.GetAddressOf()))) &&
        reach->HelperGone()) {
      gone.push_back(member);
    }
    return SUCCEEDED(failure);
  });
  SysFreeString(text);
  // Dropped after the loop, so that the positions it visits do not move under it.
  for (const Member& lost : gone) {
    for (const auto& entry : mCol_.Entries()) {
      if (entry.member.Get() == lost.Get()) {
        std::wstring key = entry.key;
        mCol_.RemoveKey(key);
        dropped_.insert(std::move(key));
        break;
      }
    }
  }
  if (complete) return S_OK;
  return FAILED(failure) ? failure : kInvalidCallOrArgument;
}

HRESULT colEventMessenger::Lookup(const VARIANT* vntIndexKey, std::size_t& position) const {
  if (!vntIndexKey) return kInvalidCallOrArgument;
  VARIANT value;
  VariantInit(&value);
  HRESULT hr = VariantCopyInd(&value, const_cast<VARIANT*>(vntIndexKey));
  if (FAILED(hr)) return hr;
  if (value.vt == VT_BSTR) {
    const std::wstring key(value.bstrVal ? value.bstrVal : L"", SysStringLen(value.bstrVal));
    VariantClear(&value);
    const auto& entries = mCol_.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].key == key) {
        position = i + 1;
        return S_OK;
      }
    }
    return kInvalidCallOrArgument;
  }
  hr = VariantChangeType(&value, &value, 0, VT_I4);
  if (FAILED(hr)) {
    VariantClear(&value);
    return kInvalidCallOrArgument;
  }
  if (value.lVal < 1 || static_cast<std::size_t>(value.lVal) > mCol_.Count()) return kSubscriptOutOfRange;
  position = static_cast<std::size_t>(value.lVal);
  return S_OK;
}

void* colEventMessenger::InterfaceFor(REFIID iid) {
  if (iid == kIID_OwnMessenger) return static_cast<_colEventMessenger*>(this);
  return DualInterfaceFor(iid);
}

// _colEventMessenger

STDMETHODIMP colEventMessenger::get_mCol(IDispatch** result) {
  // The collection is this object's own keyed list; it is published through the messenger itself,
  // which offers the same Item, Count, Remove and enumeration.
  if (!result) return E_POINTER;
  return QueryInterface(IID_IDispatch, reinterpret_cast<void**>(result));
}

STDMETHODIMP colEventMessenger::putref_mCol(IDispatch* collection) {
  return TrapComMethod(errors_, L"Error in colEventMessenger.mCol", [&]() -> HRESULT {
    if (!collection) return kInvalidCallOrArgument;
    Microsoft::WRL::ComPtr<IUnknown> own;
    if (FAILED(collection->QueryInterface(kIID_OwnMessenger, reinterpret_cast<void**>(own.GetAddressOf())))) {
      return kInvalidCallOrArgument;
    }
    auto* other = static_cast<colEventMessenger*>(static_cast<_colEventMessenger*>(own.Get()));
    auto entries = other->mCol_.Entries();
    mCol_.ReplaceWith(std::move(entries));
    return S_OK;
  });
}

STDMETHODIMP colEventMessenger::RegisterObj(_cPopUpIface** anObj, BSTR* result) {
  return TrapComMethod(errors_, L"Error in colEventMessenger.RegisterObj", [&]() -> HRESULT {
    if (!anObj || !result) return E_POINTER;
    std::wstring key;
    const HRESULT hr = Register(*anObj, key);
    if (FAILED(hr)) return hr;
    *result = SysAllocString(key.c_str());
    return S_OK;
  });
}

STDMETHODIMP colEventMessenger::UnRegisterObj(VARIANT* sID, VARIANT_BOOL* result) {
  return TrapComMethod(errors_, L"Error in colEventMessenger.UnRegisterObj", [&]() -> HRESULT {
    if (!result) return E_POINTER;
    std::wstring key;
    if (sID) {
      VARIANT text;
      VariantInit(&text);
      if (SUCCEEDED(VariantChangeType(&text, sID, VARIANT_NOUSEROVERRIDE, VT_BSTR)) && text.bstrVal) {
        key.assign(text.bstrVal, SysStringLen(text.bstrVal));
      }
      VariantClear(&text);
    }
    Unregister(key);
    *result = VARIANT_TRUE;
    return S_OK;
  });
}

STDMETHODIMP colEventMessenger::SendMessageToAll(BSTR* sEvent, VARIANT_BOOL* result) {
  return TrapComMethod(errors_, L"Error in colEventMessenger.SendMessageToAll", [&]() -> HRESULT {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    const std::wstring text = (sEvent && *sEvent) ? std::wstring(*sEvent, SysStringLen(*sEvent)) : L"";
    return SendToAll(text);
  });
}

STDMETHODIMP colEventMessenger::get_Item(VARIANT* vntIndexKey, _cPopUpIface** result) {
  return TrapComMethod(errors_, L"Error in colEventMessenger.Item", [&]() -> HRESULT {
    if (!result) return E_POINTER;
    *result = nullptr;
    std::size_t position = 0;
    const HRESULT hr = Lookup(vntIndexKey, position);
    if (FAILED(hr)) return hr;
    *result = mCol_.At(position)->Get();
    (*result)->AddRef();
    return S_OK;
  });
}

STDMETHODIMP colEventMessenger::get_Count(LONG* result) {
  if (!result) return E_POINTER;
  *result = static_cast<LONG>(mCol_.Count());
  return S_OK;
}

STDMETHODIMP colEventMessenger::Remove(VARIANT* vntIndexKey) {
  return TrapComMethod(errors_, L"Error in colEventMessenger.Remove", [&]() -> HRESULT {
    std::size_t position = 0;
    const HRESULT hr = Lookup(vntIndexKey, position);
    if (FAILED(hr)) return hr;
    mCol_.RemoveAt(position);
    return S_OK;
  });
}

STDMETHODIMP colEventMessenger::get_NewEnum(IUnknown** result) {
  return TrapComMethod(errors_, L"Error in colEventMessenger.NewEnum", [&]() -> HRESULT {
    if (!result) return E_POINTER;
    std::vector<Member> members;
    for (const auto& entry : mCol_.Entries()) members.push_back(entry.member);
    *result = new (std::nothrow) MemberEnumerator(std::move(members), 0);
    return *result ? S_OK : E_OUTOFMEMORY;
  });
}

}  // namespace dav
