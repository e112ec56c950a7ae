#include "model/analysis.h"

#include <algorithm>

#include "analysis/ladder.h"
#include "analysis/overlap.h"
#include "analysis/separation.h"
#include "values/engnotation.h"

namespace tavlin {

Extent WorkingExtent(const KeySet& keys) {
  const Extent extent = ExtentOf(keys);
  return {std::max(extent.rows, 1), std::max(extent.columns, 1)};
}

ResultBasis BasisOf(const DesignModel& design) {
  return BasisOf(design.conditions, design.ladder, design.typed.keys,
                 Human2Double(FieldText(design.typed, "ADMaxImpEF")), design.typed.seriesRow,
                 !design.typed.enhanced);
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
  const Extent extent = WorkingExtent(design.keys);
  const OverlapAnalysis overlaps = AnalyseOverlaps(model, design.ladder, design.keys, extent);
  const KeySet& marked = overlaps.overlapping;
  result.lastPullDown = overlaps.lastPullDown;
  result.worstKey = overlaps.worstKey;
  const LadderWindows windows = WindowsOf(model, design.ladder, design.keys, extent);
  result.idle = model.idleWindow();
  const LadderOrder order = LadderOrderOf(design.keys, Extent{8, 8});
  for (int n = 0; n < order.count; ++n) {
    const int k = order.order[static_cast<std::size_t>(n)];
    KeyResult key;
    key.position = k;
    key.row = KeyRow(k);
    key.column = KeyColumn(k);
    key.name = design.names[static_cast<std::size_t>(k)];
    const double pullDown = PullDown(design.ladder, key.row, key.column);
    key.voltage = NominalVoltage(design.conditions.V, design.ladder.top, pullDown);
    key.window = model.window(pullDown);
    key.marked = marked.test(static_cast<std::size_t>(k));
    (key.marked ? result.marked : result.good) += 1;
    result.keys.push_back(std::move(key));
  }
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
  return DecoderKeysOf(ModelOf(d), d.ladder, good, d.names);
}

}  // namespace tavlin
