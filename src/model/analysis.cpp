#include "model/analysis.h"

#include "analysis/ladder.h"
#include "analysis/overlap.h"
#include "analysis/separation.h"
#include "values/engnotation.h"

namespace tavlin {

ResultBasis BasisOf(const DesignModel& design) {
  const double impedance = Human2Double(FieldText(design.typed, "ADMaxImpEF"));
  if (design.typed.ladder == LadderKind::Chain) {
    return ChainBasisOf(design.conditions, design.chain, design.typed.keys, impedance,
                        design.typed.seriesRow, !design.typed.enhanced);
  }
  return BasisOf(design.conditions, design.ladder, design.typed.keys, impedance,
                 design.typed.seriesRow, !design.typed.enhanced);
}

bool DesignAnalysis::describes(const DesignModel& now) const {
  return basis == BasisOf(now);
}

DesignAnalysis Analyse(const DesignModel& typed) {
  DesignAnalysis result;
  const DesignData design = PlainDesign(typed);
  result.design = design;
  result.basis = BasisOf(typed);
  const WindowModel model = ModelOf(design);
  const KeySet marked = OverlappingKeysOf(design);
  const std::array<double, 64> pullDowns = PullDownsOf(design);
  result.idle = model.idleWindow();
  const LadderOrder order = LadderOrderOf(design.keys, Extent{8, 8});
  for (int n = 0; n < order.count; ++n) {
    const int k = order.order[static_cast<std::size_t>(n)];
    KeyResult key;
    key.position = k;
    key.row = KeyRow(k);
    key.column = KeyColumn(k);
    key.name = design.names[static_cast<std::size_t>(k)];
    const double pullDown = pullDowns[static_cast<std::size_t>(k)];
    key.voltage = NominalVoltage(design.conditions.V, TopOf(design), pullDown);
    key.window = model.window(pullDown);
    key.marked = marked.test(static_cast<std::size_t>(k));
    (key.marked ? result.marked : result.good) += 1;
    result.keys.push_back(std::move(key));
  }
  if (design.kind == LadderKind::Chain) {
    const Separation separation = ChainWindowsOf(model, design.chain).separation;
    result.solved = separation.solved && marked.none();
    result.margin = separation.margin;
    return result;
  }
  const Extent extent = ExtentOf(design.keys);
  const LadderWindows windows = WindowsOf(model, design.ladder, design.keys, extent);
  const Separation separation = SeparationOf(windows, result.idle);
  result.solved = separation.solved && marked.none();
  result.margin = separation.margin;
  return result;
}

std::vector<DecoderKey> DecodedKeys(const DesignAnalysis& analysis) {
  const DesignData& d = analysis.design;
  KeySet good;
  for (const KeyResult& key : analysis.keys) {
    if (!key.marked) good.set(static_cast<std::size_t>(key.position));
  }
  return DecoderKeysOf(ModelOf(d), PullDownsOf(d), good, d.names);
}

}  // namespace tavlin
