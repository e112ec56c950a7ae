#include "analysis/windowset.h"

#include <algorithm>
#include <limits>

namespace tavlin {

std::int64_t FreeBetween(KeyWindow lower, KeyWindow upper) {
  std::int64_t gap = 0;
  if (__builtin_sub_overflow(upper.low, lower.high, &gap)) {
    return upper.low > lower.high ? std::numeric_limits<std::int64_t>::max()
                                  : std::numeric_limits<std::int64_t>::min();
  }
  return gap == std::numeric_limits<std::int64_t>::min() ? gap : gap - 1;
}

WindowSet::WindowSet(std::span<const KeyWindow> windows) {
  const std::size_t given = std::min(windows.size(), kMaxWindows);
  for (std::size_t i = 0; i < given; ++i) {
    windows_[i] = windows[i];
    alone_[i] = true;
    // An empty window holds no count, so it shares none: it stays out of the order.
    if (windows[i].low <= windows[i].high) order_[size_++] = i;
  }
  // A stable insertion sort: the callers give windows in ladder order, in which a sound
  // ladder's windows already rise, so it mostly costs one pass (and never allocates).
  for (std::size_t i = 1; i < size_; ++i) {
    const std::size_t moving = order_[i];
    std::size_t j = i;
    while (j > 0 && windows_[order_[j - 1]].low > windows_[moving].low) {
      order_[j] = order_[j - 1];
      --j;
    }
    order_[j] = moving;
  }
  // The place at or below i whose window reaches highest: when the free counts above it are
  // negative, the window at i + 1 shares counts with it.
  std::size_t reach = 0;
  for (std::size_t i = 0; i + 1 < size_; ++i) {
    if (windows_[order_[i]].high > windows_[order_[reach]].high) reach = i;
    reach_[i] = order_[reach];
    free_[i] = FreeBetween(windows_[order_[reach]], windows_[order_[i + 1]]);
    if (free_[i] < 0) alone_[order_[reach]] = alone_[order_[i + 1]] = false;
  }
}

std::optional<std::int64_t> WindowSet::margin() const {
  if (size_ < 2) return std::nullopt;
  return *std::min_element(free_.begin(), free_.begin() + static_cast<std::ptrdiff_t>(size_ - 1));
}

int WindowSet::tightPairs() const {
  const std::optional<std::int64_t> m = margin();
  if (!m) return 0;
  return static_cast<int>(
      std::count(free_.begin(), free_.begin() + static_cast<std::ptrdiff_t>(size_ - 1), *m));
}

bool WindowSet::apart() const {
  const std::optional<std::int64_t> m = margin();
  return !m || *m >= 0;
}

std::vector<DecoderKey> DecoderKeysOf(const WindowModel& model, const Ladder& ladder,
                                      const KeySet& keys,
                                      const std::array<std::string, 64>& names) {
  std::array<double, 64> pullDowns{};
  for (int k = 0; k < 64; ++k) {
    pullDowns[static_cast<std::size_t>(k)] = PullDown(ladder, KeyRow(k), KeyColumn(k));
  }
  return DecoderKeysOf(model, pullDowns, keys, names);
}

std::vector<DecoderKey> DecoderKeysOf(const WindowModel& model,
                                      const std::array<double, 64>& pullDowns, const KeySet& keys,
                                      const std::array<std::string, 64>& names) {
  std::vector<DecoderKey> result;
  const LadderOrder order = LadderOrderOf(keys, Extent{8, 8});
  result.reserve(static_cast<std::size_t>(order.count));
  for (int n = 0; n < order.count; ++n) {
    const int k = order.order[static_cast<std::size_t>(n)];
    // The same window as the overlap analysis and the inspection, contact resistance included,
    // so the file's limits are exactly the windows a check shows.
    const KeyWindow w = model.window(pullDowns[static_cast<std::size_t>(k)]);
    result.push_back({names[static_cast<std::size_t>(k)], k, w.low, w.high, n});
  }
  std::stable_sort(result.begin(), result.end(),
                   [](const DecoderKey& a, const DecoderKey& b) { return a.low < b.low; });
  return result;
}

bool KeysAreApart(const std::vector<DecoderKey>& keys, KeyWindow idle) {
  if (keys.size() >= kMaxWindows) return false;  // more keys than a grid holds: never a decoder
  std::array<KeyWindow, kMaxWindows> windows{};
  std::size_t n = 0;
  for (const DecoderKey& key : keys) windows[n++] = KeyWindow{key.low, key.high};
  windows[n++] = idle;
  return WindowSet(std::span<const KeyWindow>(windows.data(), n)).apart();
}

std::int64_t DecodeLikeGenerated(const std::vector<DecoderKey>& keys, std::int64_t count) {
  if (keys.empty()) return kKeyNone;
  const auto key = [&keys](std::int64_t n) -> const DecoderKey& {
    return keys[static_cast<std::size_t>(n)];
  };
  std::int64_t hi = static_cast<std::int64_t>(keys.size()) - 1;
  std::int64_t lo = 0;
  // "if (ADValue<= <last>_HiLimit)": above it, KeyNONE.
  if (count > key(hi).high) return kKeyNone;
  // The tree, one level a step; indexes stay within lo .. hi, which stay within the keys.
  while (true) {
    const std::int64_t mid = FloorMid(hi, lo);
    if (count > key(mid).high) {
      if (SpanAtMost(hi, lo, 2)) return count >= key(hi).low ? key(hi).code : kKeyNone;
      lo = mid + 1;
    } else {
      if (SpanAtMost(hi, lo, 1)) {
        if (key(lo).low > 0) return count >= key(lo).low ? key(lo).code : kKeyNone;
        return key(lo).code;
      }
      hi = mid;
    }
  }
}

}  // namespace tavlin
