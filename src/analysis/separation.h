// How well the keys of a design stand apart: whether every key can be told from every other
// key and from an idle keypad, and by how many free counts.
#pragma once

#include <cstdint>
#include <optional>

#include "analysis/overlap.h"

namespace tavlin {

struct Separation {
  // Every present key's window is apart from every other key's and from the idle window.
  bool solved = true;
  // The smallest number of counts strictly between neighbouring windows (analysis/windowset.h),
  // the present keys' windows and the idle window sorted by their low ends: 0 when two windows
  // are adjacent, negative when they share counts. Nothing without a key.
  std::optional<std::int64_t> margin;
  // The neighbouring pairs at the margin.
  int tightPairs = 0;
  // The present keys whose windows share a count with another key's or the idle window.
  KeySet unseparated;
};

// The separation of the windows (all present keys inside the extent) and the idle window.
Separation SeparationOf(const LadderWindows& windows, KeyWindow idle);

}  // namespace tavlin
