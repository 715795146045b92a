// The shapes in which a browser passes an event argument: by value, by reference to a value, by
// reference to a Variant (one or two levels deep), and nothing at all.
#include "helperlink/browser/EventArguments.h"

#include <oleauto.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace dav {
namespace {

// Builds a zero-based VT_UI1 vector holding the bytes, skipping the copy when there are none; the
// caller owns the array and frees it.
SAFEARRAY* ByteArray(const std::string& bytes) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  void* data = nullptr;
  SafeArrayAccessData(array, &data);
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  SafeArrayUnaccessData(array);
  return array;
}

// VariantInit sets vt to VT_EMPTY, the "nothing" shape these tests pass.
VARIANT Empty() {
  VARIANT value;
  VariantInit(&value);
  return value;
}

// One level of VARIANT* reference; the target stays owned by the caller.
VARIANT ReferenceTo(VARIANT* target) {
  VARIANT value = Empty();
  value.vt = VT_BYREF | VT_VARIANT;
  value.pvarVal = target;
  return value;
}

TEST(EventArgumentsTest, TextComesByValueByReferenceOrThroughVariants) {
  // One BSTR serves all four shapes and is freed once at the end, since the reference shapes only
  // point at it.
  BSTR text = SysAllocString(L"http://a.sample/");
  VARIANT direct = Empty();
  direct.vt = VT_BSTR;
  direct.bstrVal = text;
  VARIANT byReference = Empty();
  byReference.vt = VT_BYREF | VT_BSTR;
  byReference.pbstrVal = &text;
  VARIANT once = ReferenceTo(&direct);
  VARIANT twice = ReferenceTo(&once);
  // The same text by value, by BSTR reference, through one Variant reference and through two.
  for (const VARIANT* argument : {&direct, &byReference, &once, &twice}) {
    EXPECT_EQ(ArgumentText(*argument), L"http://a.sample/");
  }
  SysFreeString(text);
}

TEST(EventArgumentsTest, NothingReadsAsEmptyTextZeroAndFalse) {
  VARIANT nothing = Empty();
  VARIANT nullText = Empty();
  nullText.vt = VT_BSTR;
  nullText.bstrVal = nullptr;
  VARIANT toNothing = ReferenceTo(&nothing);
  VARIANT toNullText = ReferenceTo(&nullText);
  for (const VARIANT* argument : {&nothing, &nullText, &toNothing, &toNullText}) {
    EXPECT_EQ(ArgumentText(*argument), L"");
    EXPECT_EQ(ArgumentPostData(*argument), L"");
  }
  // A reference to an empty Variant reads as 0, and an empty Variant reads as false.
  EXPECT_EQ(ArgumentLong(toNothing), 0);
  EXPECT_FALSE(ArgumentBool(nothing));
}

TEST(EventArgumentsTest, NumbersAndTruthValuesOfAnyIntegerKind) {
  VARIANT shortNumber = Empty();
  shortNumber.vt = VT_I2;
  shortNumber.iVal = -12;
  LONG stored = 640;
  VARIANT longByReference = Empty();
  longByReference.vt = VT_BYREF | VT_I4;
  longByReference.plVal = &stored;
  VARIANT truth = Empty();
  truth.vt = VT_BOOL;
  truth.boolVal = VARIANT_TRUE;
  EXPECT_EQ(ArgumentLong(shortNumber), -12);
  EXPECT_EQ(ArgumentLong(longByReference), 640);
  EXPECT_TRUE(ArgumentBool(truth));
  // Any nonzero integer counts as true, here the short -12.
  EXPECT_TRUE(ArgumentBool(shortNumber));
}

TEST(EventArgumentsTest, PostDataIsAByteArrayAtAnyReferenceDepthReadAsAnsiText) {
  VARIANT array = Empty();
  array.vt = VT_ARRAY | VT_UI1;
  array.parray = ByteArray("q=caf\xE9");
  // Equal bytes go into a second array, which held keeps and arrayByReference only points at.
  SAFEARRAY* held = ByteArray("q=caf\xE9");
  VARIANT arrayByReference = Empty();
  arrayByReference.vt = VT_BYREF | VT_ARRAY | VT_UI1;
  arrayByReference.pparray = &held;
  VARIANT once = ReferenceTo(&array);
  VARIANT twice = ReferenceTo(&once);
  for (const VARIANT* argument : {&array, &arrayByReference, &once, &twice}) {
    EXPECT_EQ(ArgumentPostData(*argument), L"q=caf\u00E9");
  }
  // held is destroyed directly because the by-reference Variant does not own it; VariantClear
  // frees the array that array owns.
  SafeArrayDestroy(held);
  VariantClear(&array);

  VARIANT none = Empty();
  none.vt = VT_ARRAY | VT_UI1;
  // A zero-length array reads as empty text.
  none.parray = ByteArray("");
  EXPECT_EQ(ArgumentPostData(none), L"");
  VariantClear(&none);
}

TEST(EventArgumentsTest, ValuesOfTheWrongKindAreRefusedAsTypeMismatch) {
  VARIANT numbers = Empty();
  numbers.vt = VT_ARRAY | VT_I4;
  numbers.parray = SafeArrayCreateVector(VT_I4, 0, 2);
  VARIANT words = Empty();
  words.vt = VT_BSTR;
  words.bstrVal = SysAllocString(L"not a number");
  VARIANT circular = Empty();
  // The result points at circular, and assigning it to circular makes the Variant refer to itself,
  // so following the references never reaches a value and the reader must refuse it.
  circular = ReferenceTo(&circular);  // a reference that never reaches a value

  // Passes only if the read throws EventArgumentError carrying DISP_E_TYPEMISMATCH; any other
  // exception escapes the test.
  auto expectMismatch = [](auto read) {
    try {
      read();
      ADD_FAILURE() << "accepted";
    } catch (const EventArgumentError& error) {
      EXPECT_EQ(error.Result(), DISP_E_TYPEMISMATCH);
    }
  };
  // An array of 32-bit integers is not post data, and the words "not a number" do not parse as a
  // long.
  expectMismatch([&] { ArgumentPostData(numbers); });
  expectMismatch([&] { ArgumentLong(words); });
  expectMismatch([&] { ArgumentText(circular); });
  // Frees the integer array and the BSTR that these two Variants own.
  VariantClear(&numbers);
  VariantClear(&words);
}

}  // namespace
}  // namespace dav
