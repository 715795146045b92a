#include "browserhelper/AdPatternList.h"

namespace dav::hook {

namespace {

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

bool CharMatches(wchar_t pattern, wchar_t text) {
  if (pattern == L'^') return IsSeparator(text);
  return pattern == text;
}

// `body` matched from `pos` of `text`, with * and ^; the end of `body` ends the match unless
// `toEnd` asks for the end of the text as well. One remembered star: linear in practice, at
// worst length of text times length of body.
bool MatchAt(std::wstring_view text, std::size_t pos, std::wstring_view body, bool toEnd) {
  std::size_t i = pos;
  std::size_t j = 0;
  std::size_t starJ = std::wstring_view::npos;
  std::size_t starI = 0;
  const std::size_t n = text.size();
  for (;;) {
    if (j == body.size()) {
      if (!toEnd || i == n) return true;
    } else if (body[j] == L'*') {
      starJ = j++;
      starI = i;
      continue;
    } else if (i < n && CharMatches(body[j], text[i])) {
      ++i;
      ++j;
      continue;
    } else if (body[j] == L'^' && i == n) {
      ++j;
      continue;
    }
    if (starJ == std::wstring_view::npos || starI >= n) return false;
    i = ++starI;
    j = starJ + 1;
  }
}

// Where the host of an address starts and ends (both npos without one).
std::pair<std::size_t, std::size_t> HostSpan(std::wstring_view address) {
  const auto scheme = address.find(L"://");
  if (scheme == std::wstring_view::npos) return {std::wstring_view::npos, std::wstring_view::npos};
  std::size_t start = scheme + 3;
  std::size_t end = address.find_first_of(L"/?#:\\", start);
  if (end == std::wstring_view::npos) end = address.size();
  const auto at = address.substr(start, end - start).rfind(L'@');
  if (at != std::wstring_view::npos) start += at + 1;
  return {start, end};
}

bool RuleMatches(std::wstring_view text, const auto& rule, std::size_t hostStart, std::size_t hostEnd) {
  if (rule.hostAnchor) {
    if (hostStart == std::wstring_view::npos) return false;
    for (std::size_t at = hostStart; at < hostEnd; ++at) {
      if (at != hostStart && text[at - 1] != L'.') continue;
      if (MatchAt(text, at, rule.body, rule.endAnchor)) return true;
    }
    return false;
  }
  if (rule.startAnchor) return MatchAt(text, 0, rule.body, rule.endAnchor);
  if (rule.plain && !rule.endAnchor) return text.find(rule.body) != std::wstring_view::npos;
  if (rule.plain) return text.size() >= rule.body.size() && text.substr(text.size() - rule.body.size()) == rule.body;
  for (std::size_t at = 0; at <= text.size(); ++at) {
    if (MatchAt(text, at, rule.body, rule.endAnchor)) return true;
  }
  return false;
}

}  // namespace

bool AdPatternList::Rules::Matches(std::wstring_view text) const {
  const auto [hostStart, hostEnd] = HostSpan(text);
  if (hostStart != std::wstring_view::npos && !byHost.empty()) {
    // Each suffix of the host that starts a label: "a.b.example.com", "b.example.com", ...
    for (std::size_t at = hostStart; at < hostEnd; ++at) {
      if (at != hostStart && text[at - 1] != L'.') continue;
      const auto [first, last] = byHost.equal_range(std::wstring(text.substr(at, hostEnd - at)));
      for (auto it = first; it != last; ++it) {
        if (MatchAt(text, at, it->second.body, it->second.endAnchor)) return true;
      }
    }
  }
  for (const Rule& rule : general) {
    if (RuleMatches(text, rule, hostStart, hostEnd)) return true;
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
  rule.plain = rule.body.find_first_of(L"*^") == std::wstring::npos;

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
      into.byHost.emplace(std::move(host), std::move(rule));
      return;
    }
  }
  into.general.push_back(std::move(rule));
}

bool AdPatternList::Matches(std::wstring_view address) const {
  if (address.empty()) return false;
  const std::wstring lower = LowerText(address);
  return block_.Matches(lower) && !allow_.Matches(lower);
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
