// The browser helper's ad filter as outside data: any pattern list a user drops into the data
// folder, any item address, size and page a web page offers, and any stored settings. Whatever
// comes, reading the list never fails, the answers are stable, a list of exceptions only marks
// nothing, an address given as its own plain rule is marked, and the filter changes nothing when
// it is switched off. An address may be made long from a short input (a piece repeated up to
// 65,535 times inside it, up to 30,000 characters), as a page makes one on purpose: what lies
// after the judged part changes no answer, and a list without exceptions that marks the judged
// part marks the same characters as a whole address. The built-in list is read once per process
// and judges every address too.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "FuzzInput.h"
#include "browserhelper/AdFilterRules.h"
#include "browserhelper/AdPatternList.h"
#include "browserhelper/AddressParts.h"
#include "fakes/MemorySettingsStore.h"

namespace {

using namespace dav::hook;

// An address that the list syntax reads as a plain part of an address.
bool IsPlainRule(const std::wstring& address) {
  if (address.empty() || address.size() > AdPatternList::kLongestRule) return false;
  if (address.find_first_of(L"*^|$#!@[/\r\n \t\xFEFF") != std::wstring::npos) return false;
  return true;
}

std::wstring ExceptionsOnly(const std::wstring& list) {
  std::wstring out;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find_first_of(L"\r\n", start);
    if (end == std::wstring::npos) end = list.size();
    out += L"@@" + list.substr(start, end - start) + L"\n";
    start = end + 1;
  }
  return out;
}

// 14 times the judged part, and short enough for the sanitizers' allocator to serve it from its
// pools: a longer one costs every input a mapping of its own, a tenth of the inputs per second.
constexpr std::size_t kLongestMadeAddress = 30000;

const AdPatternList& BuiltIn() {
  static const AdPatternList list = [] {
    AdPatternList built;
    built.Add(BuiltInAdPatterns());
    return built;
  }();
  return list;
}

// Judging an address longer than the judged part: nothing after that part counts, and a mark
// found there without the address's end is a mark of those characters as a whole address too.
void CheckJudgedPart(const AdPatternList& list, bool hasExceptions, const std::wstring& address, bool marked) {
  if (address.size() <= kLongestJudgedAddress) return;
  DAV_FUZZ_CHECK(list.Matches(address.substr(0, kLongestJudgedAddress + 1)) == marked);
  if (marked && !hasExceptions) DAV_FUZZ_CHECK(list.Matches(address.substr(0, kLongestJudgedAddress)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dav::fuzz::FuzzInput in(data, size);
  const std::wstring list = in.Field();
  std::wstring source = in.Field();
  const std::wstring page = in.Field();
  const std::int32_t width = in.Number<std::int32_t>();
  const std::int32_t height = in.Number<std::int32_t>();
  const ItemKind kind = (in.Byte() & 1) ? ItemKind::Plugin : ItemKind::Image;
  dav::testing::MemorySettingsStore store;
  store.Write(L"cboAdTypesToBlock", in.Field());
  store.Write(L"chkBlockImagesBySourcePattern", in.Field());
  store.Write(L"chkBlockBannerSizedImages", in.Field());
  store.Write(L"chkBlockOffSiteImages", in.Field());
  store.Write(L"chkShowWebBugs", in.Field());
  // The address made long: a piece repeated inside it, then the rest of the address.
  const std::wstring piece = in.Field();
  const std::uint16_t times = in.Number<std::uint16_t>();
  const std::wstring rest = in.Field();
  if (!piece.empty() && times > 0) {
    const std::size_t length = std::min(piece.size() * times, kLongestMadeAddress);
    const std::size_t base = source.size();
    source.reserve(base + length + rest.size());
    source += piece;
    while (source.size() - base < length) {  // doubled within the reserve: no move
      source.append(source.data() + base, std::min(source.size() - base, length - (source.size() - base)));
    }
    source.resize(base + length);
  }
  source += rest;

  AdPatternList patterns;
  patterns.Add(list);
  DAV_FUZZ_CHECK(patterns.RuleCount() <= AdPatternList::kMostRules);
  const bool marked = patterns.Matches(source);
  DAV_FUZZ_CHECK(patterns.Matches(source) == marked);
  CheckJudgedPart(patterns, list.find(L"@@") != std::wstring::npos, source, marked);
  const bool builtInMarked = BuiltIn().Matches(source);
  CheckJudgedPart(BuiltIn(), false, source, builtInMarked);

  AdPatternList exceptions;
  exceptions.Add(ExceptionsOnly(list));
  DAV_FUZZ_CHECK(!exceptions.Matches(source));

  if (IsPlainRule(source)) {
    AdPatternList own;
    own.Add(source);
    DAV_FUZZ_CHECK(own.RuleCount() == 1);
    DAV_FUZZ_CHECK(own.Matches(source));
  }

  const std::wstring host = HostOf(source);
  const std::wstring site = SiteOf(host);
  DAV_FUZZ_CHECK(site.size() <= host.size());
  DAV_FUZZ_CHECK(host.compare(host.size() - site.size(), site.size(), site) == 0);
  DAV_FUZZ_CHECK(IsOffSite(source, page) == IsOffSite(page, source));
  if (source.size() > kLongestJudgedAddress) DAV_FUZZ_CHECK(HostOf(source.substr(0, kLongestJudgedAddress)) == host);

  const AdFilterSettings settings = ReadAdFilterSettings(store);
  DAV_FUZZ_CHECK(settings.adTypes >= 0 && settings.adTypes <= 3);
  const PageItem item{std::move(source), width, height, page, kind};
  for (const auto& [judgedBy, listMarked] : {std::pair<const AdPatternList*, bool>{&patterns, marked},
                                             std::pair<const AdPatternList*, bool>{&BuiltIn(), builtInMarked}}) {
    const ItemAction action = Judge(item, settings, *judgedBy);
    if (action == ItemAction::ShowWebBug) DAV_FUZZ_CHECK(settings.showWebBugs && IsWebBug(item));
    if (settings.adTypes == 3 && !settings.showWebBugs) DAV_FUZZ_CHECK(action == ItemAction::Keep);
    if (action == ItemAction::Remove) {
      DAV_FUZZ_CHECK((settings.bySourcePattern && listMarked) ||
                     (settings.bannerSized && IsBannerSize(width, height)) ||
                     (settings.offSite && IsOffSite(item.source, page)));
    }
  }
  return 0;
}
