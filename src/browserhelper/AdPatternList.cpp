#include "browserhelper/AdPatternList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "browserhelper/AddressParts.h"

namespace dav::hook {

namespace {

constexpr std::size_t kNone = std::wstring_view::npos;

wchar_t Lower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

std::wstring LowerText(std::wstring_view text) {
  std::wstring lower(text);
  for (auto& c : lower) c = Lower(c);
  return lower;
}

// A separator for "^": anything but a letter, a digit and _ - . %.
bool IsSeparator(wchar_t c) {
  const bool word = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                    c == L'_' || c == L'-' || c == L'.' || c == L'%' || c >= 0x80;
  return !word;
}

// The address as the rules see it: lower case, its host, and whether it is whole or only its
// first part (whose end is then no end of the address).
struct Subject {
  std::wstring_view text;
  bool whole = true;
  std::size_t hostStart = kNone;
  std::size_t hostEnd = kNone;
};

// Where the host of an address starts and ends (both npos without one).
void FindHost(Subject& subject) {
  const std::wstring_view address = subject.text;
  const auto scheme = address.find(L"://");
  if (scheme == kNone) return;
  std::size_t start = scheme + 3;
  std::size_t end = address.find_first_of(L"/?#:\\", start);
  if (end == kNone) end = address.size();
  const auto at = address.substr(start, end - start).rfind(L'@');
  if (at != kNone) start += at + 1;
  subject.hostStart = start;
  subject.hostEnd = end;
}

// Where the first part of a rule may begin: anywhere, at one place, or where a label of the
// host begins.
struct Starts {
  enum Kind { Anywhere, Exactly, HostLabel } kind = Anywhere;
  std::size_t at = 0;  // for Exactly

  bool Allows(const Subject& s, std::size_t i) const {
    switch (kind) {
      case Anywhere:
        return true;
      case Exactly:
        return i == at;
      case HostLabel:
        return s.hostStart != kNone && i >= s.hostStart && i < s.hostEnd &&
               (i == s.hostStart || s.text[i - 1] == L'.');
    }
    return false;
  }
  // True when no place at or after i may begin a match.
  bool NoneFrom(const Subject& s, std::size_t i) const {
    switch (kind) {
      case Anywhere:
        return false;
      case Exactly:
        return i > at;
      case HostLabel:
        return s.hostStart == kNone || i >= s.hostEnd;
    }
    return true;
  }
  std::size_t First(const Subject& s) const {
    switch (kind) {
      case Anywhere:
        return 0;
      case Exactly:
        return at;
      case HostLabel:
        return s.hostStart == kNone ? s.text.size() : s.hostStart;
    }
    return 0;
  }
};

// For the bit-parallel search: per character of the address, the set of positions of a part
// (one bit each, in 64-bit words) that the character matches. Made for each search; on the stack
// unless the part is long and names many characters.
class PartMasks {
 public:
  explicit PartMasks(std::wstring_view part) : words_((part.size() + 63) / 64) {
    ascii_.fill(0);
    std::uint16_t rows = 2;  // row 0: characters the part does not name; row 1: "^"
    std::vector<wchar_t> wide;
    for (const wchar_t c : part) {
      if (c == L'^') continue;
      if (IsAscii(c)) {
        auto& row = ascii_[static_cast<std::size_t>(c)];
        if (row == 0) row = rows++;
      } else {
        wide.push_back(c);
      }
    }
    std::sort(wide.begin(), wide.end());
    for (const wchar_t c : wide) {
      if (others_.empty() || others_.back().first != c) others_.emplace_back(c, rows++);
    }
    const std::size_t size = std::size_t{rows} * words_;
    if (size <= inline_.size()) {
      std::fill_n(inline_.begin(), size, 0);
      rows_ = inline_.data();
    } else {
      heap_.assign(size, 0);
      rows_ = heap_.data();
    }
    for (std::size_t j = 0; j < part.size(); ++j) {
      const std::uint16_t row = part[j] == L'^' ? kCaretRow : RowOf(part[j]);
      rows_[words_ * row + j / 64] |= std::uint64_t{1} << (j % 64);
    }
  }
  PartMasks(const PartMasks&) = delete;
  PartMasks& operator=(const PartMasks&) = delete;

