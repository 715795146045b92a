/*
 * Builds the report line and turns it into the report server's query. MakeReportText joins the
 * seven keys of kReportKeys with their escaped values. BuildReportQuery later splits the possibly
 * edited line at those keys with FindPairs, unescapes each value, converts it to bytes and
 * percent-encodes it. The ";" and "=" separators therefore stay literal, while nothing inside a
 * value can change the request.
 */
#include "support/errors/ReportQuery.h"

#include <array>
#include <vector>

namespace dav {

namespace {
// The report's keys in line order: MakeReportText writes them in this order and FindPairs looks
// for them in it.
constexpr std::array<std::wstring_view, 7> kReportKeys = {
    L"Time", L"Text", L"ErrorNumber", L"ErrorDescription", L"LineNumber", L"OS", L"IE"};

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

struct Pair {
  std::wstring_view key;
  std::size_t markerStart;  // where ";key=" (or "key=" at the very start) begins
  // Just past the "="; the value runs up to the next pair's markerStart, or to the end of the
  // text.
  std::size_t valueStart;
  bool afterSeparator;  // found as ";key=", so a ";" goes in front of it
};

// Each key is sought only after the previous match, so a key the user deleted or moved back is
// skipped rather than matched earlier. Only the first key found may sit at offset 0 without a ";".
// For example, "Time=1;Text=a" gives Time at 0 with its value at 5, and Text at 6 with its value
// at 12.
std::vector<Pair> FindPairs(std::wstring_view text) {
  std::vector<Pair> pairs;
  std::size_t searchFrom = 0;
  for (const auto key : kReportKeys) {
    const std::wstring leading = std::wstring(key) + L"=";
    if (pairs.empty() && text.substr(0, leading.size()) == leading) {
      pairs.push_back({key, 0, leading.size(), false});
      searchFrom = leading.size();
      continue;
    }
    const std::wstring marker = L";" + leading;
    const auto at = text.find(marker, searchFrom);
    if (at == std::wstring_view::npos) continue;
    pairs.push_back({key, at, at + marker.size(), true});
    searchFrom = at + marker.size();
  }
  return pairs;
}
}  // namespace

std::wstring EscapeReportValue(std::wstring_view value) {
  std::wstring out;
  out.reserve(value.size());
  for (const wchar_t c : value) {
    if (c == L'%') {
      out += L"%25";
    } else if (c == L';') {
      out += L"%3B";
    } else {
      out += c;
    }
  }
  return out;
}

std::wstring UnescapeReportValue(std::wstring_view value) {
  std::wstring out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    // substr clips at the end of the value, so a trailing "%2" or "%" is copied unchanged.
    const std::wstring_view rest = value.substr(i, 3);
    if (rest == L"%25") {
      out += L'%';
      i += 2;
    } else if (rest == L"%3B" || rest == L"%3b") {
      out += L';';
      i += 2;
    } else {
      out += value[i];
    }
  }
  return out;
}

std::wstring MakeReportText(const ReportFields& fields) {
  const std::wstring_view values[] = {fields.time,       fields.text,          fields.errorNumber,
                                      fields.errorDescription, fields.lineNumber, fields.os,
                                      fields.ie};
  std::wstring text;
  for (std::size_t i = 0; i < kReportKeys.size(); ++i) {
    if (i > 0) text += L';';
    text += kReportKeys[i];
    text += L'=';
    text += EscapeReportValue(values[i]);
  }
  return text;
}

std::wstring PercentEncode(std::string_view bytes) {
  static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
  std::wstring out;
  out.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (IsUnreserved(c)) {
      out += static_cast<wchar_t>(c);
    } else {
      out += L'%';
      // High nibble first, then low; for example, a space (0x20) becomes "%20" and byte 0xE9
      // becomes "%E9".
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::wstring BuildReportQuery(std::wstring_view reportText, std::wstring_view email,
                              const TextToBytes& toBytes) {
  const auto encode = [&](std::wstring_view value) {
    return PercentEncode(toBytes(UnescapeReportValue(value)));
  };
  const std::vector<Pair> pairs = FindPairs(reportText);
  // Text before the first key, or the whole text when no key is found, is encoded as a single
  // value and leads the query with no separator.
  std::wstring query =
      encode(reportText.substr(0, pairs.empty() ? reportText.size() : pairs.front().markerStart));
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // A value ends where the next found marker begins, so the text of a deleted key's pair stays
    // inside the previous value.
    const std::size_t valueEnd = i + 1 < pairs.size() ? pairs[i + 1].markerStart : reportText.size();
    // The ";" is written back only for markers found after one; a first key at offset 0 had none.
    if (pairs[i].afterSeparator) query += L';';
    query += pairs[i].key;
    query += L'=';
    query += encode(reportText.substr(pairs[i].valueStart, valueEnd - pairs[i].valueStart));
  }
  query += L";email=";
  // The address comes from its own box, not from the report line: it carries no escapes.
  query += PercentEncode(toBytes(email));
  return query;
}

std::wstring ReportUrl(std::wstring_view host) {
  return L"http://" + std::wstring(host) + L"/errorsubmission.asp?";
}

}  // namespace dav
