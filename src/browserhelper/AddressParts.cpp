#include "browserhelper/AddressParts.h"

#include <algorithm>
#include <cwctype>
#include <iterator>
#include <vector>

namespace dav::hook {

namespace {

wchar_t Lower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool IsNumeric(std::wstring_view host) {
  for (wchar_t c : host) {
    if (!((c >= L'0' && c <= L'9') || c == L'.' || c == L':' || c == L'[' || c == L']')) return false;
  }
  return !host.empty();
}

}  // namespace

std::wstring HostOf(std::wstring_view address) {
  address = address.substr(0, kLongestJudgedAddress);
  const auto scheme = address.find(L"://");
  if (scheme == std::wstring_view::npos || scheme == 0) return {};
  for (std::size_t i = 0; i < scheme; ++i) {
    const wchar_t c = address[i];
    const bool schemeChar = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                            c == L'+' || c == L'-' || c == L'.';
    if (!schemeChar) return {};
  }
  std::size_t start = scheme + 3;
  std::size_t end = address.find_first_of(L"/?#\\", start);
  if (end == std::wstring_view::npos) end = address.size();
  std::wstring_view authority = address.substr(start, end - start);
  const auto at = authority.rfind(L'@');
  if (at != std::wstring_view::npos) authority.remove_prefix(at + 1);
  if (!authority.empty() && authority.front() == L'[') {
    const auto close = authority.find(L']');
    authority = authority.substr(0, close == std::wstring_view::npos ? authority.size() : close + 1);
  } else {
    const auto colon = authority.find(L':');
    if (colon != std::wstring_view::npos) authority = authority.substr(0, colon);
  }
  while (!authority.empty() && authority.back() == L'.') authority.remove_suffix(1);
  std::wstring host;
  host.reserve(authority.size());
  for (wchar_t c : authority) host.push_back(Lower(c));
  return host;
}

std::wstring SiteOf(std::wstring_view host) {
  if (IsNumeric(host)) return std::wstring(host);
  std::vector<std::size_t> dots;
  for (std::size_t i = 0; i < host.size(); ++i) {
    if (host[i] == L'.') dots.push_back(i);
  }
  if (dots.size() < 2) return std::wstring(host);
  // example.co.uk, example.com.au: one of the registries' own second-level labels under a
  // two-letter country; example.de and shop.abc.de are sites of their own.
  static constexpr std::wstring_view kRegistryLabels[] = {L"ac",  L"co",  L"com", L"edu", L"go",
                                                          L"gob", L"gov", L"ltd", L"mil", L"ne",
                                                          L"net", L"nom", L"or",  L"org", L"plc",
                                                          L"sch"};
  const std::size_t last = dots.back();
  const std::size_t second = dots[dots.size() - 2];
  const bool country = host.size() - last - 1 == 2;
  const std::wstring_view secondLabel = host.substr(second + 1, last - second - 1);
  const bool registryLabel =
      std::find(std::begin(kRegistryLabels), std::end(kRegistryLabels), secondLabel) != std::end(kRegistryLabels);
  const std::size_t keepFrom = (country && registryLabel) ? (dots.size() >= 3 ? dots[dots.size() - 3] + 1 : 0)
                                                          : second + 1;
  return std::wstring(host.substr(keepFrom));
}

bool IsOffSite(std::wstring_view item, std::wstring_view page) {
  const std::wstring itemHost = HostOf(item);
  const std::wstring pageHost = HostOf(page);
  if (itemHost.empty() || pageHost.empty()) return false;
  return SiteOf(itemHost) != SiteOf(pageHost);
}

}  // namespace dav::hook
