// Benchmarks of Find Best Values and its advice: every 8 x 8 keypad of the design-quality grid
// (the slowest ones), the score of one candidate, and the advice for keypads that cannot be
// solved. Wall-clock time, since the optimiser uses two threads.
#include <benchmark/benchmark.h>

#include "search/advice.h"
#include "search/best.h"
#include "values/plainnumber.h"

namespace tavlin {
namespace {

// A keypad of the grid: impedance 10k, every other field at its start value.
BestInput GridKeypad(int rows, int columns, std::int64_t bits, double accuracy, int seriesRow) {
  BestInput in;
  in.seriesRow = seriesRow;
  in.impedance = 10000;
  Conditions& c = in.conditions;
  c.V = 3.3;
  c.N = bits;
  c.A = accuracy;
  c.T = PlainValue(SeriesOfRow(seriesRow).tolerance);
  c.C = 100;
  c.Tmax = 40;
  c.Tmin = 10;
  c.Rc = 5;
  for (int r = 0; r < rows; ++r) {
    for (int col = 0; col < columns; ++col) {
      in.keys.set(static_cast<std::size_t>(KeyPosition(r, col)));
    }
  }
  in.extent = ExtentOf(in.keys);
  return in;
}

// Arguments: bits, accuracy, series row.
void BM_FindBestValues8x8(benchmark::State& state) {
  const BestInput in = GridKeypad(8, 8, state.range(0), static_cast<double>(state.range(1)),
                                  static_cast<int>(state.range(2)));
  for (auto _ : state) benchmark::DoNotOptimize(FindBestValues(in));
}
BENCHMARK(BM_FindBestValues8x8)
    ->ArgsProduct({{8, 10, 12}, {1, 2}, {2, 4, 5}})
    ->ArgNames({"bits", "accuracy", "series"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The exact score of one 8 x 8 ladder (windows, separation, tight pairs, distinct values).
void BM_ScoreOf8x8(benchmark::State& state) {
  const BestInput in = GridKeypad(8, 8, 12, 1, 5);
  const BestResult found = FindBestValues(in);
  const WindowModel model(in.conditions, found.ladder.top);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ScoreOf(model, found.ladder, in.keys, in.extent));
  }
}
BENCHMARK(BM_ScoreOf8x8);

// The advice for keypads that cannot be solved: the 4 x 4 E24 keypad on 8 bits, and 8 x 8
// keypads (the largest inputs; 8 bits and E96, 12 bits and E96).
void BM_Advice(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const BestInput in = GridKeypad(size, size, state.range(1), 2, static_cast<int>(state.range(2)));
  for (auto _ : state) benchmark::DoNotOptimize(AdviseChanges(in));
}
BENCHMARK(BM_Advice)
    ->Args({4, 8, 2})
    ->Args({8, 8, 2})
    ->Args({8, 8, 4})
    ->Args({8, 12, 4})
    ->ArgNames({"size", "bits", "series"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace
}  // namespace tavlin
