#include "model/resultbasis.h"

namespace tavlin {

ResultBasis BasisOf(const Conditions& conditions, const Ladder& ladder, const KeySet& keys,
                    double impedance, int seriesRow, bool minimumValues) {
  ResultBasis basis;
  basis.conditions = conditions;
  basis.keys = keys;
  const Extent extent = ExtentOf(keys);
  basis.ladder.top = ladder.top;
  for (int c = 1; c < extent.columns; ++c) {
    basis.ladder.column[static_cast<std::size_t>(c)] = ladder.column[static_cast<std::size_t>(c)];
  }
  for (int r = 0; r + 1 < extent.rows; ++r) {
    basis.ladder.row[static_cast<std::size_t>(r)] = ladder.row[static_cast<std::size_t>(r)];
  }
  basis.impedance = impedance;
  basis.seriesRow = seriesRow;
  basis.minimumValues = minimumValues;
  return basis;
}

}  // namespace tavlin
