// Two keys at once on the command line: `check --pairs` as a table and as JSON.
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>

#include "analysis/designdata.h"
#include "analysis/pairs.h"

namespace tavlin::cli {

// Every pair, in the order of PairsGhostsFirst: the two keys, the nominal voltage, the
// window of counts and what the decoder reports.
void PrintPairs(const DesignData& design, const PairAnalysis& pairs, std::ostream& out);

// {"count", "ghosts", "notSettled", "canGhost", "pairs": [...]}, the pairs in the same order as
// the table; each pair: "keys" (two keys by row, column and name), "voltage" (nominal, volts),
// "low", "high", "reads" ("one of the two", "no key", "another key", "not settled"), "key" (the
// key read, or null), "readsAs" (every key some count reads as) and "readsNone".
nlohmann::ordered_json PairsJson(const DesignData& design, const PairAnalysis& pairs);

}  // namespace tavlin::cli
