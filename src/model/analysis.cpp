/*
 * Turns a typed design into a DesignAnalysis. Analyse reads the plain design and its basis, builds
 * the window model, and then takes either the chain path or the matrix path; on the matrix path
 * one set of ladder windows feeds both the classic overlap score and the separation check. AddKeys
 * fills in the per-key results in ladder order and counts good and marked keys for both paths,
 * with each path passing in how a key's window is found. The stored basis lets describes() judge
 * staleness later, and DecodedKeys turns the unmarked keys into decoder keys.
 */
#include "model/analysis.h"

#include <algorithm>

#include "analysis/ladder.h"
#include "analysis/overlap.h"
#include "analysis/separation.h"
#include "values/engnotation.h"

namespace tavlin {

// Raises each dimension to at least 1, so an extent of 0 rows or 0 columns becomes 1; a keypad
// without keys still works on the top resistor and the first column.
Extent WorkingExtent(const KeySet& keys) {
  const Extent extent = ExtentOf(keys);
  return {std::max(extent.rows, 1), std::max(extent.columns, 1)};
}

ResultBasis BasisOf(const DesignModel& design) {
  // The maximum impedance is read in engineering notation from its field, the same reading
  // ImpedanceOf uses.
  const double impedance = Human2Double(FieldText(design.typed, "ADMaxImpEF"));
  // A chain ladder bases the result on its chain resistors instead of the matrix's; both branches
  // pass !enhanced as the minimum-values goal.
  if (design.typed.ladder == LadderKind::Chain) {
    return ChainBasisOf(design.conditions, design.chain, design.typed.keys, impedance,
                        design.typed.seriesRow, !design.typed.enhanced);
  }
  return BasisOf(design.conditions, design.ladder, design.typed.keys, impedance,
                 design.typed.seriesRow, !design.typed.enhanced);
}

bool DesignAnalysis::describes(const DesignModel& now) const {
  // Only what BasisOf keeps counts as a change, so renaming keys or changing the code style leaves
  // the analysis current.
  return basis == BasisOf(now);
}

namespace {

// Every present key of the analysed design in ladder order, with its nominal voltage, window
// and mark, and the results line's counts.
template <typename WindowAt>
void AddKeys(DesignAnalysis& result, const std::array<double, 64>& pullDowns, double top,
             const KeySet& marked, const WindowAt& windowAt) {
  const DesignData& design = result.design;
  // The order is taken over the full 8 by 8 extent, not the working extent.
  const LadderOrder order = LadderOrderOf(design.keys, Extent{8, 8});
  result.keys.reserve(static_cast<std::size_t>(order.count));
  for (int n = 0; n < order.count; ++n) {
    const int k = order.order[static_cast<std::size_t>(n)];
    const auto at = static_cast<std::size_t>(k);
    KeyResult& key = result.keys.emplace_back();
    key.position = k;
    key.row = KeyRow(k);
    key.column = KeyColumn(k);
    key.name = design.names[at];
    // The nominal voltage comes from the reference voltage, the top resistor and this key's
    // pull-down.
    key.voltage = NominalVoltage(design.conditions.V, top, pullDowns[at]);
    key.window = windowAt(at);
    key.marked = marked.test(at);
    (key.marked ? result.marked : result.good) += 1;
  }
}

// Check on a chain ladder: every key on its own tap, marked where its window is not apart.
DesignAnalysis AnalyseChain(const WindowModel& model, DesignAnalysis result) {
  const DesignData& design = result.design;
  // Only the separation verdict and margin come from the chain windows; each key's own window is
  // recomputed from its pull-down by the model.
  const ChainWindows windows = ChainWindowsOf(model, design.chain);
  const KeySet marked = OverlappingKeysOf(design);
  const std::array<double, 64> pullDowns = PullDownsOf(design);
  AddKeys(result, pullDowns, TopOf(design), marked,
          [&model, &pullDowns](std::size_t at) { return model.window(pullDowns[at]); });
  // Solved needs both the separation to hold and no key to be marked.
  result.solved = windows.separation.solved && marked.none();
  result.margin = windows.separation.margin;
  return result;
}

}  // namespace

DesignAnalysis Analyse(const DesignModel& typed) {
  DesignAnalysis result;
  result.design = PlainDesign(typed);
  const DesignData& design = result.design;
  result.basis = BasisOf(typed);
  const WindowModel model = ModelOf(design);
  result.idle = model.idleWindow();
  // The chain path returns here, skipping the classic comparison, so worstKey and lastPullDown
  // stay empty for a chain.
  if (design.kind == LadderKind::Chain) return AnalyseChain(model, std::move(result));
  // One set of windows for the marks, the classic comparison's traces, each key and the margin.
  const LadderWindows windows =
      WindowsOf(model, design.ladder, design.keys, WorkingExtent(design.keys));
  const ClassicScore classic = ClassicOverlapScore(windows);
  const Separation separation = SeparationOf(windows, result.idle);
  // A key is marked if the classic comparison marks it or if the separation check leaves it
  // unseparated.
  const KeySet marked = classic.marked | separation.unseparated;
  result.worstKey = classic.worstKey;
  // A negative last means the comparison looked at no key, and lastPullDown stays empty.
  if (windows.last >= 0)
    result.lastPullDown = windows.pullDown[static_cast<std::size_t>(windows.last)];
  AddKeys(result, windows.pullDown, design.ladder.top, marked,
          [&windows](std::size_t at) { return windows.counts[at].window(); });
  result.solved = separation.solved && marked.none();
  result.margin = separation.margin;
  return result;
}

std::vector<DecoderKey> DecodedKeys(const DesignAnalysis& analysis) {
  const DesignData& d = analysis.design;
  KeySet good;
  for (const KeyResult& key : analysis.keys) {
    // Only present, unmarked keys set a position, so the decoder never sees a marked key.
    if (!key.marked) good.set(static_cast<std::size_t>(key.position));
  }
  return DecoderKeysOf(ModelOf(d), PullDownsOf(d), good, d.names);
}

}  // namespace tavlin
