// Find Best Values on plain data: the ladder whose keys stand furthest apart, with every
// resistor taken from the selected series and the top resistor at most the impedance.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "analysis/keywindow.h"
#include "analysis/ladder.h"
#include "analysis/separation.h"
#include "search/classic.h"

namespace tavlin {

struct BestInput {
  int seriesRow = 4;      // the series popup's row
  KeySet keys;            // the keys present (the analysis looks at those inside the extent)
  Extent extent;          // the rows and columns the design works on (ExtentOf the keys)
  double impedance = 0;   // maximum source impedance, ohms: the largest top resistor allowed
  Conditions conditions;  // converter, tolerance, temperatures, contact resistance
};

// How good a design is.
struct BestScore {
  // The margin of SeparationOf; without any key inside the extent, the largest integer.
  std::int64_t margin = 0;
  int goodKeys = 0;    // present keys whose windows are apart from every other and from idle
  int tightPairs = 0;  // neighbouring windows (the idle window included) exactly margin apart
  int distinctValues = 0;
  bool solved() const { return margin >= 0; }
  friend bool operator==(const BestScore&, const BestScore&) = default;
};

// Whether design a is better than design b. A solved design beats one that is not. Solved
// designs compare by margin, then by fewer tight pairs (the spread measure: fewer places where
// neighbouring windows are closest), then by fewer distinct values.
// Among designs that are not solved, the largest margin belongs to degenerate ladders that
// pile every key at the top of the range, where the windows are narrowest and all overlap: so
// there, a design whose margin reaches `floor` (the better classic mode's margin) beats one
// below it, then more keys told apart wins, then margin, tight pairs and distinct values.
bool Better(const BestScore& a, const BestScore& b, std::int64_t floor);

struct BestResult {
  // Every resistor field's text: the top, columns 1 .. columns - 1 and rows 0 .. rows - 2
  // written with the series' digits (2 for E6 to E24, 3 above), the rest empty.
  LadderTexts texts;
  Ladder ladder;  // what the texts read back as: the ladder that was scored
  Separation separation;
  BestScore score;
  // The better classic mode's score on the same inputs; Best never ends below it.
  BestScore classicScore;
  // Key windows the search looked at: a measure of its work that does not depend on the
  // machine or on timing.
  std::int64_t work = 0;
};

// The score of a ladder as the fields would give it.
BestScore ScoreOf(const WindowModel& model, const Ladder& ladder, const KeySet& keys,
                  Extent extent);

// The optimiser. Deterministic: the same input gives the same texts on every machine and with
// any number of threads (it uses up to two, in fixed shares whose results are combined in a
// fixed order). No shared state: safe to call from several threads at once.
BestResult FindBestValues(const BestInput& input);
// The same run, stopped early when another thread sets `cancel` (checked between the search's
// fixed tasks): nothing then, otherwise exactly FindBestValues(input).
std::optional<BestResult> FindBestValues(const BestInput& input, const std::atomic<bool>& cancel);

// A quick test whether the keypad can be solved, for the advice: the constructions for the
// largest top resistors and the classic ladders, without the polish. When it finds a solved
// design, FindBestValues finds one too, with at least this margin (it runs the same
// constructions and keeps the best). The score of the design found, or nothing; `work`, when
// given, receives the work done (as BestResult::work). A run stopped by `cancel` gives nothing.
std::optional<BestScore> QuickSolve(const BestInput& input, std::int64_t* work = nullptr,
                                    const std::atomic<bool>* cancel = nullptr);

}  // namespace tavlin
