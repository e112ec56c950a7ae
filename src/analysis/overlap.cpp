// The overlap analysis: which keys' windows of A/D counts touch or overlap, and a score.
#include <algorithm>
#include <array>
#include <limits>

#include "design/kbdcalcwi.h"
#include "values/plainnumber.h"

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

// Marks a position without a key in the pull-down table.
constexpr double kNoKey = -123456;

}  // namespace

std::int64_t KbdCalcWI::KeyCount(std::int64_t& good, std::int64_t& overlapping) const {
  good = 0;
  for (int k = 0; k < 64; ++k) {
    if (picture(k) == Picture::KeySwitch) ++good;
  }
  overlapping = 0;
  for (int k = 0; k < 64; ++k) {
    if (picture(k) == Picture::KeySwitchHiLite) ++overlapping;
  }
  return 0;
}

std::int64_t KbdCalcWI::CheckDiff(std::int64_t columns, std::int64_t rows) {
  // Callers pass MaxColumn + 1 and MaxRow + 1; anything else is kept inside the grid.
  const int cols = static_cast<int>(std::clamp<std::int64_t>(columns, 0, 8));
  const int nrows = static_cast<int>(std::clamp<std::int64_t>(rows, 0, 8));
  const LadderInputs in = ReadLadderInputs();

  // Clear the marks of an earlier analysis inside the analysed rectangle.
  for (int r = 0; r < nrows; ++r) {
    for (int c = 0; c < cols; ++c) {
      Control& canvas = KeyCA(KeyPosition(r, c));
      if (canvas.picture == Picture::KeySwitchHiLite) ui.setPicture(canvas, Picture::KeySwitch);
    }
  }

  // Pull-down pass. Each chain field is parsed once; a field reading 0 is an open chain.
  std::array<double, 8> h{};
  std::array<double, 7> l{};
  for (int i = 1; i < cols; ++i) {
    const double v = Human2Double(HiSideREF(i).text);
    h[static_cast<std::size_t>(i)] = v == 0 ? kOpenChainOhms : v;
  }
  for (int j = 0; j + 1 < nrows; ++j) {
    const double v = Human2Double(LoSideREF(j).text);
    l[static_cast<std::size_t>(j)] = v == 0 ? kOpenChainOhms : v;
  }
  std::array<double, 64> pullDown;
  pullDown.fill(kNoKey);
  for (int c = 0; c < cols; ++c) {
    for (int r = 0; r < nrows; ++r) {
      const int k = KeyPosition(r, c);
      if (!keyPresent(k)) continue;
      PullDownSum = 0;
      for (int i = c; i >= 1; --i) PullDownSum += h[static_cast<std::size_t>(i)];
      for (int j = r - 1; j >= 0; --j) PullDownSum += l[static_cast<std::size_t>(j)];
      pullDown[static_cast<std::size_t>(k)] = PullDownSum;
    }
  }

  std::array<std::int64_t, 64> penalty{};
  // Compares key1 (the current key) with key2 under one of the four rules.
  auto compare = [&](int key1, int key2, int rule) {
    const double p1 = pullDown[static_cast<std::size_t>(key1)];
    const double p2 = pullDown[static_cast<std::size_t>(key2)];
    const bool upper = p1 > p2;
    // Upper key 1: its lowest voltage against the lower key's highest, and the reverse.
    const double va = upper ? KeyVmin(in, p1) : KeyVmax(in, p1);
    const double vb = upper ? KeyVmax(in, p2) : KeyVmin(in, p2);
    std::int64_t ha = 0, la = 0, hb = 0, lb = 0;
    ADof(ha, la, va, in.N, in.A, in.V);
    ADof(hb, lb, vb, in.N, in.A, in.V);
    // Windows that merely touch count as overlapping.
    const bool overlap = upper ? la <= hb : lb <= ha;
    if (!overlap) return;
    ui.setPicture(KeyCA(key1), Picture::KeySwitchHiLite);
    ui.setPicture(KeyCA(key2), Picture::KeySwitchHiLite);
    auto& p2Penalty = penalty[static_cast<std::size_t>(key2)];
    auto& p1Penalty = penalty[static_cast<std::size_t>(key1)];
    p2Penalty = SatAdd(p2Penalty, SatAdd(10000, SatSub(ha, lb)));
    const std::int64_t depth = rule == 1 && upper ? SatSub(hb, la) : SatSub(ha, lb);
    p1Penalty = SatAdd(p1Penalty, SatAdd(10000, depth));
    if (!upper && (rule == 2 ? la < hb : hb < la)) WorstKeyIndex = key1;
  };

  // Pair pass, in ladder order: column by column, each column from the bottom row up.
  int previous = -1;
  for (int c = 0; c < cols; ++c) {
    for (int r = 0; r < nrows; ++r) {
      const int k = KeyPosition(r, c);
      if (!keyPresent(k)) continue;
      if (r <= nrows - 3 && keyPresent(k - 16)) compare(k, k - 16, 1);
      if (previous >= 0) compare(k, previous, 2);
      previous = k;
      if (c <= cols - 2 && keyPresent(k + 1)) compare(k, k + 1, 3);
      const int topOfPrevious = KeyPosition(nrows - 1, c - 1);
      if (c != 0 && r < 3 && keyPresent(topOfPrevious)) compare(k, topOfPrevious, 4);
    }
  }

  std::int64_t score = 0;
  for (std::int64_t p : penalty) score = SatAdd(score, p);
  return score;
}

}  // namespace tavlin
