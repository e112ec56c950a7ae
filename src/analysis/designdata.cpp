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

KeySet DecodedKeySetOf(const DesignData& design) {
  return design.keys & ~OverlappingKeysOf(design);
}

std::vector<DecoderKey> DecodedKeysOf(const DesignData& design) {
  return DecoderKeysOf(ModelOf(design), design.ladder, DecodedKeySetOf(design), design.names);
}

std::vector<DecoderKey> LeftOutKeysOf(const DesignData& design) {
  std::vector<DecoderKey> keys = DecoderKeysOf(
      ModelOf(design), design.ladder, design.keys & OverlappingKeysOf(design), design.names);
  for (DecoderKey& key : keys) key.code = kKeyNone;
  return keys;
}

}  // namespace tavlin
