/*
 * Prints what the best command adds after its summary: the advice with numbered suggestions, or
 * the chain offer once every key is apart, and the count of ghost pairs.
 */
#include "cli/bestreport.h"

#include <ostream>

namespace tavlin::cli {

void PrintAdvice(const BestRun& run, std::ostream& out) {
  if (run.keys == 0) return;
  if (run.result.score.solved()) {
    // Every key apart, but far closer than on a chain.
    if (run.chainOffer) out << '\n' << ChainOfferLine(run) << '\n';
    return;
  }
  out << '\n' << AdviceMessage(run) << '\n';
  const std::vector<std::string> texts = SuggestionTexts(run);
  for (std::size_t i = 0; i < texts.size(); ++i) out << "  " << i + 1 << ". " << texts[i] << '\n';
}

void PrintGhostPairs(const BestRun& run, std::ostream& out) {
  // Nothing is printed with fewer than two keys or a negative pair count.
  if (run.keys < 2 || run.result.score.ghostPairs < 0) return;
  const int n = run.result.score.ghostPairs;
  out << "\nTwo keys at once: " << n << (n == 1 ? " pair" : " pairs")
      << " may read as a key nobody pressed (tavlin-kbd check --pairs lists them).\n";
}

}  // namespace tavlin::cli
