#include "helperlink/browser/EventArguments.h"

#include <oleauto.h>

#include <string_view>

#include "platform/win32/AnsiText.h"

namespace dav {

namespace {

// References between Variants are followed this far; a longer chain is not an argument.
constexpr int kMaxReferenceDepth = 8;

class OwnedVariant {
 public:
  OwnedVariant() { VariantInit(&value_); }
  ~OwnedVariant() { VariantClear(&value_); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;
  VARIANT* get() { return &value_; }

 private:
  VARIANT value_;
};

bool IsNothing(const VARIANT& value) {
  return value.vt == VT_EMPTY || value.vt == VT_NULL || value.vt == VT_ERROR ||
         (value.vt == VT_BSTR && value.bstrVal == nullptr) ||
         (value.vt == (VT_BYREF | VT_BSTR) && (value.pbstrVal == nullptr || *value.pbstrVal == nullptr));
}

// The value converted to `type`, references followed.
void Converted(const VARIANT& argument, VARTYPE type, VARIANT* out) {
  const HRESULT hr = VariantChangeType(out, const_cast<VARIANT*>(&argument), 0, type);
  if (FAILED(hr)) throw EventArgumentError(DISP_E_TYPEMISMATCH);
}

SAFEARRAY* ByteArrayOf(const VARIANT& value) {
  if (value.vt == (VT_ARRAY | VT_UI1)) return value.parray;
  if (value.vt == (VT_BYREF | VT_ARRAY | VT_UI1)) return value.pparray ? *value.pparray : nullptr;
  return nullptr;
}

std::wstring ByteArrayText(SAFEARRAY* array) {
  if (SafeArrayGetDim(array) != 1 || SafeArrayGetElemsize(array) != 1) {
    throw EventArgumentError(DISP_E_TYPEMISMATCH);
  }
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  if (upper < lower) return {};
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data))) throw EventArgumentError(DISP_E_TYPEMISMATCH);
  const std::string bytes(static_cast<const char*>(data), static_cast<std::size_t>(upper - lower) + 1);
  SafeArrayUnaccessData(array);
  return AnsiToWide(bytes);
}

}  // namespace

bool SetReferencedBool(const VARIANT& argument, VARIANT_BOOL value) {
  const VARIANT* at = &argument;
  bool referenced = false;
  for (int depth = 0; at->vt == (VT_BYREF | VT_VARIANT); ++depth) {
    if (at->pvarVal == nullptr || depth == kMaxReferenceDepth) return false;
    at = at->pvarVal;
    referenced = true;
  }
  if (at->vt == (VT_BYREF | VT_BOOL) && at->pboolVal != nullptr) {
    *at->pboolVal = value;
    return true;
  }
  // A Boolean Variant is the caller's own storage only when reached through a reference.
  if (referenced && at->vt == VT_BOOL) {
    const_cast<VARIANT*>(at)->boolVal = value;
    return true;
  }
  return false;
}

const VARIANT& ReferencedVariant(const VARIANT& argument) {
  const VARIANT* value = &argument;
  for (int depth = 0; value->vt == (VT_BYREF | VT_VARIANT); ++depth) {
    if (depth == kMaxReferenceDepth || value->pvarVal == nullptr) {
      throw EventArgumentError(DISP_E_TYPEMISMATCH);
    }
    value = value->pvarVal;
  }
  return *value;
}

std::wstring ArgumentText(const VARIANT& argument) {
  const VARIANT& value = ReferencedVariant(argument);
  if (IsNothing(value)) return {};
  OwnedVariant text;
  Converted(value, VT_BSTR, text.get());
  const BSTR bstr = text.get()->bstrVal;
  return bstr ? std::wstring(bstr, SysStringLen(bstr)) : std::wstring();
}

std::int32_t ArgumentLong(const VARIANT& argument) {
  const VARIANT& value = ReferencedVariant(argument);
  if (IsNothing(value)) return 0;
  OwnedVariant number;
  Converted(value, VT_I4, number.get());
  return number.get()->lVal;
}

bool ArgumentBool(const VARIANT& argument) {
  const VARIANT& value = ReferencedVariant(argument);
  if (IsNothing(value)) return false;
  OwnedVariant truth;
  Converted(value, VT_BOOL, truth.get());
  return truth.get()->boolVal != VARIANT_FALSE;
}

std::wstring ArgumentPostData(const VARIANT& argument) {
  const VARIANT& value = ReferencedVariant(argument);
  if (IsNothing(value)) return {};
  if ((value.vt & ~VT_BYREF) == (VT_ARRAY | VT_UI1)) {
    SAFEARRAY* array = ByteArrayOf(value);
    return array ? ByteArrayText(array) : std::wstring();
  }
  if ((value.vt & VT_ARRAY) != 0) throw EventArgumentError(DISP_E_TYPEMISMATCH);
  return ArgumentText(value);
}

}  // namespace dav
