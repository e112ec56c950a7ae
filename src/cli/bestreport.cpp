#include "cli/bestreport.h"

#include <ostream>

namespace tavlin::cli {

void PrintAdvice(const BestRun& run, std::ostream& out) {
  if (run.result.score.solved() || run.keys == 0) return;
  out << '\n' << AdviceMessage(run) << '\n';
  const std::vector<std::string> texts = SuggestionTexts(run);
  for (std::size_t i = 0; i < texts.size(); ++i) out << "  " << i + 1 << ". " << texts[i] << '\n';
}

}  // namespace tavlin::cli
