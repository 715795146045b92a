// IsProtectedAddress over 10, 100 and 1000 entries, against a plain case-sensitive substring loop
// over the same entries. The address matches no entry, so both visit every entry. Quote the ratio
// IsProtectedAddress / PlainSubstringLoop for each size.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "helperlink/protected/ProtectedMatching.h"

namespace {

const std::wstring kAddress =
    L"http://www.Popup-Server.example.com/ads/Window.html?campaign=98765&slot=top";

std::vector<std::wstring> Entries(std::size_t count) {
  std::vector<std::wstring> entries;
  entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) entries.push_back(L"Protected-Site" + std::to_wstring(i));
  return entries;
}

void IsProtectedAddress(benchmark::State& state) {
  const auto entries = Entries(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(dav::IsProtectedAddress(kAddress, entries));
}

void PlainSubstringLoop(benchmark::State& state) {
  const auto entries = Entries(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    bool found = false;
    for (auto entry = entries.rbegin(); entry != entries.rend() && !found; ++entry) {
      found = kAddress.find(*entry) != std::wstring::npos;
    }
    benchmark::DoNotOptimize(found);
  }
}

BENCHMARK(PlainSubstringLoop)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(IsProtectedAddress)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
