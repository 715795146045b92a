#pragma once
// The parts of a page or item address that the ad filter looks at: the host name, and the site a
// host belongs to (the last two labels of its name; three under a country's second-level
// domain such as "co.uk").
//
// A page chooses its items' addresses, of any length. The filter judges an address by its first
// kLongestJudgedAddress characters: the browser fetches no address longer than that, so every
// address it can load is judged whole, and the time one takes is bounded for the rest (a data:
// address, or one a page made long on purpose).
#include <cstddef>
#include <string>
#include <string_view>

namespace dav::hook {

inline constexpr std::size_t kLongestJudgedAddress = 2083;

// The lower-case host of an absolute address ("http://Ads.Example.com:8080/x" gives
// "ads.example.com"); empty for a relative address or one without a host (about:, data:, ...).
// Only the first kLongestJudgedAddress characters of the address are read.
std::wstring HostOf(std::wstring_view address);

// The site of a host: "ads.example.com" and "example.com" give "example.com", "a.b.example.co.uk"
// gives "example.co.uk"; a numeric address stays whole.
std::wstring SiteOf(std::wstring_view host);

// True when `item` is served by another site than `page`. Relative items, items without a host
// and pages without a host are never off-site.
bool IsOffSite(std::wstring_view item, std::wstring_view page);

}  // namespace dav::hook
