// What tavlin-kbd best prints beside the summary: the advice and the ghost pairs (cli/report.h
// gives them as JSON).
#pragma once

#include <iosfwd>

#include "design/bestvalues.h"

namespace tavlin::cli {

// The advice as text: its message, then the suggestions numbered from 1. Nothing when every
// key was told apart.
void PrintAdvice(const BestRun& run, std::ostream& out);

// The ghost pairs of the design Best wrote: "Two keys at once: 3 pairs may read as a key nobody
// pressed (tavlin-kbd check --pairs lists them)."; nothing without two keys.
void PrintGhostPairs(const BestRun& run, std::ostream& out);

}  // namespace tavlin::cli
