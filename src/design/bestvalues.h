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

#include "model/session.h"
#include "search/advice.h"
#include "search/best.h"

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

// The line under the report: the margin, or that not every key can be told apart.
std::string MarginLine(const BestRun& run);

// The advice dialog's message (how many keys are apart, and which by name), and each
// suggestion as a sentence.
std::string AdviceMessage(const BestRun& run);
std::vector<std::string> SuggestionTexts(const BestRun& run);

}  // namespace tavlin
