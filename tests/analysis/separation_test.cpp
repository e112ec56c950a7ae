/*
 * Checks SeparationOf on hand-built ladder windows: each case gives keys with count windows plus
 * an idle window, and expects whether the keys are solved and the margin, the fewest free counts
 * between neighbouring windows with idle included.
 */
#include "analysis/separation.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>

namespace tavlin {
namespace {

// Marks each listed position as a key and stores its window's low end in the first two counts and
// its high end in the last two, on an 8 by 8 extent.
LadderWindows Keys(std::initializer_list<std::pair<int, KeyWindow>> keys) {
  LadderWindows w;
  w.extent = {8, 8};
  for (const auto& [k, window] : keys) {
    w.keys.set(static_cast<std::size_t>(k));
    w.counts[static_cast<std::size_t>(k)] = {window.low, window.low, window.high, window.high};
  }
  return w;
}

// For example, windows 0..3 and 13..20 with idle 25..31 leave 13-3-1 = 9 and 25-20-1 = 4 free
// counts, so the margin is 4.
TEST(Separation, MarginIsTheSmallestGapIdleIncluded) {
  struct Case {
    const char* name;
    LadderWindows windows;
    KeyWindow idle;
    bool solved;
    std::optional<std::int64_t> margin;
  } cases[] = {
      {"gaps 9 and 4 to idle", Keys({{56, {0, 3}}, {57, {13, 20}}}), {25, 31}, true, 4},
      {"adjacent windows", Keys({{56, {0, 3}}, {57, {4, 20}}}), {25, 31}, true, 0},
      {"shared count", Keys({{56, {0, 4}}, {57, {4, 20}}}), {25, 31}, false, -1},
      {"key reaches idle", Keys({{56, {0, 4}}, {57, {10, 26}}}), {25, 31}, false, -2},
      {"window inside another",
       Keys({{56, {0, 40}}, {57, {10, 12}}, {58, {50, 52}}}),
       {60, 63},
       false,
       -31},
      {"order by low ends", Keys({{57, {0, 3}}, {56, {10, 12}}}), {20, 31}, true, 6},
      {"no key", Keys({}), {25, 31}, true, std::nullopt},
  };
  for (const Case& c : cases) {
    const Separation s = SeparationOf(c.windows, c.idle);
    EXPECT_EQ(s.solved, c.solved) << c.name;
    EXPECT_EQ(s.margin, c.margin) << c.name;
  }
}

TEST(Separation, ExtremeCountsDoNotOverflow) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // The single gap is kMax-1 - 0 - 1 = kMax-2, which must come out without overflowing.
  const Separation s = SeparationOf(Keys({{56, {0, 0}}}), KeyWindow{kMax - 1, kMax});
  EXPECT_TRUE(s.solved);
  EXPECT_EQ(s.margin, kMax - 2);
}

}  // namespace
}  // namespace tavlin
