#include "support/registry/RegistryData.h"

namespace dav {

namespace {

constexpr wchar_t kHexDigits[] = L"0123456789ABCDEF";

std::wstring HexPairs(std::span<const std::uint8_t> data) {
  std::wstring text;
  text.reserve(data.size() * 3);
  for (const auto byte : data) {
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0xF];
    text += L' ';
  }
  return text;
}

std::wstring CharacterPerByte(std::span<const std::uint8_t> data) {
  return std::wstring(data.begin(), data.end());
}

std::wstring WithoutClosingNul(std::wstring text) {
  if (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

// One text per NUL-ended piece; a piece after the last NUL counts when it is not empty.
Variant MultiTextArray(const std::wstring& data) {
  std::vector<Variant> texts;
  std::size_t start = 0;
  while (start < data.size()) {
    const auto nul = data.find(L'\0', start);
    if (nul == std::wstring::npos) {
      texts.push_back(Variant::FromText(data.substr(start)));
      break;
    }
    texts.push_back(Variant::FromText(data.substr(start, nul - start)));
    start = nul + 1;
  }
  return Variant::FromArray(std::move(texts));
}

void AppendUnit(std::vector<std::uint8_t>& data, std::uint16_t unit) {
  data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
  data.push_back(static_cast<std::uint8_t>(unit >> 8));
}

void AppendText(std::vector<std::uint8_t>& data, std::wstring_view text) {
  const auto units = Utf16DataFromText(text);
  data.insert(data.end(), units.begin(), units.end());
  AppendUnit(data, 0);
}

bool IsSkippedAdditionalText(const Variant& value) {
  if (value.GetKind() == Variant::Kind::Null) return true;
  const auto text = TextOf(value);
  return text && (text->empty() || *text == std::wstring_view(L"\0", 1));
}

std::optional<std::vector<std::uint8_t>> MultiTextData(const Variant& value,
                                                       const Variant& additionalTexts) {
  const auto first = TextOf(value);
  if (!first) return std::nullopt;
  std::vector<std::uint8_t> data;
  AppendText(data, *first);
  const std::vector<Variant> single{additionalTexts};
  const auto& additional = additionalTexts.IsArray() ? additionalTexts.Elements() : single;
  for (const auto& item : additional) {
    if (IsSkippedAdditionalText(item)) continue;
    const auto text = TextOf(item);
    if (!text) return std::nullopt;
    AppendText(data, *text);
  }
  AppendUnit(data, 0);
  return data;
}

}  // namespace

Variant ValueFromRegistryData(std::uint32_t type, std::span<const std::uint8_t> data,
                              bool returnBinStr) {
  switch (type) {
    case regtype::kNone: return Variant::FromText(L"Not defined value_type=REG_NONE");
    case regtype::kSz:
    case regtype::kExpandSz: return Variant::FromText(WithoutClosingNul(TextFromUtf16Data(data)));
    case regtype::kBinary:
    case regtype::kDword:
      return Variant::FromText(returnBinStr ? CharacterPerByte(data) : HexPairs(data));
    case regtype::kDwordBigEndian: return Variant::FromText(CharacterPerByte(data));
    case regtype::kLink: return Variant::FromText(L"Not defined value_type=REG_LINK");
    case regtype::kMultiSz: return MultiTextArray(TextFromUtf16Data(data));
    case regtype::kResourceList:
      return Variant::FromText(L"Not defined value_type=REG_RESOURCE_LIST");
    case regtype::kFullResourceDescriptor:
      return Variant::FromText(L"Not defined value_type=REG_FULL_RESOURCE_DESCRIPTOR");
    case regtype::kResourceRequirementsList:
      return Variant::FromText(L"Not defined value_type=REG_RESOURCE_REQUIREMENTS_LIST");
    default: return Variant::FromText(L"value_type=" + std::to_wstring(type));
  }
}

Variant ValueOfFailedQuery(std::int32_t error) {
  if (error == kRegErrorFileNotFound) return Variant();
  if (error == kRegErrorAccessDenied) return Variant::FromText(L"Access Denied");
  return Variant::FromText(L"RegQueryValueEx Returned : (" + std::to_wstring(error) + L")");
}

bool IsWritableType(std::uint32_t type) {
  return type == regtype::kSz || type == regtype::kExpandSz || type == regtype::kDword ||
         type == regtype::kMultiSz;
}

std::optional<std::vector<std::uint8_t>> RegistryDataFromValue(std::uint32_t type,
                                                               const Variant& value,
                                                               const Variant& additionalTexts) {
  switch (type) {
    case regtype::kSz:
    case regtype::kExpandSz: {
      const auto text = TextOf(value);
      if (!text) return std::nullopt;
      std::vector<std::uint8_t> data;
      AppendText(data, *text);
      return data;
    }
    case regtype::kDword: {
      const auto number = Int32Of(value);
      if (!number) return std::nullopt;
      const auto bits = static_cast<std::uint32_t>(*number);
      return std::vector<std::uint8_t>{
          static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
          static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    }
    case regtype::kMultiSz: return MultiTextData(value, additionalTexts);
    default: return std::nullopt;
  }
}

std::wstring TextFromUtf16Data(std::span<const std::uint8_t> data) {
  std::wstring text;
  text.reserve(data.size() / 2 + 1);
  for (std::size_t i = 0; i < data.size(); i += 2) {
    const std::uint16_t unit =
        i + 1 < data.size() ? static_cast<std::uint16_t>(data[i] | (data[i + 1] << 8)) : data[i];
    if constexpr (sizeof(wchar_t) == 2) {
      text += static_cast<wchar_t>(unit);
    } else {
      // Join a surrogate pair into one character where wide characters hold 32 bits.
      const bool pairFollows = unit >= 0xD800 && unit < 0xDC00 && i + 3 < data.size();
      const std::uint16_t next =
          pairFollows ? static_cast<std::uint16_t>(data[i + 2] | (data[i + 3] << 8)) : 0;
      if (pairFollows && next >= 0xDC00 && next < 0xE000) {
        text += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        i += 2;
      } else {
        text += static_cast<wchar_t>(unit);
      }
    }
  }
  return text;
}

std::vector<std::uint8_t> Utf16DataFromText(std::wstring_view text) {
  std::vector<std::uint8_t> data;
  data.reserve(text.size() * 2);
  for (const wchar_t c : text) {
    const auto code = static_cast<std::uint32_t>(c);
    if (code > 0xFFFF) {
      AppendUnit(data, static_cast<std::uint16_t>(0xD800 + ((code - 0x10000) >> 10)));
      AppendUnit(data, static_cast<std::uint16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      AppendUnit(data, static_cast<std::uint16_t>(code));
    }
  }
  return data;
}

}  // namespace dav
