// The nearest-level rule of the adc-keys drivers and its comparison with the keys' windows.
#include "codegen/nearestlevel.h"

#include <algorithm>

namespace tavlin {

namespace {

std::uint64_t Distance(std::int64_t a, std::int64_t b) {
  return a > b ? static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b)
               : static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
}

}  // namespace

std::optional<std::size_t> NearestLevelKey(std::span<const std::int64_t> levelsMv,
                                           std::int64_t keyupMv, std::int64_t readingMv) {
  std::optional<std::size_t> best;
  std::uint64_t closest = UINT64_MAX;
  for (std::size_t i = 0; i < levelsMv.size(); ++i) {
    const std::uint64_t d = Distance(levelsMv[i], readingMv);
    if (d < closest) {
      closest = d;
      best = i;
    }
  }
  if (Distance(keyupMv, readingMv) < closest) return std::nullopt;
  return best;
}

std::int64_t CountMillivolts(std::int64_t count, std::int64_t refMv, std::int64_t bits) {
  // 2^31 counts times 10^6 mV stays far inside 64 bits.
  const std::int64_t c = std::clamp<std::int64_t>(count, 0, (std::int64_t{1} << 31));
  const std::int64_t r = std::clamp<std::int64_t>(refMv, 0, 1'000'000);
  const std::int64_t n = std::clamp<std::int64_t>(bits, 0, 31);
  return (c * r) >> n;
}

std::vector<Misread> NearestLevelMisreads(const std::vector<DecoderKey>& keys, KeyWindow idle,
                                          std::span<const std::int64_t> levelsMv,
                                          std::int64_t keyupMv, std::int64_t refMv,
                                          std::int64_t bits, std::span<const DecoderKey> leftOut) {
  const std::int64_t full = (std::int64_t{1} << std::clamp<std::int64_t>(bits, 0, 31)) - 1;
  const auto pick = [&](std::int64_t count) {
    return NearestLevelKey(levelsMv, keyupMv, CountMillivolts(count, refMv, bits));
  };
  // The level the rule settles on: as the reading rises it never falls, whatever the order of
  // the levels (the nearest of a set of points moves up with the reading; a tie lies between
  // the two candidates), so a run of counts with one level is found by bisection.
  const auto level = [&](std::optional<std::size_t> key) { return key ? levelsMv[*key] : keyupMv; };

  struct Window {
    std::int64_t low, high;
    std::optional<std::size_t> ours;
    std::optional<std::size_t> leftOut;
  };
  std::vector<Window> windows;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    windows.push_back({keys[i].low, keys[i].high, i, std::nullopt});
  }
  windows.push_back({idle.low, idle.high, std::nullopt, std::nullopt});
  for (std::size_t i = 0; i < leftOut.size(); ++i) {
    windows.push_back({leftOut[i].low, leftOut[i].high, std::nullopt, i});
  }
  std::stable_sort(windows.begin(), windows.end(),
                   [](const Window& a, const Window& b) { return a.low < b.low; });

  std::vector<Misread> misreads;
  for (const Window& w : windows) {
    const std::int64_t low = std::max<std::int64_t>(w.low, 0);
    const std::int64_t high = std::min(w.high, full);
    std::int64_t count = low;
    while (count <= high) {
      const std::optional<std::size_t> theirs = pick(count);
      const std::int64_t value = level(theirs);
      std::int64_t a = count, b = high;  // the last count with the same level lies in [a, b]
      while (a < b) {
        const std::int64_t mid = a + (b - a + 1) / 2;
        if (level(pick(mid)) == value) {
          a = mid;
        } else {
          b = mid - 1;
        }
      }
      const bool differs = w.leftOut ? theirs.has_value() : theirs != w.ours;
      if (differs) {
        if (!misreads.empty() && misreads.back().last + 1 == count &&
            misreads.back().ours == w.ours && misreads.back().theirs == theirs &&
            misreads.back().leftOut == w.leftOut) {
          misreads.back().last = a;
        } else {
          misreads.push_back({count, a, w.ours, theirs, w.leftOut});
        }
      }
      count = a + 1;
    }
  }
  return misreads;
}

