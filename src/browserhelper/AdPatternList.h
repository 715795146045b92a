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
//
// A page chooses its items' addresses, so the time to judge one is bounded whatever it holds:
// a rule's parts between stars are found in order, each at its leftmost place, never going back,
// each with a bit-parallel search (time linear in the address for any rule); the host is looked
// up in place, only with the suffixes whose length some rule's host has; and only the first
// kLongestJudgedAddress characters of an address are judged (AddressParts.h).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dav::hook {

class AdPatternList {
 public:
  // Adds the rules of a list text (lines ending in LF, CR LF or CR).
  void Add(std::wstring_view listText);

  // True when a rule matches the address and no exception does. An address longer than
  // kLongestJudgedAddress is judged by its first part, whose end is not the address's end: there
  // "^" and an end anchor "|" do not match.
  bool Matches(std::wstring_view address) const;

  std::size_t RuleCount() const { return ruleCount_; }
  std::size_t SkippedCount() const { return skipped_; }

  static constexpr std::size_t kLongestRule = 1024;
  static constexpr std::size_t kMostRules = 200000;

 private:
  struct Rule {
    std::wstring body;  // lower case; * and ^ as wildcards
    bool hostAnchor = false;
    bool startAnchor = false;
    bool endAnchor = false;
  };
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::wstring_view text) const { return std::hash<std::wstring_view>{}(text); }
  };
  struct Rules {
    std::vector<Rule> general;
    // "||host^..." rules by their host, looked up with those suffixes of an address's host that
    // start a label and have the length of some rule's host.
    std::unordered_multimap<std::wstring, Rule, TextHash, std::equal_to<>> byHost;
    std::vector<bool> hostLengths;  // [n]: some rule's host has n characters
    std::size_t longestHost = 0;
    bool Matches(std::wstring_view lowerAddress, bool whole) const;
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
