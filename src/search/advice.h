// Advice when a keypad cannot be solved: the smallest changes of the inputs under which Find
// Best Values separates every key, each one verified.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "search/best.h"
#include "search/chainsearch.h"

namespace tavlin {

enum class ChangeKind {
  Series,       // the next finer series (the popup also sets its tolerance)
  Bits,         // a converter with more bits
  Accuracy,     // a more accurate converter
  Column,       // one column fewer: the keys of the rightmost column left out
  Row,          // one row fewer: the keys of the top row left out
  Temperature,  // a narrower temperature range
  Tempco,       // resistors with a lower temperature coefficient
};

// One change of the inputs, as the user would make it in the design window.
struct Change {
  ChangeKind kind = ChangeKind::Series;
  int seriesRow = 0;  // Series: the popup row to pick
  // The new text of the field: ADResEF (Bits), ADAccEF (Accuracy), RTempCoEF (Tempco) or
  // TempMaxEF (Temperature).
  std::string text;
  std::string minText;  // Temperature: the new text of TempMinEF
  int line = 0;         // Column, Row: the column or row whose keys are left out
  friend bool operator==(const Change&, const Change&) = default;
};

struct Suggestion {
  std::vector<Change> changes;  // one or two
  // What the quick test reached on the changed inputs: solved, with at least this margin
  // when Find Best Values runs on them.
  BestScore score;
  friend bool operator==(const Suggestion&, const Suggestion&) = default;
};

// The inputs with a change made: the same conversions as the design window's fields.
BestInput Changed(const BestInput& input, const Change& change);

// Up to five verified suggestions, single changes before pairs, each kind of change at its
// smallest step that works. Deterministic; empty for a keypad that is solved as it stands or
// that no listed change solves. When another thread sets `cancel`, it stops after the quick
// test in progress and what it returns is incomplete.
std::vector<Suggestion> AdviseChanges(const BestInput& input,
                                      const std::atomic<bool>* cancel = nullptr);

// The keys wired one by one instead of in a matrix (the chain ladder): as many resistors as
// keys, and the margin Find Best Values reaches for that chain.
struct ChainOffer {
  int resistors = 0;
  std::int64_t margin = 0;
  friend bool operator==(const ChainOffer&, const ChainOffer&) = default;
};

// The chain, offered when it tells every key apart and the matrix ladder either does not
// (`matrix`, the score Find Best Values reached) or reaches less than half the chain's margin.
// Nothing otherwise, and nothing without keys.
std::optional<ChainOffer> OfferChain(const BestInput& input, const BestScore& matrix);

// The offer in words: "wire the keys one by one: 16 resistors, margin 26 counts".
std::string Describe(const ChainOffer& offer);

// The change in words: "use the E48 series (2 % tolerance)", "use a 9-bit converter".
std::string Describe(const Change& change, const BestInput& before);
// The whole suggestion: its changes joined by " and ", capitalised, with the margin it reaches.
std::string Describe(const Suggestion& suggestion, const BestInput& before);

}  // namespace tavlin
