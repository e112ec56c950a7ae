// Check on a design as values: every present key's window, nominal voltage and mark, the idle
// window, the counts of the results line, the margin; held together with the plain design they
// describe, so that a result can say whether it still describes a design changed since.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/designdata.h"
#include "analysis/keywindow.h"
#include "analysis/windowset.h"
#include "model/designmodel.h"
#include "model/resultbasis.h"

namespace tavlin {

struct KeyResult {
  int position = 0;  // 0..63
  int row = 0;       // 0 is the bottom row
  int column = 0;
  std::string name;
  double voltage = 0;  // the nominal voltage at the A/D input
  KeyWindow window;    // the worst-case window of A/D counts
  // Check marks the key: its window shares a count with another key's or with the idle window,
  // or the classic comparison marks it.
  bool marked = false;
};

struct DesignAnalysis {
  DesignData design;            // the design it describes
  std::vector<KeyResult> keys;  // the present keys in ladder order
  KeyWindow idle;               // the idle keypad's window
  std::int64_t good = 0;        // the results line's counts
  std::int64_t marked = 0;
  // Every key apart from every other and from the idle window, and the fewest free counts
  // between neighbouring windows (analysis/windowset.h); no margin without a key.
  bool solved = false;
  std::optional<std::int64_t> margin;

  ResultBasis basis;  // what it was computed from

  // What the classic comparison leaves behind, as the design window shows it: the pull-down of
  // the last key it looked at and its worst key.
  std::optional<double> lastPullDown;
  std::optional<int> worstKey;

  // Whether the analysis describes `now`: the rule of the design window's results
  // (model/resultbasis.h), so names and the code style do not make it stale.
  bool describes(const DesignModel& now) const;
};

// The rows and columns the commands work on: those of the present keys, at least one of each (a
// keypad without keys still has the top resistor and the first column).
Extent WorkingExtent(const KeySet& keys);

// What a result on the design is computed from.
ResultBasis BasisOf(const DesignModel& design);

// Check on the design: the analysis of the whole extent of its keys.
DesignAnalysis Analyse(const DesignModel& design);

// The keys a decoder of the design reads: the unmarked keys in decoder order (the one key set
// of every output, the verification and the map).
std::vector<DecoderKey> DecodedKeys(const DesignAnalysis& analysis);

}  // namespace tavlin
