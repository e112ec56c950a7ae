// Benchmarks of the overlap analysis and the resistor search on a full 8 x 8 keypad, on plain
// data and through the design window.
// Run by hand: build/default/bench/tavlin_bench
#include <benchmark/benchmark.h>

#include "analysis/overlap.h"
#include "design/kbdcalcwi.h"
#include "search/classic.h"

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

ClassicSearchInput FullGridInput(const KbdCalcWI& w) {
  ClassicSearchInput input;
  input.seriesRow = 5;
  input.keys = w.PresentKeys();
  input.extent = w.DesignExtent();
  input.impedance = 10000;
  input.enhanced = true;
  input.conditions = w.ReadConditions();
  return input;
}

// One overlap analysis of 64 keys on plain data: windows, classic score, every pair, idle.
void BM_AnalyseOverlapsFullGrid(benchmark::State& state) {
  KbdCalcWI w;
  FullGrid(w);
  w.ui.press(w.ui.at("PushButton1"));
  const Ladder ladder = w.ReadLadder();
  const WindowModel model(w.ReadConditions(), ladder.top);
  const KeySet keys = w.PresentKeys();
  for (auto _ : state) {
    benchmark::DoNotOptimize(AnalyseOverlaps(model, ladder, keys, Extent{8, 8}));
  }
}
BENCHMARK(BM_AnalyseOverlapsFullGrid);

// The same analysis through the design window: fields read and pictures written.
void BM_CheckDiffFullGrid(benchmark::State& state) {
  KbdCalcWI w;
  FullGrid(w);
  w.ui.press(w.ui.at("PushButton1"));
  for (auto _ : state) benchmark::DoNotOptimize(w.CheckDiff(8, 8));
}
BENCHMARK(BM_CheckDiffFullGrid);

// The design window's Check as the button runs it: the design read as values, the session's
// analysis, the pictures, the results line and its basis written back.
void BM_CheckThroughModelFullGrid(benchmark::State& state) {
  KbdCalcWI w;
  FullGrid(w);
  w.ui.press(w.ui.at("PushButton1"));
  for (auto _ : state) w.RunCheck();
}
BENCHMARK(BM_CheckThroughModelFullGrid);

// The session's Check alone, on the design as values.
void BM_SessionCheckFullGrid(benchmark::State& state) {
  KbdCalcWI w;
  FullGrid(w);
  w.ui.press(w.ui.at("PushButton1"));
  const DesignModel design = w.ReadDesignModel();
  for (auto _ : state) benchmark::DoNotOptimize(w.session.check(design));
}
BENCHMARK(BM_SessionCheckFullGrid);

// Whether the results describe the design as it stands: the fields read once more and compared
// with the design of the last search. The desktop program asks after every change it shows.
void BM_ResultsCurrentFullGrid(benchmark::State& state) {
  KbdCalcWI w;
  FullGrid(w);
  w.ui.press(w.ui.at("PushButton1"));
  for (auto _ : state) benchmark::DoNotOptimize(w.ResultsCurrent());
}
BENCHMARK(BM_ResultsCurrentFullGrid);

// The decoded keys of the full grid, as Generate Code, the verification and the map take them.
void BM_DecodedKeysFullGrid(benchmark::State& state) {
  KbdCalcWI w;
  FullGrid(w);
  w.ui.press(w.ui.at("PushButton1"));
  for (auto _ : state) benchmark::DoNotOptimize(w.DecodedKeys());
}
BENCHMARK(BM_DecodedKeysFullGrid);

// The classic enhanced search (315 spread designs) on plain data.
void BM_ClassicEnhancedSearchFullGridE192(benchmark::State& state) {
  KbdCalcWI w;
  FullGrid(w);
  const ClassicSearchInput input = FullGridInput(w);
  for (auto _ : state) benchmark::DoNotOptimize(FindResistorValues(input));
}
BENCHMARK(BM_ClassicEnhancedSearchFullGridE192)->Unit(benchmark::kMillisecond);

// Find Resistor Values through the design window: the search, the fields and the final Check.
void BM_FindEnhancedFullGridE192(benchmark::State& state) {
  KbdCalcWI w;
  FullGrid(w);
  for (auto _ : state) w.PushButton1_Action();
}
BENCHMARK(BM_FindEnhancedFullGridE192)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavlin

BENCHMARK_MAIN();
