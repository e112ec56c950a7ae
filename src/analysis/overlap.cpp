// The overlap analysis: which keys' windows of A/D counts touch or overlap, and a score.
#include "analysis/overlap.h"

#include <algorithm>
#include <limits>

#include "analysis/windowset.h"

namespace tavlin {

namespace {

// Penalty arithmetic saturates: counts of very wide converters must not overflow the score.
std::int64_t SatAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

std::int64_t SatSub(std::int64_t a, std::int64_t b) {
  std::int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

std::size_t At(int k) {
  return static_cast<std::size_t>(k);
}

}  // namespace

LadderWindows WindowsOf(const WindowModel& model, const Ladder& ladder, const KeySet& keys,
                        Extent extent) {
  LadderWindows w;
  w.fullCount = model.fullCount();
  w.extent = {std::clamp(extent.rows, 0, 8), std::clamp(extent.columns, 0, 8)};
  // The chain sums are built once per column and per row, in the order of PullDown: the column
  // chain from H(c) down to H(1), then the row chain from L(r - 1) down to L(0).
  for (int c = 0; c < w.extent.columns; ++c) {
    double columnSum = 0;
    for (int i = c; i >= 1; --i) columnSum += ChainValue(ladder.column[At(i)]);
    for (int r = 0; r < w.extent.rows; ++r) {
      const int k = KeyPosition(r, c);
      if (!keys[At(k)]) continue;
      double sum = columnSum;
      for (int i = r - 1; i >= 0; --i) sum += ChainValue(ladder.row[At(i)]);
      w.keys.set(At(k));
      w.pullDown[At(k)] = sum;
      w.counts[At(k)] = model.keyCounts(sum);
      w.last = k;
    }
  }
  return w;
}

ClassicScore ClassicOverlapScore(const LadderWindows& w) {
  ClassicScore result;
  std::array<std::int64_t, 64> penalty{};
  const int rows = w.extent.rows;
  const int columns = w.extent.columns;
  const auto present = [&w](int k) { return k >= 0 && k < 64 && w.keys[At(k)]; };

  // Compares key1 (the current key) with key2 under one of the four rules. The key with the
  // larger pull-down is the upper key; windows that merely touch count as overlapping.
  const auto compare = [&](int key1, int key2, int rule) {
    const KeyCounts& k1 = w.counts[At(key1)];
    const KeyCounts& k2 = w.counts[At(key2)];
    const bool upper = w.pullDown[At(key1)] > w.pullDown[At(key2)];
    // Upper key 1: its lowest voltage (a) against the lower key's highest (b), and the reverse.
    const std::int64_t ha = upper ? k1.minHigh : k1.high;
    const std::int64_t la = upper ? k1.low : k1.maxLow;
    const std::int64_t hb = upper ? k2.high : k2.minHigh;
    const std::int64_t lb = upper ? k2.maxLow : k2.low;
    const bool overlap = upper ? la <= hb : lb <= ha;
    if (!overlap) return;
    result.marked.set(At(key1));
    result.marked.set(At(key2));
    penalty[At(key2)] = SatAdd(penalty[At(key2)], SatAdd(10000, SatSub(ha, lb)));
    const std::int64_t depth = rule == 1 && upper ? SatSub(hb, la) : SatSub(ha, lb);
    penalty[At(key1)] = SatAdd(penalty[At(key1)], SatAdd(10000, depth));
    if (!upper && (rule == 2 ? la < hb : hb < la)) result.worstKey = key1;
  };

  int previous = -1;
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      const int k = KeyPosition(r, c);
      if (!present(k)) continue;
      if (r <= rows - 3 && present(k - 16)) compare(k, k - 16, 1);
      if (previous >= 0) compare(k, previous, 2);
      previous = k;
      if (c <= columns - 2 && present(k + 1)) compare(k, k + 1, 3);
      const int topOfPrevious = KeyPosition(rows - 1, c - 1);
      if (c != 0 && r < 3 && present(topOfPrevious)) compare(k, topOfPrevious, 4);
    }
  }
  for (std::int64_t p : penalty) result.score = SatAdd(result.score, p);
  return result;
}

KeySet UnseparatedKeys(const LadderWindows& w, KeyWindow idle) {
  std::array<KeyWindow, kMaxWindows> windows{};
  std::array<int, kMaxWindows> position{};
  std::size_t n = 0;
  // In ladder order, in which the windows of a sound ladder rise.
  for (int c = 0; c < w.extent.columns; ++c) {
    for (int r = 0; r < w.extent.rows; ++r) {
      const int k = KeyPosition(r, c);
      if (!w.keys[At(k)]) continue;
      position[n] = k;
      windows[n++] = w.markWindow(k);
    }
  }
  windows[n] = idle;
  const WindowSet set(std::span<const KeyWindow>(windows.data(), n + 1));
  KeySet result;
  for (std::size_t i = 0; i < n; ++i) {
    if (!set.standsApart(i)) result.set(At(position[i]));
  }
  return result;
}

OverlapAnalysis AnalyseOverlaps(const WindowModel& model, const Ladder& ladder, const KeySet& keys,
                                Extent extent) {
  const LadderWindows w = WindowsOf(model, ladder, keys, extent);
  const ClassicScore classic = ClassicOverlapScore(w);
  OverlapAnalysis result;
  result.score = classic.score;
  result.worstKey = classic.worstKey;
  result.overlapping = classic.marked | UnseparatedKeys(w, model.idleWindow());
  if (w.last >= 0) result.lastPullDown = w.pullDown[At(w.last)];
  return result;
}

}  // namespace tavlin