namespace {

std::int64_t FloorHalf(std::int64_t v) {
  return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

// The levels' bounds at one step of the chain: every value in [low, high] can be reached.
struct Span {
  std::int64_t low = 0, high = -1;
  bool empty() const { return low > high; }
};

std::int64_t Nearest(Span span, std::int64_t target) {
  if (span.empty()) return span.low;
  return std::clamp(target, span.low, span.high);
}

}  // namespace

ChosenLevels ChooseLevels(const std::vector<DecoderKey>& keys, KeyWindow idle,
                          std::span<const std::int64_t> targetsMv, std::int64_t keyupTargetMv,
                          std::int64_t refMv, std::int64_t bits, std::int64_t mostMv) {
  const std::size_t n = keys.size();
  const std::int64_t full = (std::int64_t{1} << std::clamp<std::int64_t>(bits, 0, 31)) - 1;
  const auto mv = [&](std::int64_t count) {
    return CountMillivolts(std::clamp<std::int64_t>(count, 0, full), refMv, bits);
  };
  // Window w (0..n-1 the keys, n the idle keypad) reads [a[w], b[w]].
  std::vector<std::int64_t> a(n + 1), b(n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    a[i] = mv(keys[i].low);
    b[i] = mv(keys[i].high);
  }
  a[n] = mv(idle.low);
  b[n] = mv(idle.high);
  const auto target = [&](std::size_t i) { return i < n ? targetsMv[i] : keyupTargetMv; };

  // Level i and level i + 1 meet at (L[i] + L[i + 1]) / 2; window i's highest reading must not
  // lie above it (a tie goes to the lower level) and window i + 1's lowest must lie above it:
  // 2 b[i] <= L[i] + L[i + 1] <= 2 a[i + 1] - 1.
  std::vector<bool> placed(n, true);
  std::vector<Span> reach(n + 1);
  reach[0] = {0, mostMv};
  for (std::size_t i = 0; i < n; ++i) {
    const Span from = reach[i];
    Span next;
    const std::int64_t lo = 2 * b[i], hi = 2 * a[i + 1] - 1;
    if (lo <= hi) {
      // L[i + 1] lies in [max(lo - L, L + 1), hi - L] for an L of `from` up to (hi - 1) / 2.
      const Span usable{from.low, std::min(from.high, FloorHalf(hi - 1))};
      if (!usable.empty()) {
        const std::int64_t turn = std::clamp(FloorHalf(lo - 1), usable.low, usable.high);
        const std::int64_t after = std::min(turn + 1, usable.high);
        const auto lowest = [&](std::int64_t l) { return std::max(lo - l, l + 1); };
        next = {std::max<std::int64_t>(std::min(lowest(turn), lowest(after)), 0),
                std::min(hi - usable.low, mostMv)};
      }
    }
    if (next.empty()) {
      // No level keeps this boundary in a free millivolt: keep the order only.
      placed[i] = false;
      next = {from.low + 1, mostMv};
    }
    reach[i + 1] = next;
  }

  // Back from key-up: each level as near its target as the level above it leaves room for.
  std::vector<std::int64_t> level(n + 1);
  level[n] = Nearest(reach[n], target(n));
  for (std::size_t i = n; i-- > 0;) {
    const std::int64_t above = level[i + 1];
    Span span{reach[i].low, std::min(reach[i].high, above - 1)};
    if (placed[i]) {
      span.low = std::max(span.low, 2 * b[i] - above);
      span.high = std::min(span.high, 2 * a[i + 1] - 1 - above);
    }
    // The forward pass leaves room for `above`, so the span holds a level.
    level[i] = Nearest(span, target(i));
  }

  ChosenLevels chosen;
  chosen.levelsMv.assign(level.begin(), level.begin() + static_cast<std::ptrdiff_t>(n));
  chosen.keyupMv = level[n];
  for (std::size_t i = 0; i < n; ++i) {
    if (!placed[i]) chosen.unplaced.push_back(i);
  }
  return chosen;
}

}  // namespace tavlin
