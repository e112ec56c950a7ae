// The design's input fields as they read: one reading for each kind of field, which the design
// window, the design files and the command line all go through.
//
//   reference voltage, accuracy, tolerance, temperature coefficient, temperatures:
//       the number the text begins with (0 when there is none);
//   resolution: a whole number of bits, read as the plain number is;
//   contact resistance: engineering notation ("4.7k", "1M");
//   the ladder's resistors: engineering notation too, read by ReadLadderTexts
//       (analysis/ladder.h), which the searches' written texts also go through.
#pragma once

#include <string_view>

#include "analysis/keywindow.h"
#include "analysis/ladder.h"

namespace tavlin {

// The texts of the conditions, exactly as typed.
struct ConditionTexts {
  std::string_view vref, bits, accuracy, tolerance, tempco, tempMax, tempMin, contact;
};

// The conditions the texts give. The temperature range is the two temperatures in either order:
// typed the natural way round (0, then 70), the upper end would otherwise narrow the
// resistors' range instead of widening it.
Conditions ConditionsFrom(const ConditionTexts& texts);

}  // namespace tavlin
