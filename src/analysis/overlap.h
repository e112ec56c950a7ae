// The overlap analysis on plain data: every present key's window, which keys cannot be told
// apart (from another key or from an idle keypad), and the classic overlap score.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include "analysis/keywindow.h"
#include "analysis/ladder.h"

namespace tavlin {

// What the classic comparison of neighbours in ladder order finds: the score that the resistor
// search minimises (10000 and the overlap depth per overlapping comparison, added to both keys;
// 0 when no compared pair overlaps), the keys of the overlapping comparisons, and the worst key
// of its rule, when one of the comparisons set it (the last one that did).
struct ClassicScore {
  std::int64_t score = 0;
  KeySet marked;
  std::optional<int> worstKey;
};

// The whole analysis of one design.
struct OverlapAnalysis {
  std::int64_t score = 0;       // the classic score
  std::optional<int> worstKey;  // as ClassicScore
  // Every present key that cannot be told apart: its window shares a count with another
  // key's window or with the idle window, or the classic comparison marked it.
  KeySet overlapping;
  // Pull-down resistance of the last present key in ladder order (the highest column and,
  // within it, the highest row); nothing when no key is present.
  std::optional<double> lastPullDown;
};

// The windows of the present keys inside the extent, by position (other entries stay 0).
struct LadderWindows {
  std::array<double, 64> pullDown{};
  std::array<KeyCounts, 64> counts{};
  KeySet keys;  // the present keys inside the extent
  Extent extent;
  int last = -1;  // the last present key in ladder order, -1 when there is none
  // The converter's largest count, 2^N - 1. A key at the reference voltage read by a converter
  // accurate to less than half a count has its low end one count above it (an empty window);
  // telling keys apart takes that low end as this count, so that such a key meets the idle
  // window instead of passing as good while it can never be read.
  std::int64_t fullCount = std::numeric_limits<std::int64_t>::max();
  KeyWindow markWindow(int k) const {
    const KeyCounts& c = counts[static_cast<std::size_t>(k)];
    return {c.low < fullCount ? c.low : fullCount, c.high};
  }
};
LadderWindows WindowsOf(const WindowModel& model, const Ladder& ladder, const KeySet& keys,
                        Extent extent);

// The classic comparison: each key in ladder order against the key two rows up, the key before
// it in ladder order, the key to its right and, in the three lowest rows, the top key of the
// previous column.
ClassicScore ClassicOverlapScore(const LadderWindows& windows);

// The keys whose windows share a count with another present key's window or with the idle
// window.
KeySet UnseparatedKeys(const LadderWindows& windows, KeyWindow idle);

// The full analysis of the present keys inside the extent (callers pass the extent of the keys,
// so every present key takes part). No allocation, no shared state: safe from any thread.
OverlapAnalysis AnalyseOverlaps(const WindowModel& model, const Ladder& ladder, const KeySet& keys,
                                Extent extent);

}  // namespace tavlin
