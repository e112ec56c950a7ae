#include "analysis/designdata.h"

#include "analysis/overlap.h"

namespace tavlin {

WindowModel ModelOf(const DesignData& design) {
  return WindowModel(design.conditions, design.ladder.top);
}

KeySet OverlappingKeysOf(const DesignData& design) {
  return AnalyseOverlaps(ModelOf(design), design.ladder, design.keys, ExtentOf(design.keys))
      .overlapping;
}

std::vector<DecoderKey> DecodedKeysOf(const DesignData& design) {
  const KeySet good = design.keys & ~OverlappingKeysOf(design);
  return DecoderKeysOf(ModelOf(design), design.ladder, good, design.names);
}

}  // namespace tavlin
