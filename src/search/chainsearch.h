// Find Resistor Values and Find Best Values for a chain ladder, on plain data: every resistor
// from the selected series, the top at most the impedance, the values as the fields read them
// back after they are written with the series' digits.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "analysis/chain.h"
#include "search/best.h"

namespace tavlin {

struct ChainSearchInput {
  int seriesRow = 4;      // the series popup's row
  int keys = 0;           // K: the keys on the chain, 0 .. kMaxChainKeys
  double impedance = 0;   // maximum source impedance, ohms: the largest top resistor allowed
  Conditions conditions;  // converter, tolerance, temperatures, contact resistance
};

// The chain inputs of a design: its present keys inside the extent, in ladder order.
ChainSearchInput ChainInputOf(const BestInput& input);

struct ChainResult {
  // The field texts: texts[0] the top, texts[i] the chain resistor Ri (1 <= i < keys), each
  // written with the series' digits; the rest empty. Empty throughout when no value can be
  // written (no key, or no series value at or below the impedance).
  std::array<std::string, kMaxChainKeys> texts;
  Chain chain;           // what the texts read back as: the chain that was scored
  ChainWindows windows;  // of that chain; none (no key) when nothing is written
  // Margin (the largest integer without a key), keys apart, tight pairs, distinct values and
  // whether a user would fit it (every resistor below kFittedResistorLimit, no key sharing a
  // count with the idle window).
  BestScore score;
  // Key windows the search looked at: a measure of its work that does not depend on the
  // machine or on timing.
  std::int64_t work = 0;
};

// The score of a chain as its fields would give it.
BestScore ChainScoreOf(const WindowModel& model, const Chain& chain);

// Find Best Values for a chain: the widest margin. For a trial margin m the keys are placed
// from key 0 upward, each resistor the smallest series value that puts its key's window m + 1
// counts above the key below; the largest m for which the last key stays m counts below the
// idle window is found by bisection. This greedy packing runs for a decade of tops below the
// largest allowed (at most 24, evenly spread over the series), and for the three best tops a
// frontier of the smallest sums reached is carried from key to key instead of one sum. Among
// the chains at the best margin the one with the fewest tight pairs, then the fewest distinct
// values, then the larger top wins. Below the bound an exact test then bisects the margin over
// the same tops: a walk over every chain of series values, pruned by what the keys above still
// need, that finds a chain at a margin wherever one exists (within a fixed budget of key
// windows that the grid's keypads stay far below). A chain that cannot be solved keeps as many
// keys apart as fit and stacks the rest on the smallest series value, below the idle window.
// Never below FindChainValues. Deterministic (one thread, a fixed order), no shared state.
ChainResult FindBestChain(const ChainSearchInput& input);

// The widest margin of any chain of series values under the input, every top the series allows
// (at most the impedance) tried: what no search for the chain can pass, where the bound assumes
// every pull-down free. By the exact test of Find Best Values, spending at most `budget` key
// windows; for measuring the searches (bench/grid), slower than Find Best Values.
struct ChainOptimum {
  // The widest margin at which every key stands apart; nothing when no chain of series values
  // tells every key apart (or none was found before the budget ran out).
  std::optional<std::int64_t> margin;
  // False when the budget ran out: `margin` is then reached but not shown to be the widest.
  bool proven = true;
};
ChainOptimum ChainSeriesOptimum(const ChainSearchInput& input, std::int64_t budget);

// Find Resistor Values for a chain: the greedy packing. The top is the largest series value
// allowed, and each resistor is the smallest series value that keeps its key's window m + 1
// counts above the key below, for the largest m at which the last key stays m counts below the
// idle window. Quick and plain; Find Best Values never ends below it.
ChainResult FindChainValues(const ChainSearchInput& input);

}  // namespace tavlin
