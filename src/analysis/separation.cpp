/*
 * Gathers each present key's mark window in ladder order, column by column, appends the idle
 * window, and lets a WindowSet judge them all. The result takes the set's margin, whether all
 * windows are apart, its tight pairs, and the keys that do not stand apart.
 */
#include "analysis/separation.h"

#include <array>

#include "analysis/windowset.h"

namespace tavlin {

Separation SeparationOf(const LadderWindows& w, KeyWindow idle) {
  std::array<KeyWindow, kMaxWindows> windows{};
  std::array<int, kMaxWindows> position{};
  std::size_t n = 0;
  // In ladder order, in which the windows of a sound ladder rise.
  for (int c = 0; c < 8; ++c) {
    for (int r = 0; r < 8; ++r) {
      const int k = KeyPosition(r, c);
      if (!w.keys.test(static_cast<std::size_t>(k))) continue;
      position[n] = k;
      windows[n++] = w.markWindow(k);
    }
  }
  Separation result;
  // With no key the result keeps its defaults: solved, with no margin.
  if (n == 0) return result;
  windows[n] = idle;
  const WindowSet set(std::span<const KeyWindow>(windows.data(), n + 1));
  result.margin = set.margin();
  result.solved = set.apart();
  result.tightPairs = set.tightPairs();
  for (std::size_t i = 0; i < n; ++i) {
    if (!set.standsApart(i)) result.unseparated.set(static_cast<std::size_t>(position[i]));
  }
  return result;
}

}  // namespace tavlin
