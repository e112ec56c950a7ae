// What tavlin-kbd best prints beside the summary: the advice, and the whole outcome as JSON.
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>

#include "design/bestvalues.h"

namespace tavlin::cli {

// The advice as text: its message, then the suggestions numbered from 1. Nothing when every
// key was told apart.
void PrintAdvice(const BestRun& run, std::ostream& out);

// {"solved", "margin", "goodKeys", "keys", "apartKeys": [{"row", "column", "name"}],
//  "tightPairs", "distinctValues", "classicMargin",
//  "advice": [{"text", "margin", "changes": [{"kind", ...}]}]}. apartKeys are the keys told
// apart, in ladder order. Each change names the control it is made in and the new text or row,
// as a script would make it.
nlohmann::ordered_json BestJson(const BestRun& run);

}  // namespace tavlin::cli
