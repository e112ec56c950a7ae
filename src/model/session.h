// The commands on a design as values: Check, Find Resistor Values, Find Best Values with its
// advice, the key inspection, every output format, the verification and the A/D map. Each takes
// the design it works on and returns its results, computed from nothing else; the design window
// and tavlin-kbd both run their commands through here and only show what comes back.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/keywindow.h"
#include "analysis/ladder.h"
#include "analysis/verify.h"
#include "codegen/admap.h"
#include "codegen/formats.h"
#include "model/analysis.h"
#include "model/designmodel.h"
#include "model/resultbasis.h"
#include "search/advice.h"
#include "search/best.h"
#include "search/chainsearch.h"
#include "search/classic.h"

namespace tavlin {

// The maximum source impedance as Find and Best read it, in ohms.
double ImpedanceOf(const DesignModel& design);

// What Find Resistor Values found.
struct FoundValues {
  ClassicSearchResult search;  // a matrix ladder's values, their texts and the search's traces
  std::optional<ChainResult> chain;  // a chain ladder's values (FindChainValues) instead
  DesignModel design;                // the design with those texts in its resistor fields
};

// A key by position (0 .. 63) with its name.
struct NamedKey {
  int position = 0;
  std::string name;
  friend bool operator==(const NamedKey&, const NamedKey&) = default;
};

// What a Find Best Values run works on and what it found.
struct BestRun {
  BestInput input;
  BestResult result;
  std::vector<Suggestion> advice;  // when not every key could be told apart
  int keys = 0;                    // present keys inside the extent
  // The keys told apart (result.apart) with their names, in ladder order: column by column, each
  // from the bottom row up.
  std::vector<NamedKey> apart;
  ResultBasis basis;  // the design it ran on
  // On the chain ladder: what the chain's search found (result then holds its score and the
  // keys it tells apart, and there is no advice of matrix changes).
  bool chain = false;
  ChainResult chainResult;
  // On the matrix: the chain ladder, offered when it does better (OfferChain).
  std::optional<ChainOffer> chainOffer;
};

// The key inspection: one key's pull-down, nominal voltage and worst-case window.
struct KeyInspection {
  int position = 0;
  double pullDown = 0;
  double voltage = 0;  // nominal resistors, no contact resistance
  KeyWindow window;
  ResultBasis basis;  // the design it describes
};

// The decoder's header texts of a design: its fields as typed, the goal, the keys drawn.
DecoderDocument DocumentOf(const DesignModel& design, const KeySet& drawn);
// The design as every output format takes it: the keys the analysis tells apart, and the keys
// it leaves out (listed in every format, the C file's header included).
OutputDesign OutputDesignOf(const DesignModel& design);

class DesignSession {
 public:
  // Check: every key's window and mark, the margin.
  DesignAnalysis check(const DesignModel& design) const;

  // Find Resistor Values on the design's series and goal.
  FoundValues find(const DesignModel& design) const;

  // A Find Best Values run prepared on the design, to be computed (here or on another thread)
  // by best().
  BestRun prepareBest(const DesignModel& design) const;
  // Computes a prepared run: Find Best Values and, when not every key can be told apart, the
  // advice. Touches nothing but `run`. When another thread sets `cancel`, it stops early and
  // returns false (the run is then incomplete). `advising` runs (on the same thread) before the
  // advice starts.
  bool best(BestRun& run, const std::atomic<bool>* cancel = nullptr,
            const std::function<void()>& advising = {}) const;
  // The changes that would tell every key apart, for a run that could not.
  std::vector<Suggestion> advice(const BestRun& run,
                                 const std::atomic<bool>* cancel = nullptr) const;

  // The inspection of the key at a position (present or not).
  KeyInspection inspect(const DesignModel& design, int position) const;

  // The design in an output format; the classic C file in the design's code style.
  Output generate(const DesignModel& design, OutputFormat format,
                  const TargetOptions& options = {}) const;

  // The Monte Carlo verification of the decoder of the design.
  Verification verify(const DesignModel& design, const VerifyOptions& options,
                      const VerifyProgress& progress = {}) const;

  // The A/D map of the design, with the readings of a verification of it when given.
  AdMap map(const DesignModel& design, const Verification* verification = nullptr) const;
};

}  // namespace tavlin
