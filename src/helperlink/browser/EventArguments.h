#pragma once
// Reading the arguments of a browser event as the control passes them in DISPPARAMS: values
// directly or by reference (VT_BYREF), and Variants by reference to Variants that may themselves
// hold a reference (the event interface's "VARIANT*" parameters).
#include <windows.h>
#include <oaidl.h>

#include <cstdint>
#include <string>

namespace dav {

// An argument of the wrong kind; Result() is the HRESULT for IDispatch::Invoke.
class EventArgumentError {
 public:
  explicit EventArgumentError(HRESULT result) : result_(result) {}
  HRESULT Result() const { return result_; }

 private:
  HRESULT result_;
};

// Follows VT_BYREF | VT_VARIANT references down to the Variant that holds the value.
const VARIANT& ReferencedVariant(const VARIANT& argument);

// Stores `value` through a by-reference Boolean argument: VT_BYREF | VT_BOOL, or references to
// Variants that end in such a reference or in a Boolean Variant. False when the argument is none
// of these (nothing is then changed).
bool SetReferencedBool(const VARIANT& argument, VARIANT_BOOL value);

// The argument as text; nothing (empty, null, a null string) gives empty text.
std::wstring ArgumentText(const VARIANT& argument);
// The argument as a 32-bit integer; nothing gives 0.
std::int32_t ArgumentLong(const VARIANT& argument);
// The argument as a truth value: any value other than 0 (False) is true.
bool ArgumentBool(const VARIANT& argument);
// Post data: a byte array read as ANSI text; nothing gives empty text; any other value as text.
std::wstring ArgumentPostData(const VARIANT& argument);

}  // namespace dav
