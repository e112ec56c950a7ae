#include "analysis/separation.h"

#include <array>

#include "analysis/windowset.h"

namespace tavlin {

Separation SeparationOf(const LadderWindows& w, KeyWindow idle) {
  std::array<KeyWindow, kMaxWindows> windows{};
  std::size_t n = 0;
  for (int k = 0; k < 64; ++k) {
    if (w.keys.test(static_cast<std::size_t>(k))) {
      windows[n++] = w.markWindow(k);
    }
  }
  Separation result;
  if (n == 0) return result;
  windows[n++] = idle;
  const WindowSet set(std::span<const KeyWindow>(windows.data(), n));
  result.margin = set.margin();
  result.solved = set.apart();
  result.tightPairs = set.tightPairs();
  return result;
}

}  // namespace tavlin
