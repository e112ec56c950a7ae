// Benchmark of the analysis of two keys at once on a full 8 x 8 keypad (2016 pairs): every
// pair's network solved, its worst-case window and the decoder's reading.
// Run by hand: build/default/bench/tavlin_bench --benchmark_filter=Pairs
#include <benchmark/benchmark.h>

#include "analysis/designdata.h"
#include "analysis/pairs.h"
#include "design/kbdcalcwi.h"

namespace tavlin {
namespace {

// Goal: at most 20 ms for the 2016 pairs.
void BM_PairsFullGrid(benchmark::State& state) {
  KbdCalcWI w;
  auto type = [&w](const char* name, const char* text) { w.ui.setText(w.ui.at(name), text); };
  type("ADResEF", "12");
  type("ADAccEF", "1");
  type("ADMaxImpEF", "10k");
  type("NumRowEF", "8");
  type("NumColEF", "8");
  w.ui.setRow(w.ui.at("SeriesPU"), 5);  // E192
  w.ui.setValue(w.ui.at("MaxDistRB"), true);
  w.ui.press(w.ui.at("PushButton1"));
  DesignData design;
  design.conditions = w.ReadConditions();
  design.ladder = w.ReadLadder();
  design.keys = w.PresentKeys();
  const WindowModel model = ModelOf(design);
  for (auto _ : state) {
    // The decoded keys are part of the work: they come from the overlap analysis.
    const PairAnalysis a =
        AnalyseMatrixPairs(model, design.ladder, design.keys, DecodedKeysOf(design));
    if (a.pairs.size() != 2016) state.SkipWithError("not 2016 pairs");
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_PairsFullGrid)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavlin
