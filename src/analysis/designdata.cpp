/*
 * Turns a design into what the decoders, verification and A/D map use. TopOf and PullDownsOf pick
 * the matrix or the chain resistors by `kind`, and ModelOf pairs the conditions with that top
 * resistor. OverlappingKeysOf marks keys, DecodedKeySetOf keeps the other present keys, and
 * DecodedKeysOf and LeftOutKeysOf turn those two sets into key lists. Each call works again from
 * the design alone, so results follow its current values.
 */
#include "analysis/designdata.h"

#include "analysis/overlap.h"
#include "values/engnotation.h"

namespace tavlin {

Chain ReadChainTexts(std::span<const std::string> texts, int keys) {
  Chain chain;
  chain.keys = ChainKeys(keys);
  // Stops at the smaller of the chain's key count and the number of texts; resistors not read keep
  // what a default Chain holds.
  for (std::size_t i = 0; i < static_cast<std::size_t>(chain.keys) && i < texts.size(); ++i) {
    chain.resistor[i] = Human2Double(texts[i]);
  }
  return chain;
}

int ChainKeysOf(const KeySet& keys) {
  return ChainKeys(static_cast<int>(keys.count()));
}

double TopOf(const DesignData& design) {
  return design.kind == LadderKind::Chain ? design.chain.top() : design.ladder.top;
}

std::array<double, 64> PullDownsOf(const DesignData& design) {
  std::array<double, 64> pullDown{};
  if (design.kind == LadderKind::Matrix) {
    for (int k = 0; k < 64; ++k) {
      // Every one of the 64 positions gets a value, whether or not a key is there.
      pullDown[static_cast<std::size_t>(k)] = PullDown(design.ladder, KeyRow(k), KeyColumn(k));
    }
    return pullDown;
  }
  // Positions without a key read as an open chain; the loop then overwrites only the present keys.
  pullDown.fill(kOpenChainOhms);
  // An 8 x 8 extent takes in every present key, so the nth key in ladder order takes tap n. With
  // keys at 56 (row 0, column 0) and 48 (row 1, column 0), 56 takes tap 0 and 48 tap 1.
  const LadderOrder order = LadderOrderOf(design.keys, Extent{8, 8});
  for (int n = 0; n < order.count; ++n) {
    pullDown[static_cast<std::size_t>(order.order[static_cast<std::size_t>(n)])] =
        ChainPullDown(design.chain, n);
  }
  return pullDown;
}

WindowModel ModelOf(const DesignData& design) {
  return WindowModel(design.conditions, TopOf(design));
}

KeySet OverlappingKeysOf(const DesignData& design) {
  if (design.kind == LadderKind::Matrix) {
    return AnalyseOverlaps(ModelOf(design), design.ladder, design.keys, ExtentOf(design.keys))
        .overlapping;
  }
  const ChainWindows windows = ChainWindowsOf(ModelOf(design), design.chain);
  const LadderOrder order = LadderOrderOf(design.keys, Extent{8, 8});
  KeySet marked;
  for (int n = 0; n < order.count; ++n) {
    // A key beyond the chain's reach has no tap: it is marked, as an open key would be.
    const bool onChain = n < windows.keys;
    marked.set(static_cast<std::size_t>(order.order[static_cast<std::size_t>(n)]),
               !onChain || windows.marked.test(static_cast<std::size_t>(n)));
  }
  return marked;
}

KeySet DecodedKeySetOf(const DesignData& design) {
  // The present keys less those the analysis marks.
  return design.keys & ~OverlappingKeysOf(design);
}

std::vector<DecoderKey> DecodedKeysOf(const DesignData& design) {
  // Passes the pull-down array, so chain designs are read by their tap sums and not by the matrix
  // fields.
  return DecoderKeysOf(ModelOf(design), PullDownsOf(design), DecodedKeySetOf(design), design.names);
}

std::vector<DecoderKey> LeftOutKeysOf(const DesignData& design) {
  std::vector<DecoderKey> keys = DecoderKeysOf(
      ModelOf(design), design.ladder, design.keys & OverlappingKeysOf(design), design.names);
  // Every left-out entry gets kKeyNone, whatever code DecoderKeysOf gave it.
  for (DecoderKey& key : keys) key.code = kKeyNone;
  return keys;
}

}  // namespace tavlin
