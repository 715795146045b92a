#pragma once
// The list of suspicious source addresses, in the part of the syntax of the filter lists that
// ad-blocking tools share which fits a rule over an item's address:
//   ! comment, [Adblock Plus 2.0]   header lines; skipped
//   ||ads.example.com^              the host or any of its subdomains, then what follows
//   |http://x.example/   x.gif|     anchored at the start / end of the address
//   /banner/*/img^                  a part of the address; * any text, ^ a separator or the end
//   /banners/*                      (a rule that begins and ends with "/" is a regular expression)
//   @@||cdn.example.com^            an exception: an address it matches is never suspicious
// Skipped, never an error: element-hiding rules (##, #@#, #?#, #$#), regular expressions
// (/.../), rules with options ($third-party, $domain=...), over-long lines.
// Letter case is ignored, as those lists do.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dav::hook {

class AdPatternList {
 public:
  // Adds the rules of a list text (lines ending in LF, CR LF or CR).
  void Add(std::wstring_view listText);

  // True when a rule matches the address and no exception does.
  bool Matches(std::wstring_view address) const;

  std::size_t RuleCount() const { return ruleCount_; }
  std::size_t SkippedCount() const { return skipped_; }

  static constexpr std::size_t kLongestRule = 1024;
  static constexpr std::size_t kMostRules = 200000;

 private:
  struct Rule {
    std::wstring body;     // lower case; * and ^ as wildcards
    bool hostAnchor = false;
    bool startAnchor = false;
    bool endAnchor = false;
    bool plain = false;    // no wildcard: a plain search
  };
  struct Rules {
    std::vector<Rule> general;
    // "||host^..." rules by their host, looked up with each suffix of an address's host.
    std::unordered_multimap<std::wstring, Rule> byHost;
    bool Matches(std::wstring_view lowerAddress) const;
  };
  void AddLine(std::wstring_view line);

  Rules block_;
  Rules allow_;
  std::size_t ruleCount_ = 0;
  std::size_t skipped_ = 0;
};

// The built-in list: generic advertisement hosts and paths, always in force; a list file in the
// data folder adds its rules and exceptions to it.
std::wstring_view BuiltInAdPatterns();

}  // namespace dav::hook
