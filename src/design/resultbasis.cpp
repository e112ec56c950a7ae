// Whether the design window's results describe the design as it stands.
#include "design/kbdcalcwi.h"

namespace tavlin {

ResultBasis KbdCalcWI::ReadResultBasis() const {
  ResultBasis basis;
  basis.conditions = ReadConditions();
  basis.keys = PresentKeys();
  // Only the resistors that a key's pull-down passes through: the top, the column chain up to
  // the last column and the row chain below the top row.
  const Extent extent = ExtentOf(basis.keys);
  const Ladder ladder = ReadLadder();
  basis.ladder.top = ladder.top;
  for (int c = 1; c < extent.columns; ++c) {
    basis.ladder.column[static_cast<std::size_t>(c)] = ladder.column[static_cast<std::size_t>(c)];
  }
  for (int r = 0; r + 1 < extent.rows; ++r) {
    basis.ladder.row[static_cast<std::size_t>(r)] = ladder.row[static_cast<std::size_t>(r)];
  }
  basis.impedance = engValue("ADMaxImpEF");
  basis.seriesRow = ui.at("SeriesPU").row;
  basis.minimumValues = ui.at("MinNumValRB").value;
  return basis;
}

bool KbdCalcWI::ResultsCurrent() const {
  return !resultsBasis || *resultsBasis == ReadResultBasis();
}

bool KbdCalcWI::InspectionCurrent() const {
  return !inspectionBasis || *inspectionBasis == ReadResultBasis();
}

}  // namespace tavlin
