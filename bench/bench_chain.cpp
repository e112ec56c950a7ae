// Benchmarks of the chain ladder: Find Best Values and the bound for 64 keys wired one by one,
// the largest chain, on the converters and series of the design-quality grid.
#include <benchmark/benchmark.h>

#include "analysis/chain.h"
#include "search/chainsearch.h"
#include "values/plainnumber.h"

namespace tavlin {
namespace {

// Impedance 10k, every other field at the design window's start value.
ChainSearchInput GridChain(int keys, std::int64_t bits, double accuracy, int seriesRow) {
  ChainSearchInput in;
  in.seriesRow = seriesRow;
  in.keys = keys;
  in.impedance = 10000;
  in.conditions = {.V = 3.3,
                   .N = bits,
                   .A = accuracy,
                   .T = PlainValue(SeriesOfRow(seriesRow).tolerance),
                   .C = 100,
                   .Tmax = 40,
                   .Tmin = 10,
                   .Rc = 5};
  return in;
}

// Arguments: bits, accuracy, series row.
void BM_FindBestChain64(benchmark::State& state) {
  const ChainSearchInput in = GridChain(64, state.range(0), static_cast<double>(state.range(1)),
                                        static_cast<int>(state.range(2)));
  for (auto _ : state) benchmark::DoNotOptimize(FindBestChain(in));
}
BENCHMARK(BM_FindBestChain64)
    ->ArgsProduct({{8, 10, 12}, {1, 2}, {2, 4, 5}})
    ->ArgNames({"bits", "accuracy", "series"})
    ->Unit(benchmark::kMillisecond);

void BM_ChainMarginBound64(benchmark::State& state) {
  const ChainSearchInput in = GridChain(64, 12, 1, 5);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ChainMarginBound(in.conditions, in.impedance, in.keys));
  }
}
BENCHMARK(BM_ChainMarginBound64)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavlin
