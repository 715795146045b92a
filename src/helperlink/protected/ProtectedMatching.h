#pragma once
// The protected list as an ordered collection of entry texts, and the rules that match addresses
// against it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dav {

// Entries in insertion order. Routines that speak of positions count from 1, 0 meaning none.
using TitleCollection = std::vector<std::wstring>;

// Searches from the last entry to the first; returns the position of the first match, or 0.
// bContains false: the entry equals sText. bContains true: sText contains the entry. Both
// comparisons keep letter case.
std::size_t FindInCollection(std::wstring_view sText, const TitleCollection& colList, bool bContains);

// Removes every entry equal to sText (letter case kept); returns how many were removed.
std::size_t RemoveFromCollection(std::wstring_view sText, TitleCollection& colList);

// True when some non-empty entry, lower-cased, occurs in the lower-cased address. An empty
// address is never protected.
bool IsProtectedAddress(std::wstring_view sAddress, const std::vector<std::wstring>& lstList);

// The address without its scheme: everything after the last "//" (or "\\") found within its first
// ten characters; the address unchanged when there is none.
std::wstring StripScheme(std::wstring_view sURL);

// The site name of an address: the host's labels decide, without any knowledge of domain
// suffixes. Two labels give the first ("example.com"), three the second ("news.example.com"),
// any other count the whole host ("a.b.example.com", "192.168.0.1", "localhost").
std::wstring SiteNameFromURL(std::wstring_view sURL);

}  // namespace dav
