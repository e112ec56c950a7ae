// Benchmarks of the overlap analysis and the resistor search on a full 8 x 8 keypad.
// Run by hand: build/default/bench/tavlin_bench
#include <benchmark/benchmark.h>

#include "design/kbdcalcwi.h"

namespace tavlin {
namespace {

void FullGrid(KbdCalcWI& w) {
  auto type = [&w](const char* name, const char* text) { w.ui.setText(w.ui.at(name), text); };
  type("ADResEF", "12");
  type("ADAccEF", "1");
  type("ADMaxImpEF", "10k");
  type("NumRowEF", "8");
  type("NumColEF", "8");
  w.ui.setRow(w.ui.at("SeriesPU"), 5);  // E192
  w.ui.setValue(w.ui.at("MaxDistRB"), true);
}

void BM_CheckDiffFullGrid(benchmark::State& state) {
  KbdCalcWI w;
  FullGrid(w);
  w.ui.press(w.ui.at("PushButton1"));
  for (auto _ : state) benchmark::DoNotOptimize(w.CheckDiff(8, 8));
}
BENCHMARK(BM_CheckDiffFullGrid);

void BM_FindEnhancedFullGridE192(benchmark::State& state) {
  KbdCalcWI w;
  FullGrid(w);
  for (auto _ : state) w.PushButton1_Action();
}
BENCHMARK(BM_FindEnhancedFullGridE192)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavlin

BENCHMARK_MAIN();
