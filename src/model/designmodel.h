// A design as values: the inputs as typed (the texts a design file keeps and the decoder's
// header shows) and as they read, the keys with their names, the series, the goal and the code
// style; and the plain design that the analysis, the verification and the A/D map take.
#pragma once

#include <string_view>

#include "analysis/designdata.h"
#include "analysis/keywindow.h"
#include "analysis/ladder.h"
#include "io/designfile.h"

namespace tavlin {

struct DesignModel {
  Design typed;           // every input as typed
  Conditions conditions;  // the conditions as they read
  Ladder ladder;          // the resistors as they read
  friend bool operator==(const DesignModel&, const DesignModel&) = default;
};

// The text of one of the design's input fields (kDesignFields) by its field name; empty for a
// name that is not one of them.
std::string_view FieldText(const Design& design, std::string_view field);

// Reads every input of a design once, each kind of field with its one reading (model/inputs.h).
DesignModel ReadDesign(Design typed);

// The plain design: the conditions, the ladder, the keys present and their names.
DesignData PlainDesign(const DesignModel& model);

}  // namespace tavlin
