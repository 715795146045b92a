// The time to judge one image's address (one AdPatternList::Matches) for addresses a page makes
// long on purpose:
//   BuiltInListOnLongHost  the built-in list on "data:,x://a.a.a...": a host of that many characters
//   ManyAsRuleOnLongRun    the rule "a*" + 1,000 "a" + "b" on "http://x/aaa...": that many "a"
// at 1,000 and 2,000 characters (inside the judged part: the time grows with the length) and at
// the lengths that took seconds with a matcher that goes back (320,000; 4,000 and 64,000) and
// twice those (beyond the judged part: the time stays). Quote the time per image and the ratio of
// each length to its half.
#include <benchmark/benchmark.h>

#include <string>

#include "browserhelper/AdPatternList.h"

namespace {

using dav::hook::AdPatternList;

std::wstring Repeat(std::wstring_view piece, std::size_t length) {
  std::wstring text;
  while (text.size() < length) text += piece;
  text.resize(length);
  return text;
}

void Judge(benchmark::State& state, const AdPatternList& list, const std::wstring& address) {
  bool marked = false;
  for (auto _ : state) {
    marked = list.Matches(address);
    benchmark::DoNotOptimize(marked);
  }
  state.SetLabel(marked ? "marked" : "not marked");
}

void BuiltInListOnLongHost(benchmark::State& state) {
  AdPatternList list;
  list.Add(dav::hook::BuiltInAdPatterns());
  Judge(state, list, L"data:,x://" + Repeat(L"a.", static_cast<std::size_t>(state.range(0))));
}

void ManyAsRuleOnLongRun(benchmark::State& state) {
  AdPatternList list;
  list.Add(L"a*" + Repeat(L"a", 1000) + L"b");
  Judge(state, list, L"http://x/" + Repeat(L"a", static_cast<std::size_t>(state.range(0))));
}

BENCHMARK(BuiltInListOnLongHost)->Arg(1000)->Arg(2000)->Arg(320000)->Arg(640000);
BENCHMARK(ManyAsRuleOnLongRun)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(64000)->Arg(128000);

}  // namespace

BENCHMARK_MAIN();
