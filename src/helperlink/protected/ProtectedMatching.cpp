#include "helperlink/protected/ProtectedMatching.h"

#include <algorithm>

#include "platform/Text.h"

namespace dav {

std::size_t FindInCollection(std::wstring_view sText, const TitleCollection& colList, bool bContains) {
  for (std::size_t position = colList.size(); position > 0; --position) {
    const std::wstring& entry = colList[position - 1];
    const bool found = bContains ? sText.find(entry) != std::wstring_view::npos : sText == entry;
    if (found) return position;
  }
  return 0;
}

std::size_t RemoveFromCollection(std::wstring_view sText, TitleCollection& colList) {
  // One pass that closes the gaps as it goes, so a long list full of duplicates costs no more
  // than a plain scan.
  const auto kept = std::remove_if(colList.begin(), colList.end(),
                                   [&](const std::wstring& entry) { return entry == sText; });
  const auto removed = static_cast<std::size_t>(colList.end() - kept);
  colList.erase(kept, colList.end());
  return removed;
}

bool IsProtectedAddress(std::wstring_view sAddress, const std::vector<std::wstring>& lstList) {
  if (sAddress.empty()) return false;
  const std::wstring address = ToLower(sAddress);
  return std::any_of(lstList.rbegin(), lstList.rend(), [&](const std::wstring& entry) {
    return !entry.empty() && address.find(ToLower(entry)) != std::wstring::npos;
  });
}

std::wstring StripScheme(std::wstring_view sURL) {
  std::wstring head(sURL.substr(0, 10));
  std::replace(head.begin(), head.end(), L'\\', L'/');
  const auto slashes = head.rfind(L"//");
  if (slashes == std::wstring::npos) return std::wstring(sURL);
  return std::wstring(sURL.substr(slashes + 2));
}

std::wstring SiteNameFromURL(std::wstring_view sURL) {
  std::wstring host = StripScheme(sURL);
  const auto slash = host.find(L'/');
  if (slash != std::wstring::npos) host.erase(slash);
  if (host.empty()) return host;

  std::vector<std::wstring> labels;
  std::size_t start = 0;
  for (;;) {
    const auto dot = host.find(L'.', start);
    labels.push_back(host.substr(start, dot == std::wstring::npos ? std::wstring::npos : dot - start));
    if (dot == std::wstring::npos) break;
    start = dot + 1;
  }
  if (labels.size() == 2) return labels[0];
  if (labels.size() == 3) return labels[1];
  return host;
}

}  // namespace dav
