// Find Best Values on plain data: the ladder whose keys stand furthest apart, with every
// resistor taken from the selected series and the top resistor at most the impedance.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// Every resistor Best writes is below this, in ohms: a 10 MOhm resistor in a keypad ladder picks
// up leakage and noise, and the converter's input current (a few nA) across it is worth many
// counts.
inline constexpr double kFittedResistorLimit = 10e6;

// The values a resistor field of the series can hold once written with the series' digits, as
// they read back, rising, from 10^-5 of the largest top allowed (the largest series value at or
// below the impedance) up to `highestFactor` times that top and below kFittedResistorLimit; with
// their texts and the index of the largest that may be the top (-1 when there is none).
struct FieldValues {
  std::vector<double> values;
  std::vector<std::string> texts;
  int topMax = -1;
};
FieldValues FieldValuesOf(int seriesRow, double impedance, double highestFactor);

// Whether a user would fit this ladder: every resistor the design uses (the top, the columns
// 1 .. columns - 1 and the rows 0 .. rows - 2 of the extent) is below kFittedResistorLimit, and
// no key is "piled" at the top of the range: no present key's window inside the extent shares a
// count with the idle window (no key pressed). Keys that a ladder cannot tell apart overlap
// other keys instead, where a user can see them on the map, and none reads as no key at all.
// Nothing is piled without keys, and a solved design never piles a key.
bool Fits(const WindowModel& model, const Ladder& ladder, const KeySet& keys, Extent extent);

// How good a design is.
struct BestScore {
  // The margin of SeparationOf; without any key inside the extent, the largest integer.
  std::int64_t margin = 0;
  int goodKeys = 0;    // present keys whose windows are apart from every other and from idle
  int tightPairs = 0;  // neighbouring windows (the idle window included) exactly margin apart
  int distinctValues = 0;
  bool fits = true;  // Fits: a ladder a user would fit
  // Pairs of keys that, held at once, may read as a key nobody pressed (GhostPairsOf); -1 where
  // not counted. The search counts them only for its final candidates, and only where they
  // decide: the pair analysis costs more than a whole score.
  int ghostPairs = -1;
  bool solved() const { return margin >= 0; }
  friend bool operator==(const BestScore&, const BestScore&) = default;
};

// Whether design a is better than design b, given `classic`, the better classic mode's score.
// A solved design beats one that is not. Then a design that keeps up with the classic mode (at
// least its margin and at least as many keys told apart) beats one that does not, and one that
// Fits beats one that does not. Then, among designs that are not solved, more keys told apart
// wins (the largest margin belongs to degenerate ladders whose keys all overlap at the top of
// the range, where the windows are narrowest). Last come the margin, fewer tight pairs (the
// spread measure: fewer places where neighbouring windows are closest), fewer ghost pairs (when
// both scores count them) and fewer distinct values.
bool Better(const BestScore& a, const BestScore& b, const BestScore& classic);
// Whether a and b compare equal on everything Better looks at before the ghost pairs.
bool TieBeforeGhosts(const BestScore& a, const BestScore& b, const BestScore& classic);

// The pairs of present keys inside the extent that, held at once, may read as a key nobody
// pressed: the decoder holds the keys the analysis tells apart, and some count of the pair's
// worst-case window falls in a third key's window.
int GhostPairsOf(const WindowModel& model, const Ladder& ladder, const KeySet& keys, Extent extent);

struct BestResult {
  // Every resistor field's text: the top, columns 1 .. columns - 1 and rows 0 .. rows - 2
  // written with the series' digits (2 for E6 to E24, 3 above), the rest empty.
  LadderTexts texts;
  Ladder ladder;  // what the texts read back as: the ladder that was scored
  Separation separation;
  BestScore score;
  KeySet apart;  // the present keys inside the extent whose windows are apart (score.goodKeys)
  // The better classic mode's score on the same inputs; Best never ends below it.
  BestScore classicScore;
  // Key windows the search looked at: a measure of its work that does not depend on the
  // machine or on timing.
  std::int64_t work = 0;
};

// The score of a ladder as the fields would give it.
BestScore ScoreOf(const WindowModel& model, const Ladder& ladder, const KeySet& keys,
                  Extent extent);

// The optimiser. Its own ladders all Fit; where the better classic ladder does not (inputs far
// from the usual ones, such as a contact resistance near the top resistor) and no ladder that
// fits keeps up with it, that classic ladder is the result. Deterministic: the same input gives the
// same texts on every machine and with any number of threads (it uses up to two, in fixed shares
// whose results are combined in a fixed order). No shared state: safe to call from several threads
// at once.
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
