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
                                          std::int64_t bits) {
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
  };
  std::vector<Window> windows;
  for (std::size_t i = 0; i < keys.size(); ++i) windows.push_back({keys[i].low, keys[i].high, i});
  windows.push_back({idle.low, idle.high, std::nullopt});
  std::sort(windows.begin(), windows.end(),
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
      if (theirs != w.ours) {
        if (!misreads.empty() && misreads.back().last + 1 == count &&
            misreads.back().ours == w.ours && misreads.back().theirs == theirs) {
          misreads.back().last = a;
        } else {
          misreads.push_back({count, a, w.ours, theirs});
        }
      }
      count = a + 1;
    }
  }
  return misreads;
}

}  // namespace tavlin
