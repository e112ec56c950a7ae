#include "analysis/chain.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <span>

#include "analysis/ladder.h"
#include "analysis/windowset.h"

namespace tavlin {

namespace {

std::size_t At(int i) {
  return static_cast<std::size_t>(i);
}

// The largest pull-down the continuous searches look at: far beyond any resistor, and far
// enough below the largest double that the model's sums stay finite.
constexpr double kLargestPullDown = 1e300;

// Whether the keys packed from 0 upward, each m + 1 counts above the one below, and the idle
// window all fit.
bool PackedFits(const WindowModel& model, int keys, std::int64_t m) {
  KeyWindow below = model.window(0);
  for (int i = 1; i < keys; ++i) {
    std::int64_t target = 0;
    if (__builtin_add_overflow(below.high, m, &target) ||
        __builtin_add_overflow(target, 1, &target)) {
      return false;
    }
    if (target > model.fullCount()) return false;
    const std::optional<double> p = SmallestPullDownReaching(model, target);
    if (!p) return false;
    below = model.window(*p);
  }
  return FreeBetween(below, model.idleWindow()) >= m;
}

}  // namespace

int ChainKeys(int keys) {
  return std::clamp(keys, 0, kMaxChainKeys);
}

double ChainPullDown(const Chain& chain, int key) {
  if (key < 0 || key >= ChainKeys(chain.keys)) return kOpenChainOhms;
  double sum = 0;
  for (int i = 1; i <= key; ++i) sum += ChainValue(chain.resistor[At(i)]);
  return sum;
}

std::optional<int> ChainKeyRead(const std::bitset<kMaxChainKeys>& pressed, int keys) {
  for (int i = 0; i < ChainKeys(keys); ++i) {
    if (pressed.test(At(i))) return i;
  }
  return std::nullopt;
}

ChainWindows ChainWindowsOf(const WindowModel& model, const Chain& chain) {
  ChainWindows w;
  w.keys = ChainKeys(chain.keys);
  if (w.keys == 0) return w;
  std::array<KeyWindow, kMaxWindows> windows{};
  // Running sums, in the order ChainPullDown adds.
  double sum = 0;
  for (int i = 0; i < w.keys; ++i) {
    if (i > 0) sum += ChainValue(chain.resistor[At(i)]);
    w.pullDown[At(i)] = sum;
    w.window[At(i)] = model.window(sum);
    windows[At(i)] = w.window[At(i)];
  }
  windows[At(w.keys)] = model.idleWindow();
  const WindowSet set(std::span<const KeyWindow>(windows.data(), At(w.keys) + 1));
  for (int i = 0; i < w.keys; ++i) w.marked.set(At(i), !set.standsApart(At(i)));
  w.separation.margin = set.margin();
  w.separation.solved = set.apart();
  w.separation.tightPairs = set.tightPairs();
  return w;
}

ChainWindows ChainWindowsOf(const Conditions& conditions, const Chain& chain) {
  return ChainWindowsOf(WindowModel(conditions, chain.top()), chain);
}

std::optional<double> SmallestPullDownReaching(const WindowModel& model, std::int64_t low) {
  const auto reaches = [&](double p) { return model.window(p).low >= low; };
  if (reaches(0)) return 0.0;
  if (!reaches(kLargestPullDown)) return std::nullopt;
  // Positive doubles order as their bit patterns: bisect on those, down to adjacent doubles.
  std::uint64_t below = std::bit_cast<std::uint64_t>(0.0);
  std::uint64_t above = std::bit_cast<std::uint64_t>(kLargestPullDown);
  while (above - below > 1) {
    const std::uint64_t mid = below + (above - below) / 2;
    if (reaches(std::bit_cast<double>(mid))) {
      above = mid;
    } else {
      below = mid;
    }
  }
  return std::bit_cast<double>(above);
}

std::optional<std::int64_t> ChainMarginBound(const Conditions& conditions, double top, int keys) {
  if (keys < 1 || keys > kMaxChainKeys) return std::nullopt;
  const WindowModel model(conditions, top);
  if (!PackedFits(model, keys, 0)) return std::nullopt;
  // Fitting at m means fitting at every smaller m: bisect for the largest.
  std::int64_t fits = 0;
  const std::int64_t full = std::max<std::int64_t>(model.fullCount(), 0);
  std::int64_t fails = full < std::numeric_limits<std::int64_t>::max() ? full + 1 : full;
  while (fails - fits > 1) {
    const std::int64_t mid = fits + (fails - fits) / 2;
    if (PackedFits(model, keys, mid)) {
      fits = mid;
    } else {
      fails = mid;
    }
  }
  return fits;
}

}  // namespace tavlin
