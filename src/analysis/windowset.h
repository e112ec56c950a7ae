// The windows of a design side by side: the keys' windows and the idle keypad's, sorted by
// their low ends. The one place that says how many counts lie free between neighbouring
// windows, whether every window stands apart, what the margin is and how many neighbours sit
// at it; the marks, the margin, Find Best Values' score, the A/D map and the decoder's key
// order all take it from here.
//
// The free counts between two neighbours are measured from the highest end reached so far:
// a wide window that reaches past its neighbour hides the windows after it too, so any two
// windows sharing a count give a negative number between some pair of neighbours.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/keywindow.h"
#include "analysis/ladder.h"

namespace tavlin {

// upper.low - lower.high - 1: the counts strictly between two windows; 0 when they are
// adjacent, negative when they share counts. Saturates instead of overflowing.
std::int64_t FreeBetween(KeyWindow lower, KeyWindow upper);

// A key and the idle keypad make at most 65 windows.
inline constexpr std::size_t kMaxWindows = 65;

class WindowSet {
 public:
  // The windows in the caller's order (at most kMaxWindows; more are left out). The windows
  // that hold a count are sorted by their low ends with a stable sort, so that ties keep the
  // caller's order; an empty window (low above high) shares no count and takes no place.
  explicit WindowSet(std::span<const KeyWindow> windows);

  // The windows that hold a count.
  std::size_t size() const { return size_; }
  // The caller's index of the window at place i of the sorted order.
  std::size_t at(std::size_t i) const { return order_[i]; }
  KeyWindow window(std::size_t i) const { return windows_[order_[i]]; }
  // The free counts between the windows at places i and i + 1 (i < size() - 1), measured from
  // the highest end reached at places 0 .. i.
  std::int64_t freeAbove(std::size_t i) const { return free_[i]; }
  // The window those counts are measured from: the one reaching highest at places 0 .. i.
  KeyWindow reachAt(std::size_t i) const { return windows_[reach_[i]]; }

  // The fewest free counts between neighbours; nothing with fewer than two windows.
  std::optional<std::int64_t> margin() const;
  // The neighbours at the margin.
  int tightPairs() const;
  // Every window shares no count with any other.
  bool apart() const;
  // Whether the window of the caller's index `index` shares no count with any other window.
  bool standsApart(std::size_t index) const { return alone_[index]; }

 private:
  // Filled for the windows given (places and gaps for the windows that hold a count) and never
  // read beyond: left uninitialised, as the analysis runs this for every Check and every score.
  std::array<KeyWindow, kMaxWindows> windows_;
  std::array<std::size_t, kMaxWindows> order_;
  std::array<std::int64_t, kMaxWindows> free_;
  std::array<std::size_t, kMaxWindows> reach_;
  std::array<bool, kMaxWindows> alone_;
  std::size_t size_ = 0;
};

// A key that the decoder reports.
struct DecoderKey {
  std::string name;  // the constants' prefix, as the user typed it
  int position = 0;  // 0..63
  std::int64_t low = 0;
  std::int64_t high = 0;
  // The key's index among the decoded keys in ladder order (column by column, each column from
  // the bottom row up): the value DecodeKeys returns for it, whatever the resistor values.
  std::int64_t code = 0;
  friend bool operator==(const DecoderKey&, const DecoderKey&) = default;
};

// The decoded keys of a design in decoder order: every key of `keys` with its window, its name
// from `names` (by position) and its ladder-order code, sorted by the low ends of the windows
// (a stable sort, so a ladder whose windows rise keeps ladder order).
std::vector<DecoderKey> DecoderKeysOf(const WindowModel& model, const Ladder& ladder,
                                      const KeySet& keys, const std::array<std::string, 64>& names);
// The same for keys whose pull-downs (ohms, by position) are given: any wiring.
std::vector<DecoderKey> DecoderKeysOf(const WindowModel& model,
                                      const std::array<double, 64>& pullDowns, const KeySet& keys,
                                      const std::array<std::string, 64>& names);

// Whether every key's window is apart from every other key's and from the idle window: only
// then does the decoder read each key as itself and an idle keypad as no key. An empty idle
// window (low above high) is left out.
bool KeysAreApart(const std::vector<DecoderKey>& keys, KeyWindow idle);

// The key code DecodeKeys returns for an A/D value that no key claims.
inline constexpr std::int64_t kKeyNone = 127;

// The arithmetic of the decision tree that the generated file walks (and DecodeLikeGenerated
// walks as it does): the floor of (a + b) / 2, and whether hi - lo <= limit, without overflow.
inline std::int64_t FloorMid(std::int64_t a, std::int64_t b) {
  return (a >> 1) + (b >> 1) + (a & b & 1);
}
inline bool SpanAtMost(std::int64_t hi, std::int64_t lo, std::uint64_t limit) {
  return hi < lo || static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo) <= limit;
}

// The key code that the generated DecodeKeys assigns to an A/D value before its debounce, for
// keys in decoder order: the comparison with the highest key's high limit, then the decision
// tree of the generated file step by step (the high limit of the middle key, a lower-limit test
// for every key of an upper half and for a key of a lower half whose low limit is above 0).
// kKeyNone when no key is reached, or when there is no key (then there is no decoder). The
// limits count as the numbers they are, as in a file whose types hold them (a uint8 limit style
// cuts limits above 255 in C).
std::int64_t DecodeLikeGenerated(const std::vector<DecoderKey>& keys, std::int64_t count);

}  // namespace tavlin
