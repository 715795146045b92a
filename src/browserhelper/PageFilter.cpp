#include "browserhelper/PageFilter.h"

#include <oleauto.h>

#include <algorithm>
#include <vector>

#include "browserhelper/AddressParts.h"

namespace dav::hook {

namespace {

// The member of an automation object by name: a property read, a property write or a method call.
HRESULT Call(IDispatch* object, const wchar_t* name, WORD kind, std::vector<VARIANT> arguments, VARIANT* result) {
  if (!object) return E_POINTER;
  DISPID member = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member);
  if (FAILED(hr)) return hr;
  DISPPARAMS params{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
  DISPID named = DISPID_PROPERTYPUT;
  if (kind == DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
  }
  return object->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, result, nullptr, nullptr);
}

// A property that is itself an object (a collection, the style); null when it is none.
IDispatch* ObjectProperty(IDispatch* object, const wchar_t* name) {
  VARIANT value;
  VariantInit(&value);
  if (FAILED(Call(object, name, DISPATCH_PROPERTYGET, {}, &value))) return nullptr;
  IDispatch* result = nullptr;
  if (value.vt == VT_DISPATCH && value.pdispVal) {
    result = value.pdispVal;
    result->AddRef();
  }
  VariantClear(&value);
  return result;
}

// An address: its first kJudgedAddressPart characters are all the filter reads (AddressParts.h),
// however long the page made it.
constexpr std::size_t kJudgedAddressPart = kLongestJudgedAddress + 1;

std::wstring TextProperty(IDispatch* object, const wchar_t* name, std::size_t longest) {
  VARIANT value;
  VariantInit(&value);
  std::wstring text;
  if (SUCCEEDED(Call(object, name, DISPATCH_PROPERTYGET, {}, &value)) &&
      SUCCEEDED(VariantChangeType(&value, &value, 0, VT_BSTR)) && value.bstrVal) {
    text.assign(value.bstrVal, std::min<std::size_t>(SysStringLen(value.bstrVal), longest));
  }
  VariantClear(&value);
  return text;
}

// A size in pixels; -1 when the item does not give one ("100%", nothing).
std::int32_t SizeProperty(IDispatch* object, const wchar_t* name) {
  VARIANT value;
  VariantInit(&value);
  std::int32_t size = -1;
  if (SUCCEEDED(Call(object, name, DISPATCH_PROPERTYGET, {}, &value)) && value.vt != VT_EMPTY &&
      value.vt != VT_NULL && SUCCEEDED(VariantChangeType(&value, &value, 0, VT_I4))) {
    size = value.lVal;
  }
  VariantClear(&value);
  return size;
}

void PutProperty(IDispatch* object, const wchar_t* name, VARIANT value) {
  Call(object, name, DISPATCH_PROPERTYPUT, {value}, nullptr);
}

void PutText(IDispatch* object, const wchar_t* name, const wchar_t* text) {
  VARIANT value;
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocString(text);
  PutProperty(object, name, value);
  SysFreeString(value.bstrVal);
}

void PutNumber(IDispatch* object, const wchar_t* name, std::int32_t number) {
  VARIANT value;
  value.vt = VT_I4;
  value.lVal = number;
  PutProperty(object, name, value);
}

// The elements of a collection, by position (item(i), 0-based, up to its length).
std::vector<IDispatch*> Elements(IDispatch* collection) {
  std::vector<IDispatch*> elements;
  if (!collection) return elements;
  const std::int32_t length = SizeProperty(collection, L"length");
  // A page may hold thousands of images; an absurd length is not believed.
  for (std::int32_t i = 0; i < length && i < 100000; ++i) {
    VARIANT index;
    index.vt = VT_I4;
    index.lVal = i;
    VARIANT value;
    VariantInit(&value);
    if (SUCCEEDED(Call(collection, L"item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {index}, &value)) &&
        value.vt == VT_DISPATCH && value.pdispVal) {
      value.pdispVal->AddRef();
      elements.push_back(value.pdispVal);
    }
    VariantClear(&value);
  }
  return elements;
}

std::vector<IDispatch*> ElementsByTag(IDispatch* document, const wchar_t* tag) {
  VARIANT name;
  name.vt = VT_BSTR;
  name.bstrVal = SysAllocString(tag);
  VARIANT value;
  VariantInit(&value);
  std::vector<IDispatch*> elements;
  if (SUCCEEDED(Call(document, L"getElementsByTagName", DISPATCH_METHOD, {name}, &value)) && value.vt == VT_DISPATCH) {
    elements = Elements(value.pdispVal);
  }
  VariantClear(&value);
  SysFreeString(name.bstrVal);
  return elements;
}

void Hide(IDispatch* element) {
  if (IDispatch* style = ObjectProperty(element, L"style")) {
    PutText(style, L"display", L"none");
    style->Release();
  }
}

void Apply(IDispatch* element, const PageItem& item, const AdFilterSettings& settings, const AdPatternList& patterns,
           PageFilterCount& count) {
  ++count.looked;
  switch (Judge(item, settings, patterns)) {
    case ItemAction::Keep:
      break;
    case ItemAction::Remove:
      Hide(element);
      ++count.removed;
      break;
    case ItemAction::ShowWebBug:
      PutText(element, L"src", WebBugImageAddress());
      PutNumber(element, L"width", kWebBugImageSize);
      PutNumber(element, L"height", kWebBugImageSize);
      ++count.replaced;
      break;
  }
}

void ReleaseAll(std::vector<IDispatch*>& elements) {
  for (IDispatch* element : elements) element->Release();
  elements.clear();
}

}  // namespace

const wchar_t* WebBugImageAddress() {
  // The bug of the settings dialog's picture (src/ui/settings/WebBug.ico) as a 16 x 16 GIF:
  // convert WebBug.ico[0] -resize 16x16 gif:- | base64 -w0
  return L"data:image/gif;base64,R0lGODlhEAAQAPUAACgrNCktNSotNig/NShSNiF9MSF+MiJ+MiV/NTc7Qzw/SDpERjpLRzhPRjxASDVcRCKCMyOCNCiBNymBOSaMOiiMOyiMPCuNPieSOyWWOieWOyiTPDmJRzSQRjWcSEOkVUWkVkakWEqnW1muaWu3enu+iKnUsqrVs87m1AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAACH5BAEAACkALAAAAAAQABAAAAZqwJRwSCwaHUSkkZgIBBLLYgAACESJAwJhcB1aIhHLVfHAZAqFzOahKCIrIdJkQgqJlUOGpYTicFAlFAxFbRseIhEIIh4bKW1EDRcjI2iTFw1GCx0mJ3MnJx0LUSAfaCAgXSlnaalCYK2pQQA7";
}

PageFilterCount FilterDocument(IDispatch* document, const std::wstring& wholePage, const AdFilterSettings& settings,
                               const AdPatternList& patterns) {
  PageFilterCount count;
  if (!document) return count;
  const bool anyKind = settings.adTypes != 3 || settings.showWebBugs;
  if (!anyKind) return count;
  const std::wstring page = wholePage.substr(0, kJudgedAddressPart);  // copied into every item

  IDispatch* images = ObjectProperty(document, L"images");
  std::vector<IDispatch*> elements = Elements(images);
  if (images) images->Release();
  for (IDispatch* image : elements) {
    const PageItem item{TextProperty(image, L"src", kJudgedAddressPart), SizeProperty(image, L"width"),
                        SizeProperty(image, L"height"), page, ItemKind::Image};
    Apply(image, item, settings, patterns, count);
  }
  ReleaseAll(elements);

  IDispatch* embeds = ObjectProperty(document, L"embeds");
  elements = Elements(embeds);
  if (embeds) embeds->Release();
  for (IDispatch* embed : elements) {
    const PageItem item{TextProperty(embed, L"src", kJudgedAddressPart), SizeProperty(embed, L"width"),
                        SizeProperty(embed, L"height"), page, ItemKind::Plugin};
    Apply(embed, item, settings, patterns, count);
  }
  ReleaseAll(elements);

  elements = ElementsByTag(document, L"object");
  for (IDispatch* object : elements) {
    const PageItem item{TextProperty(object, L"data", kJudgedAddressPart), SizeProperty(object, L"width"),
                        SizeProperty(object, L"height"), page, ItemKind::Plugin};
    Apply(object, item, settings, patterns, count);
  }
  ReleaseAll(elements);
  return count;
}

}  // namespace dav::hook
