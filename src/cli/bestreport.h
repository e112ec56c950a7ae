// What tavlin-kbd best prints beside the summary: the advice (cli/report.h gives it as JSON).
#pragma once

#include <iosfwd>

#include "design/bestvalues.h"

namespace tavlin::cli {

// The advice as text: its message, then the suggestions numbered from 1. Nothing when every
// key was told apart.
void PrintAdvice(const BestRun& run, std::ostream& out);

}  // namespace tavlin::cli
