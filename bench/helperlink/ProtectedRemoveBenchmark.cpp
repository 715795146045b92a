// Removing an entry from the protected list: the time per entry should not grow with the list's
// length, even when the removed text occurs many times. Compare the per-item figures of the two
// lengths (items_per_second), which stay close when the removal is linear.
#include <benchmark/benchmark.h>

#include <string>

#include "helperlink/protected/ProtectedMatching.h"

namespace {

// Every third entry is the one to remove.
dav::TitleCollection ListWithDuplicates(std::size_t length) {
  dav::TitleCollection list;
  list.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    list.push_back(i % 3 == 0 ? L"ads" : L"site" + std::to_wstring(i));
  }
  return list;
}

void RemoveDuplicates(benchmark::State& state) {
  const auto length = static_cast<std::size_t>(state.range(0));
  const dav::TitleCollection original = ListWithDuplicates(length);
  for (auto _ : state) {
    state.PauseTiming();
    dav::TitleCollection list = original;
    state.ResumeTiming();
    benchmark::DoNotOptimize(dav::RemoveFromCollection(L"ads", list));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(length));
}
BENCHMARK(RemoveDuplicates)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
