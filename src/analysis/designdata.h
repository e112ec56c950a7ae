// A design as plain data, as the A/D map and the verification take it from the design window:
// the conditions, the resistor ladder, the keys present and their names.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/keywindow.h"
#include "analysis/ladder.h"
#include "analysis/windowset.h"

namespace tavlin {

struct DesignData {
  Conditions conditions;
  Ladder ladder;
  KeySet keys;                        // the keys present
  std::array<std::string, 64> names;  // key names by position
  friend bool operator==(const DesignData&, const DesignData&) = default;
};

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
