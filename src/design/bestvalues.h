// Find Best Values in the design window: what it found, the lines it shows, and what it needs
// of the platform to offer the advice.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/advice.h"
#include "search/best.h"
#include "search/chainsearch.h"

namespace tavlin {

// The platform side of the advice: a dialog that lists the suggestions with a button that
// applies the chosen one.
class AdviceUi {
 public:
  virtual ~AdviceUi() = default;
  // Shows the message and the suggestions (there may be none); returns the index of the
  // suggestion to apply, or nothing when the user applies none.
  virtual std::optional<std::size_t> chooseSuggestion(
      std::string_view message, const std::vector<std::string>& suggestions) = 0;
};

// A key by position (0 .. 63) with its name.
struct NamedKey {
  int position = 0;
  std::string name;
  friend bool operator==(const NamedKey&, const NamedKey&) = default;
};

// What the last Find Best Values ran on and found.
struct BestRun {
  BestInput input;
  BestResult result;
  std::vector<Suggestion> advice;  // when not every key could be told apart
  int keys = 0;                    // present keys inside the extent
  // The keys told apart (result.apart) with their names when Best ran, in ladder order: column
  // by column, each from the bottom row up.
  std::vector<NamedKey> apart;
  // On the chain ladder: what the chain's search found (result then holds its score and the
  // keys it tells apart, and there is no advice of matrix changes).
  bool chain = false;
  ChainResult chainResult;
  // On the matrix: the chain ladder, offered when it does better (OfferChain).
  std::optional<ChainOffer> chainOffer;
};

// Computes a prepared run: Find Best Values and, when not every key can be told apart, the
// advice. Touches no window, so it may run on any thread. When another thread sets `cancel`,
// it stops early and returns false (the run is then incomplete). `advising` runs (on the same
// thread) before the advice starts.
bool ComputeBestRun(BestRun& run, const std::atomic<bool>* cancel = nullptr,
                    const std::function<void()>& advising = {});

// The line under the report: the margin, or that not every key can be told apart.
std::string MarginLine(const BestRun& run);

// The advice dialog's message (how many keys are apart, and which by name), and each
// suggestion as a sentence.
std::string AdviceMessage(const BestRun& run);
std::vector<std::string> SuggestionTexts(const BestRun& run);
// The chain ladder's offer as a sentence ("Or wire the keys one by one: ..."); empty when there
// is none.
std::string ChainOfferLine(const BestRun& run);

}  // namespace tavlin
