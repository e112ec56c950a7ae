// Two keys at once in words: the table that `check --pairs` prints and the desktop program's
// "Two Keys at Once" window shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/designdata.h"
#include "analysis/pairs.h"

namespace tavlin {

struct PairRow {
  std::string first;  // "KeyPad_3 (3,0)": the key's name, row and column
  std::string second;
  std::string volts;  // the nominal level, "0.6209"
  std::int64_t low = 0;
  std::int64_t high = 0;
  std::string reads;  // "another key: KeyPad_6 (2,1)", "not settled: KeyPad_1 (1,0) or no key"
  PairOutcome outcome = PairOutcome::NoKey;
  bool canGhost = false;
};

struct PairTable {
  // "Two keys at once: 120 pairs, 1 read as another key, 31 not settled (18 of them may read as
  // another key)."
  std::string summary;
  std::vector<PairRow> rows;  // in the order of PairsGhostsFirst
};

PairTable PairTableOf(const DesignData& design, const PairAnalysis& pairs);

}  // namespace tavlin
