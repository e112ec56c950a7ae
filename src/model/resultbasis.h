// What a result of the design window was computed from, so that the result can tell whether it
// still describes the design as the fields give it now.
#pragma once

#include "analysis/chain.h"
#include "analysis/keywindow.h"
#include "analysis/ladder.h"

namespace tavlin {

// Everything of the design that Check, Find Resistor Values, Find Best Values, the key
// inspection and the verification read: the conditions, the ladder and the keys as read (so
// retyping "4.70k" as "4.7k" changes nothing), the maximum impedance, the series and the goal.
// Resistor fields beyond the keys' extent, the key names and the code style change no result and
// are left out.
struct ResultBasis {
  Conditions conditions;
  LadderKind kind = LadderKind::Matrix;
  Ladder ladder;  // only the resistors the keys' extent uses; the others 0; all 0 for a chain
  Chain chain;    // the chain's resistors for its keys; empty for a matrix
  KeySet keys;
  double impedance = 0;  // ohms, as Find and Best read it
  int seriesRow = 0;
  bool minimumValues = true;  // the goal
  friend bool operator==(const ResultBasis&, const ResultBasis&) = default;
};

// The basis of a result computed on these inputs: the one rule of what a result depends on,
// for the design window and for a design as values alike. Only the resistors that a key's
// pull-down passes through are kept: the top, the column chain up to the last column of the
// keys and the row chain below their top row.
ResultBasis BasisOf(const Conditions& conditions, const Ladder& ladder, const KeySet& keys,
                    double impedance, int seriesRow, bool minimumValues);
// The basis of a result on a chain ladder: the chain (as read for its keys) instead of the
// matrix's resistors.
ResultBasis ChainBasisOf(const Conditions& conditions, const Chain& chain, const KeySet& keys,
                         double impedance, int seriesRow, bool minimumValues);

}  // namespace tavlin
