/*
 * Turns a two-key analysis into text for display. The summary counts all pairs, the ghosts, the
 * unsettled pairs and the extra pairs that may ghost. Each pair then becomes one row, in
 * PairsGhostsFirst order, holding both keys as "name (row,column)", the nominal volts to four
 * decimals, the count window, the outcome enum and a sentence describing what the pair reads as.
 */
#include "codegen/pairtable.h"

#include <cstdio>

namespace tavlin {

namespace {

std::string KeyText(const DesignData& design, int k) {
  // Indexes outside 0..63 give empty text rather than indexing names.
  if (k < 0 || k >= 64) return {};
  return design.names[static_cast<std::size_t>(k)] + " (" + std::to_string(KeyRow(k)) + "," +
         std::to_string(KeyColumn(k)) + ")";
}

std::string ReadsText(const DesignData& design, const KeyPair& p) {
  const PairReading& r = p.reading;
  std::string text = PairOutcomeWords(r.outcome);
  // These two outcomes name the single key read. Outcomes other than NotSettled are words alone.
  if (r.outcome == PairOutcome::OneOfTwo || r.outcome == PairOutcome::Ghost) {
    return text + ": " + KeyText(design, r.key);
  }
  if (r.outcome != PairOutcome::NotSettled) return text;
  std::string list;
  // In ladder order: column by column from the bottom row.
  for (int c = 0; c < 8; ++c) {
    for (int row = 0; row < 8; ++row) {
      const int k = KeyPosition(row, c);
      if (!r.readsAs.test(static_cast<std::size_t>(k))) continue;
      if (!list.empty()) list += " or ";
      list += KeyText(design, k);
    }
  }
  // "no key" always comes last, after every candidate key.
  if (r.readsNone) list += list.empty() ? "no key" : " or no key";
  return text + ": " + list;
}

std::string Volts(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4f", v);
  return buffer;
}

}  // namespace

PairTable PairTableOf(const DesignData& design, const PairAnalysis& pairs) {
  PairTable table;
  table.summary = "Two keys at once: " + std::to_string(pairs.pairs.size()) + " pairs, " +
                  std::to_string(pairs.ghosts) + " read as another key, " +
                  std::to_string(pairs.notSettled) + " not settled";
  // Only the excess is reported. Example: canGhost 19 and ghosts 1 add "(18 of them may read as
  // another key)".
  if (pairs.canGhost > pairs.ghosts) {
    table.summary +=
        " (" + std::to_string(pairs.canGhost - pairs.ghosts) + " of them may read as another key)";
  }
  table.summary += ".";
  for (const KeyPair* p : PairsGhostsFirst(pairs)) {
    PairRow row;
    row.first = KeyText(design, p->first);
    row.second = KeyText(design, p->second);
    row.volts = Volts(p->level.volts);
    row.low = p->level.window.low;
    row.high = p->level.window.high;
    row.reads = ReadsText(design, *p);
    row.outcome = p->reading.outcome;
    row.canGhost = p->canGhost();
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace tavlin
