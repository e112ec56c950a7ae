#include "analysis/separation.h"

#include <algorithm>
#include <array>
#include <limits>

namespace tavlin {

namespace {

// b.low - a.high - 1 without overflow: the counts strictly between a and b.
std::int64_t FreeBetween(KeyWindow a, KeyWindow b) {
  std::int64_t gap = 0;
  if (__builtin_sub_overflow(b.low, a.high, &gap)) {
    return b.low > a.high ? std::numeric_limits<std::int64_t>::max()
                          : std::numeric_limits<std::int64_t>::min();
  }
  return gap == std::numeric_limits<std::int64_t>::min() ? gap : gap - 1;
}

}  // namespace

Separation SeparationOf(const LadderWindows& w, KeyWindow idle) {
  std::array<KeyWindow, 65> windows{};
  std::size_t n = 0;
  for (int k = 0; k < 64; ++k) {
    if (w.keys.test(static_cast<std::size_t>(k))) {
      windows[n++] = w.markWindow(k);
    }
  }
  Separation result;
  if (n == 0) return result;
  windows[n++] = idle;
  std::sort(windows.begin(), windows.begin() + static_cast<std::ptrdiff_t>(n),
            [](KeyWindow a, KeyWindow b) { return a.low < b.low; });
  std::int64_t margin = std::numeric_limits<std::int64_t>::max();
  // A window that reaches past its neighbour hides later ones too: measure from the highest end
  // seen so far, so that any two windows sharing a count give a negative gap.
  KeyWindow reach = windows[0];
  for (std::size_t i = 1; i < n; ++i) {
    margin = std::min(margin, FreeBetween(reach, windows[i]));
    if (windows[i].high > reach.high) reach = windows[i];
  }
  result.margin = margin;
  result.solved = margin >= 0;
  return result;
}

}  // namespace tavlin
