/*
 * Builds the value that decides whether a stored result still matches the design. Conditions, keys
 * and settings are copied whole, while the ladder keeps only the resistors inside the keys'
 * extent, so edits outside it leave results current.
 */
#include "model/resultbasis.h"

namespace tavlin {

ResultBasis BasisOf(const Conditions& conditions, const Ladder& ladder, const KeySet& keys,
                    double impedance, int seriesRow, bool minimumValues) {
  ResultBasis basis;
  basis.conditions = conditions;
  basis.keys = keys;
  const Extent extent = ExtentOf(keys);
  basis.ladder.top = ladder.top;
  // Column 0 has no resistor here; for 3 columns only columns 1 and 2 are copied.
  for (int c = 1; c < extent.columns; ++c) {
    basis.ladder.column[static_cast<std::size_t>(c)] = ladder.column[static_cast<std::size_t>(c)];
  }
  // For 3 rows only rows 0 and 1 are copied, the rows below the top one.
  for (int r = 0; r + 1 < extent.rows; ++r) {
    basis.ladder.row[static_cast<std::size_t>(r)] = ladder.row[static_cast<std::size_t>(r)];
  }
  basis.impedance = impedance;
  basis.seriesRow = seriesRow;
  basis.minimumValues = minimumValues;
  return basis;
}

ResultBasis ChainBasisOf(const Conditions& conditions, const Chain& chain, const KeySet& keys,
                         double impedance, int seriesRow, bool minimumValues) {
  // An empty Ladder leaves every matrix resistor 0, and only the first ChainKeys resistors of the
  // chain are copied.
  ResultBasis basis = BasisOf(conditions, Ladder{}, keys, impedance, seriesRow, minimumValues);
  basis.kind = LadderKind::Chain;
  basis.chain.keys = ChainKeys(chain.keys);
  for (int i = 0; i < basis.chain.keys; ++i) {
    basis.chain.resistor[static_cast<std::size_t>(i)] = chain.resistor[static_cast<std::size_t>(i)];
  }
  return basis;
}

}  // namespace tavlin