  std::size_t Words() const { return words_; }
  // The positions that name the character itself (not those of "^").
  const std::uint64_t* Literal(wchar_t c) const { return rows_ + words_ * RowOf(c); }
  const std::uint64_t* Caret() const { return rows_ + words_ * kCaretRow; }

 private:
  static constexpr std::uint16_t kCaretRow = 1;
  static bool IsAscii(wchar_t c) { return static_cast<std::uint32_t>(c) < 128; }
  std::uint16_t RowOf(wchar_t c) const {
    if (IsAscii(c)) return ascii_[static_cast<std::size_t>(c)];
    const auto it = std::lower_bound(others_.begin(), others_.end(), c,
                                     [](const auto& other, wchar_t key) { return other.first < key; });
    return (it != others_.end() && it->first == c) ? it->second : 0;
  }

  std::size_t words_;
  std::uint64_t* rows_ = nullptr;
  std::array<std::uint64_t, 128> inline_;
  std::vector<std::uint64_t> heap_;
  std::array<std::uint16_t, 128> ascii_;
  std::vector<std::pair<wchar_t, std::uint16_t>> others_;  // sorted by character
};

// The longest part fits the search's state on the stack.
constexpr std::size_t kMostWords = 16;
static_assert(AdPatternList::kLongestRule <= kMostWords * 64);

// The leftmost match of `part` (no stars; "^" a separator, or the end of a whole address) that
// begins at or after `from` where `starts` allows and, with `toEnd`, ends at the end of the
// address. Returns where that match ends (its earliest end), or kNone. Shift-and: one step per
// character of the address, each over the part's length in 64-bit words.
std::size_t FindPart(const Subject& s, std::size_t from, std::wstring_view part, const Starts& starts, bool toEnd) {
  const std::wstring_view text = s.text;
  const std::size_t n = text.size();
  if (toEnd && !s.whole) return kNone;
  from = std::max(from, starts.First(s));
  if (from > n) return kNone;
  const std::size_t m = part.size();
  if (m == 0) {
    if (toEnd) return starts.Allows(s, n) ? n : kNone;
    for (std::size_t i = from; i <= n && !starts.NoneFrom(s, i); ++i) {
      if (starts.Allows(s, i)) return i;
    }
    return kNone;
  }
  // A match that ends at the end begins no earlier than m characters before it.
  std::size_t i = toEnd && n > m ? std::max(from, n - m) : from;

  const PartMasks masks(part);
  const std::size_t words = masks.Words();
  const std::uint64_t* caret = masks.Caret();
  const std::size_t lastWord = (m - 1) / 64;
  const std::uint64_t lastBit = std::uint64_t{1} << ((m - 1) % 64);
  // Bit j of state: the part's first j + 1 positions match the text just before i.
  std::array<std::uint64_t, kMostWords> stateWords{};
  std::uint64_t* const state = stateWords.data();
  const wchar_t* const chars = text.data();
  std::uint64_t any = 0;
  const wchar_t head = part.front();
  for (; i < n; ++i) {
    if (any == 0 && head != L'^') {
      // Nothing begun: on to the next character that can begin the part.
      i = std::min(text.find(head, i), n);
      if (i == n) break;
    }
    const bool begin = starts.Allows(s, i);
    if (any == 0 && !begin && starts.NoneFrom(s, i + 1)) return kNone;
    const wchar_t c = chars[i];
    const std::uint64_t* const literal = masks.Literal(c);
    std::uint64_t carry = begin ? 1 : 0;
    any = 0;
    if (IsSeparator(c)) {
      for (std::size_t w = 0; w < words; ++w) {
        const std::uint64_t next = (state[w] << 1) | carry;
        carry = state[w] >> 63;
        any |= state[w] = next & (literal[w] | caret[w]);
      }
    } else {
      for (std::size_t w = 0; w < words; ++w) {
        const std::uint64_t next = (state[w] << 1) | carry;
        carry = state[w] >> 63;
        any |= state[w] = next & literal[w];
      }
    }
    if ((state[lastWord] & lastBit) && (!toEnd || i + 1 == n)) return i + 1;
  }
  if (!s.whole) return kNone;
  // At the end of a whole address: a begun match whose remaining positions are all "^" (each
  // matching the end), the empty beginning included.
  std::size_t carets = 0;
  while (carets < m && part[m - 1 - carets] == L'^') ++carets;
  for (std::size_t matched = std::max<std::size_t>(m - carets, 1); matched < m; ++matched) {
    const std::size_t bit = matched - 1;
    if (state[bit / 64] & (std::uint64_t{1} << (bit % 64))) return n;
  }
  if (carets == m && starts.Allows(s, n)) return n;
  return kNone;
}

// The rule matched with its first part beginning where `starts` allows: its parts between stars
// in order, each at its leftmost place after the one before, never going back.
bool RuleMatches(const Subject& s, std::wstring_view body, bool endAnchor, const Starts& starts) {
  std::size_t from = 0;
  Starts partStarts = starts;
  for (;;) {
    const std::size_t star = body.find(L'*');
    const bool last = star == kNone;
    const std::size_t end = FindPart(s, from, body.substr(0, star), partStarts, last && endAnchor);
    if (end == kNone) return false;
    if (last) return true;
    from = end;
    body.remove_prefix(star + 1);
    partStarts = Starts{};
  }
}

}  // namespace

bool AdPatternList::Rules::Matches(std::wstring_view lowerAddress, bool whole) const {
  Subject s{lowerAddress, whole};
  FindHost(s);
  if (s.hostStart != kNone && !byHost.empty()) {
    // Each suffix of the host that starts a label ("a.b.example.com", "b.example.com", ...) and
    // is as long as some rule's host, looked up in place.
    const std::size_t first = s.hostEnd - std::min(s.hostEnd - s.hostStart, longestHost);
    for (std::size_t at = first; at < s.hostEnd; ++at) {
      if (at != s.hostStart && s.text[at - 1] != L'.') continue;
      if (!hostLengths[s.hostEnd - at]) continue;
      const auto [begin, end] = byHost.equal_range(s.text.substr(at, s.hostEnd - at));
      for (auto it = begin; it != end; ++it) {
        if (RuleMatches(s, it->second.body, it->second.endAnchor, Starts{Starts::Exactly, at})) return true;
      }
    }
  }
  for (const Rule& rule : general) {
    const Starts starts = rule.hostAnchor    ? Starts{Starts::HostLabel}
                          : rule.startAnchor ? Starts{Starts::Exactly, 0}
                                             : Starts{};
    if (RuleMatches(s, rule.body, rule.endAnchor, starts)) return true;
  }
  return false;
}

void AdPatternList::Add(std::wstring_view listText) {
  std::size_t start = 0;
  while (start < listText.size()) {
    std::size_t end = listText.find_first_of(L"\r\n", start);
    if (end == std::wstring_view::npos) end = listText.size();
    AddLine(listText.substr(start, end - start));
    start = end + 1;
  }
}

void AdPatternList::AddLine(std::wstring_view line) {
  while (!line.empty() && (line.front() == L' ' || line.front() == L'\t' || line.front() == 0xFEFF)) line.remove_prefix(1);
  while (!line.empty() && (line.back() == L' ' || line.back() == L'\t')) line.remove_suffix(1);
  if (line.empty() || line.front() == L'!' || line.front() == L'[') return;
  const auto skip = [&] { ++skipped_; };
  if (line.size() > kLongestRule || ruleCount_ >= kMostRules) return skip();
  if (line.find(L"##") != std::wstring_view::npos || line.find(L"#@#") != std::wstring_view::npos ||
      line.find(L"#?#") != std::wstring_view::npos || line.find(L"#$#") != std::wstring_view::npos) {
    return skip();
  }
  bool exception = false;
  if (line.starts_with(L"@@")) {
    exception = true;
    line.remove_prefix(2);
  }
  if (line.size() >= 2 && line.front() == L'/' && line.back() == L'/') return skip();  // regular expression
  if (line.find(L'$') != std::wstring_view::npos) return skip();                       // options
  Rule rule;
  if (line.starts_with(L"||")) {
    rule.hostAnchor = true;
    line.remove_prefix(2);
  } else if (line.starts_with(L"|")) {
    rule.startAnchor = true;
    line.remove_prefix(1);
  }
  if (line.ends_with(L"|")) {
    rule.endAnchor = true;
    line.remove_suffix(1);
  }
  // Leading and trailing stars change nothing for a rule that may match anywhere.
  if (!rule.hostAnchor && !rule.startAnchor) {
    while (!line.empty() && line.front() == L'*') line.remove_prefix(1);
  }
  if (!rule.endAnchor) {
    while (!line.empty() && line.back() == L'*') line.remove_suffix(1);
  }
  if (line.empty() || line.find(L'|') != std::wstring_view::npos) return skip();
  rule.body = LowerText(line);

  Rules& into = exception ? allow_ : block_;
  ++ruleCount_;
  if (rule.hostAnchor) {
    // The rule's host: its text up to the first character that cannot be part of a host name,
    // when that ends the host ("||ads.example.com^", "||ads.example.com/x").
    const auto hostEnd = rule.body.find_first_of(L"^/*:?");
    const bool wholeHost = hostEnd != std::wstring::npos && hostEnd != 0 &&
                           (rule.body[hostEnd] == L'^' || rule.body[hostEnd] == L'/' || rule.body[hostEnd] == L':');
    if (wholeHost) {
      std::wstring host = rule.body.substr(0, hostEnd);
      if (into.hostLengths.size() <= host.size()) into.hostLengths.resize(host.size() + 1, false);
      into.hostLengths[host.size()] = true;
      into.longestHost = std::max(into.longestHost, host.size());
      into.byHost.emplace(std::move(host), std::move(rule));
      return;
    }
  }
  into.general.push_back(std::move(rule));
}

bool AdPatternList::Matches(std::wstring_view address) const {
  if (address.empty()) return false;
  const bool whole = address.size() <= kLongestJudgedAddress;
  const std::wstring lower = LowerText(address.substr(0, kLongestJudgedAddress));
  return block_.Matches(lower, whole) && !allow_.Matches(lower, whole);
}

std::wstring_view BuiltInAdPatterns() {
  return L"! Generic advertisement servers and paths\n"
         L"||doubleclick.net^\n"
         L"||googlesyndication.com^\n"
         L"||googleadservices.com^\n"
         L"||2mdn.net^\n"
         L"||adnxs.com^\n"
         L"||adsrvr.org^\n"
         L"||advertising.com^\n"
         L"||adform.net^\n"
         L"||criteo.com^\n"
         L"||criteo.net^\n"
         L"||pubmatic.com^\n"
         L"||rubiconproject.com^\n"
         L"||openx.net^\n"
         L"||serving-sys.com^\n"
         L"||moatads.com^\n"
         L"||amazon-adsystem.com^\n"
         L"||taboola.com^\n"
         L"||outbrain.com^\n"
         L"||adtech.de^\n"
         L"||yieldmanager.com^\n"
         L"||ads.\n"
         L"||ad.\n"
         L"||adserver.\n"
         L"||adservice.\n"
         L"||banners.\n"
         L"/adserver/*\n"
         L"/adserver.\n"
         L"/ads/*\n"
         L"/adimg/*\n"
         L"/adimages/*\n"
         L"/banners/*\n"
         L"/banner_ad\n"
         L"/bannerad\n"
         L"/adbanner\n"
         L"/ad_banner\n"
         L"/adframe\n"
         L"/advert/*\n"
         L"/adverts/*\n"
         L"/popunder\n"
         L"/sponsored_ad\n"
         L"_ad_banner.\n"
         L"-ad-banner.\n"
         L"/doubleclick/*\n";
}

}  // namespace dav::hook
