// Whether the design window's results describe the design as it stands.
#include "design/kbdcalcwi.h"

namespace tavlin {

ResultBasis KbdCalcWI::ReadResultBasis() const {
  // Chain ladders take their basis from the chain instead of the ladder; both kinds share the
  // converter impedance, series row and goal button.
  if (ChainLadder()) {
    return ChainBasisOf(ReadConditions(), ReadChain(), PresentKeys(), engValue("ADMaxImpEF"),
                        ui.at("SeriesPU").row, ui.at("MinNumValRB").value);
  }
  return BasisOf(ReadConditions(), ReadLadder(), PresentKeys(), engValue("ADMaxImpEF"),
                 ui.at("SeriesPU").row, ui.at("MinNumValRB").value);
}

bool KbdCalcWI::ResultsCurrent() const {
  // No recorded basis counts as current; otherwise the recorded basis must equal one read from the
  // fields now.
  return !resultsBasis || *resultsBasis == ReadResultBasis();
}

bool KbdCalcWI::InspectionCurrent() const {
  return !inspectionBasis || *inspectionBasis == ReadResultBasis();
}

}  // namespace tavlin
