// The chain ladder in the design window: the wiring, the chain's texts, and Find Resistor
// Values on a chain.
#include <algorithm>

#include "analysis/designdata.h"
#include "design/kbdcalcwi.h"
#include "design/plaindesign.h"
#include "search/chainsearch.h"

namespace tavlin {

Chain KbdCalcWI::ReadChain() const {
  return ReadChainTexts(chainTexts, ChainKeysOf(PresentKeys()));
}

int KbdCalcWI::WatchChain(std::function<void()> watcher) {
  chainWatchers_.emplace_back(++nextChainToken_, std::move(watcher));
  return nextChainToken_;
}

void KbdCalcWI::UnwatchChain(int token) {
  std::erase_if(chainWatchers_, [token](const auto& w) { return w.first == token; });
}

void KbdCalcWI::NotifyChainChanged() const {
  // A watcher may add or remove watchers: each one still watching when its turn comes is told.
  std::vector<int> tokens;
  for (const auto& w : chainWatchers_) tokens.push_back(w.first);
  for (const int token : tokens) {
    const auto it = std::find_if(chainWatchers_.begin(), chainWatchers_.end(),
                                 [token](const auto& w) { return w.first == token; });
    if (it == chainWatchers_.end()) continue;
    const std::function<void()> watcher = it->second;
    watcher();
  }
}

void KbdCalcWI::SetLadderKind(LadderKind kind) {
  if (kind == ladderKind) return;
  ladderKind = kind;
  NotifyChainChanged();
}

void KbdCalcWI::SetChainText(int i, std::string text) {
  if (i < 0 || i >= kMaxChainKeys) return;
  chainTexts[static_cast<std::size_t>(i)] = std::move(text);
  NotifyChainChanged();
}

void KbdCalcWI::FindChainValuesAction() {
  FillFormatTables(formatTables);
  const FoundValues found = session.find(ReadDesignModel());
  chainTexts = found.design.typed.chain;
  NotifyChainChanged();
  ShowFoundValues();
}

}  // namespace tavlin
