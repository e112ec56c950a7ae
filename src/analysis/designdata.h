// A design as plain data, as the A/D map and the verification take it from the design window:
// the conditions, the resistor ladder (a matrix or a chain), the keys present and their names.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "analysis/chain.h"
#include "analysis/keywindow.h"
#include "analysis/ladder.h"
#include "analysis/windowset.h"

namespace tavlin {

struct DesignData {
  Conditions conditions;
  LadderKind kind = LadderKind::Matrix;
  Ladder ladder;  // the matrix ladder's resistors
  // The chain ladder's resistors: chain key i is the i-th present key in ladder order, and the
  // chain holds exactly the present keys (ChainOfKeys).
  Chain chain;
  KeySet keys;                        // the keys present
  std::array<std::string, 64> names;  // key names by position
  friend bool operator==(const DesignData&, const DesignData&) = default;
};

// The chain resistors read from their texts (texts[0] the top R0, texts[i] the resistor Ri),
// each in engineering notation as the ladder's fields read; `keys` resistors are read (clamped
// to 0 .. kMaxChainKeys), a missing text reads as 0, a missing resistor.
Chain ReadChainTexts(std::span<const std::string> texts, int keys);

// The number of present keys: the keys a chain ladder for them holds (at most kMaxChainKeys).
int ChainKeysOf(const KeySet& keys);

// The top resistor of the design's ladder, whichever kind it is.
double TopOf(const DesignData& design);

// Every key's pull-down resistance (without contact resistance) by position: the matrix's row
// and column sums, or the chain's sum down to the key's tap. Positions without a key read as an
// open chain on a chain ladder.
std::array<double, 64> PullDownsOf(const DesignData& design);

// The model of the design's conditions and top resistor.
WindowModel ModelOf(const DesignData& design);

// The present keys that Check marks: their windows share counts with another key's or with the
// idle window, or the classic comparison marks them. The whole extent of the keys is analysed.
KeySet OverlappingKeysOf(const DesignData& design);

// The keys a decoder of the design holds: the present keys that the analysis of the design as it
// stands does not mark. Generate Code (every format), the verification and the A/D map all take
// their keys from here, so they decode the same keys whatever an earlier Check marked.
KeySet DecodedKeySetOf(const DesignData& design);

// The decoded keys (DecodedKeySetOf) with their windows and names, in decoder order.
std::vector<DecoderKey> DecodedKeysOf(const DesignData& design);

// The present keys a decoder leaves out (the keys Check marks), with their windows and names,
// sorted by the low ends of their windows. Their code is kKeyNone: what the C decoder returns
// for them.
std::vector<DecoderKey> LeftOutKeysOf(const DesignData& design);

}  // namespace tavlin
