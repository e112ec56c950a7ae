/*
 * Reads the ladder fields and derives the grid facts the analysis uses: the extent of the present
 * keys, whether a position lies inside it, a key's pull-down sum and the ladder order. Row 0 is
 * the bottom row, so position 0 lies in row 7, column 0.
 */
#include "analysis/ladder.h"

#include <algorithm>

#include "values/engnotation.h"

namespace tavlin {

Extent ExtentOf(const KeySet& keys) {
  // A default Extent is 1 x 1, which is what an empty key set returns.
  Extent extent;
  for (int k = 0; k < 64; ++k) {
    if (!keys.test(static_cast<std::size_t>(k))) continue;
    // Key 0 lies in row 7, column 0, so it alone gives 8 rows and 1 column.
    extent.rows = std::max(extent.rows, KeyRow(k) + 1);
    extent.columns = std::max(extent.columns, KeyColumn(k) + 1);
  }
  return extent;
}

bool Inside(Extent extent, int k) {
  // The range test runs first, so negative positions and those above 63 are outside.
  return k >= 0 && k < 64 && KeyRow(k) < extent.rows && KeyColumn(k) < extent.columns;
}

double PullDown(const Ladder& ladder, int row, int column) {
  // Out-of-range indices read as the nearest edge of the grid.
  row = std::clamp(row, 0, 7);
  column = std::clamp(column, 0, 7);
  double sum = 0;
  // For row 2, column 1 the sum is column[1] + row[1] + row[0]. Each zero reads as 9e33, and
  // WindowsOf adds in the same order.
  for (int i = column; i >= 1; --i) sum += ChainValue(ladder.column[static_cast<std::size_t>(i)]);
  for (int i = row - 1; i >= 0; --i) sum += ChainValue(ladder.row[static_cast<std::size_t>(i)]);
  return sum;
}

LadderOrder LadderOrderOf(const KeySet& keys, Extent extent) {
  LadderOrder result;
  // With at most 8 x 8 positions, count never exceeds the 64 entries of order.
  const int columns = std::clamp(extent.columns, 0, 8);
  const int rows = std::clamp(extent.rows, 0, 8);
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      const int k = KeyPosition(r, c);
      if (keys.test(static_cast<std::size_t>(k))) {
        result.order[static_cast<std::size_t>(result.count++)] = k;
      }
    }
  }
  return result;
}

Ladder ReadLadderTexts(const LadderTextViews& texts) {
  Ladder ladder;
  ladder.top = Human2Double(texts.hi[0]);
  // column[0] is never read. The top takes no ChainValue, so a zero top stays 0.
  for (std::size_t i = 1; i < 8; ++i) ladder.column[i] = Human2Double(texts.hi[i]);
  for (std::size_t i = 0; i < 7; ++i) ladder.row[i] = Human2Double(texts.lo[i]);
  return ladder;
}

}  // namespace tavlin
