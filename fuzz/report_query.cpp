// The error report: a report line built from any values must reach the server with each value in
// its own pair, as it was; and any edited report text must give a query whose only unencoded
// characters are the separators, the keys and the "=" after them.
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "support/errors/ReportQuery.h"

namespace {

// UTF-8, so that every character has bytes of its own.
std::string Utf8(std::wstring_view text) {
  std::string out;
  for (const wchar_t c : text) {
    const auto code = static_cast<std::uint32_t>(c);
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | ((code >> 12) & 0x0F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dav;
  fuzz::FuzzInput in(data, size);
  ReportFields fields;
  for (std::wstring* value : {&fields.time, &fields.text, &fields.errorNumber,
                              &fields.errorDescription, &fields.lineNumber, &fields.os, &fields.ie}) {
    *value = in.Field();
  }
  const std::wstring email = in.Field();
  const std::wstring edited = in.Field();

  const std::wstring encode = [&] {
    std::wstring query;
    const char* keys[] = {"Time", "Text", "ErrorNumber", "ErrorDescription", "LineNumber", "OS", "IE"};
    const std::wstring* values[] = {&fields.time, &fields.text, &fields.errorNumber,
                                    &fields.errorDescription, &fields.lineNumber, &fields.os,
                                    &fields.ie};
    for (int i = 0; i < 7; ++i) {
      if (i > 0) query += L';';
      query += std::wstring(keys[i], keys[i] + std::char_traits<char>::length(keys[i]));
      query += L'=';
      query += PercentEncode(Utf8(*values[i]));
    }
    return query + L";email=" + PercentEncode(Utf8(email));
  }();
  DAV_FUZZ_CHECK(BuildReportQuery(MakeReportText(fields), email, Utf8) == encode);
  DAV_FUZZ_CHECK(UnescapeReportValue(EscapeReportValue(fields.text)) == fields.text);

  const std::wstring query = BuildReportQuery(edited, email, Utf8);
  for (const wchar_t c : query) {
    const bool plain = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') ||
                       (c >= L'0' && c <= L'9') || c == L'-' || c == L'.' || c == L'_' ||
                       c == L'~' || c == L'%' || c == L';' || c == L'=';
    DAV_FUZZ_CHECK(plain);
  }
  return 0;
}
