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
  result.design = PlainDesign(typed);
  const DesignData& design = result.design;
  result.basis = BasisOf(typed);
  const WindowModel model = ModelOf(design);
  result.idle = model.idleWindow();
  // One set of windows for the marks, the classic comparison's traces, each key and the margin.
  const LadderWindows windows =
      WindowsOf(model, design.ladder, design.keys, WorkingExtent(design.keys));
  const ClassicScore classic = ClassicOverlapScore(windows);
  const Separation separation = SeparationOf(windows, result.idle);
  const KeySet marked = classic.marked | separation.unseparated;
  result.worstKey = classic.worstKey;
  if (windows.last >= 0)
    result.lastPullDown = windows.pullDown[static_cast<std::size_t>(windows.last)];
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
    key.voltage = NominalVoltage(design.conditions.V, design.ladder.top, windows.pullDown[at]);
    key.window = windows.counts[at].window();
    key.marked = marked.test(at);
    (key.marked ? result.marked : result.good) += 1;
  }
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
