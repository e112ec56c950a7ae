// Benchmarks of the Monte Carlo verification: 100 000 builds of a full 8 x 8 keypad (every key
// pressed in each build: 6.4 million readings decoded), on one thread and on every processor.
#include <benchmark/benchmark.h>

#include "analysis/verify.h"
#include "design/kbdcalcwi.h"
#include "design/plaindesign.h"

namespace tavlin {
namespace {

// The 8 x 8 enhanced E192 search on 12 bits with 0.25 % and 25 ppm/degC parts: all 64 keys
// apart, so all 64 are in the decoder.
DesignData EightByEight() {
  KbdCalcWI w;
  auto type = [&w](const char* name, const char* text) { w.ui.setText(w.ui.at(name), text); };
  type("ADResEF", "12");
  type("ADAccEF", "1");
  type("ADMaxImpEF", "10k");
  type("NumRowEF", "8");
  type("NumColEF", "8");
  w.ui.setRow(w.ui.at("SeriesPU"), 5);  // E192
  type("RPercent", "0.25");
  type("RTempCoEF", "25");
  w.ui.setValue(w.ui.at("MaxDistRB"), true);
  w.PushButton1_Action();
  return PlainDesignOf(w);
}

// Argument: the number of threads, 0 for one per processor.
void BM_Verify8x8HundredThousandBuilds(benchmark::State& state) {
  const DesignData design = EightByEight();
  VerifyOptions options;
  options.builds = 100000;
  options.threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const Verification v = VerifyDesign(design, options);
    if (v.misreads() != 0) state.SkipWithError("misreads in an all-good design");
    benchmark::DoNotOptimize(v.keys.data());
  }
  state.counters["readings/s"] = benchmark::Counter(static_cast<double>(options.builds) * 65,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Verify8x8HundredThousandBuilds)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tavlin
