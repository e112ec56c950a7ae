// The design window's design as plain data, for the A/D map and the verification.
#pragma once

#include "analysis/designdata.h"
#include "design/kbdcalcwi.h"

namespace tavlin {

// The conditions and the ladder as the fields give them now, the keys present (whatever their
// pictures) and the texts of their name fields.
DesignData PlainDesignOf(const KbdCalcWI& window);

}  // namespace tavlin
