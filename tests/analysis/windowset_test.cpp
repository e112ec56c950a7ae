// The window set that every analysis takes its order, gaps, margin and "apart" from, and the
// contract that every part of the program that decides whether keys are apart agrees with it.
#include "analysis/windowset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "analysis/designdata.h"
#include "analysis/overlap.h"
#include "analysis/separation.h"
#include "codegen/admap.h"
#include "search/best.h"

namespace tavlin {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct SetCase {
  const char* name;
  std::vector<KeyWindow> windows;
  std::optional<std::int64_t> margin;
  bool apart;
  std::vector<bool> standsApart;
};

class WindowSetCases : public ::testing::TestWithParam<SetCase> {};

TEST_P(WindowSetCases, MarginApartAndEachWindow) {
  const SetCase& c = GetParam();
  const WindowSet set(c.windows);
  EXPECT_EQ(set.margin(), c.margin);
  EXPECT_EQ(set.apart(), c.apart);
  for (std::size_t i = 0; i < c.windows.size(); ++i) {
    EXPECT_EQ(set.standsApart(i), c.standsApart[i]) << "window " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowSetCases,
    ::testing::Values(
        SetCase{"Empty", {}, std::nullopt, true, {}},
        SetCase{"One", {{5, 9}}, std::nullopt, true, {true}},
        SetCase{"Adjacent", {{10, 19}, {0, 9}}, 0, true, {true, true}},
        SetCase{"ThreeFree", {{0, 9}, {13, 20}}, 3, true, {true, true}},
        SetCase{"TouchingShareACount", {{0, 10}, {10, 20}}, -1, false, {false, false}},
        // A wide window hides a later one behind its neighbour: measured from the highest end
        // reached, not from the neighbour's.
        SetCase{"WideWindowReachesPast",
                {{0, 100}, {10, 20}, {50, 60}, {200, 210}},
                -91,
                false,
                {false, false, false, true}},
        // An empty window holds no count: it neither shares nor takes a place.
        SetCase{"EmptyWindowLeftOut", {{0, 10}, {8, 5}, {20, 30}}, 9, true, {true, true, true}},
        SetCase{"EqualLowEnds", {{5, 5}, {5, 9}}, -1, false, {false, false}},
        // The arithmetic saturates at the ends of the 64-bit range.
        SetCase{"Extremes", {{kMin, kMin}, {kMax, kMax}}, kMax, true, {true, true}},
        SetCase{"ExtremesShared", {{kMin, kMax}, {0, 0}}, kMin, false, {false, false}}),
    [](const ::testing::TestParamInfo<SetCase>& row) { return row.param.name; });

TEST(WindowSet, TightPairsCountTheNeighboursAtTheMargin) {
  const std::vector<KeyWindow> windows = {{0, 9}, {12, 20}, {23, 30}, {40, 41}};
  const WindowSet set(windows);
  EXPECT_EQ(set.margin(), 2);
  EXPECT_EQ(set.tightPairs(), 2);
}

// The brute-force reading of the rules: sorted stably by low end, the margin is the fewest
// counts between any window and any window after it; a window is apart when it shares no count
// with any other.
struct Brute {
  std::optional<std::int64_t> margin;
  std::vector<bool> alone;
};

Brute BruteForce(const std::vector<KeyWindow>& windows) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    if (windows[i].low <= windows[i].high) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return windows[a].low < windows[b].low; });
  Brute b;
  b.alone.assign(windows.size(), true);
  for (std::size_t x = 0; x < order.size(); ++x) {
    for (std::size_t y = x + 1; y < order.size(); ++y) {
      const KeyWindow lower = windows[order[x]], upper = windows[order[y]];
      const std::int64_t free = upper.low - lower.high - 1;
      b.margin = std::min(b.margin.value_or(free), free);
      if (lower.low <= upper.high && upper.low <= lower.high) {
        b.alone[order[x]] = b.alone[order[y]] = false;
      }
    }
  }
  return b;
}

TEST(WindowSet, AgreesWithTheBruteForceReadingOnRandomSets) {
  std::mt19937_64 random(20261213);
  for (int trial = 0; trial < 20000; ++trial) {
    std::uniform_int_distribution<int> count(0, 65);
    std::uniform_int_distribution<std::int64_t> low(0, 300), width(-2, 12);
    std::vector<KeyWindow> windows(static_cast<std::size_t>(count(random)));
    for (KeyWindow& w : windows) {
      w.low = low(random);
      w.high = w.low + width(random);
    }
    const WindowSet set(windows);
    const Brute brute = BruteForce(windows);
    ASSERT_EQ(set.margin(), brute.margin) << "trial " << trial;
    ASSERT_EQ(set.apart(), !brute.margin || *brute.margin >= 0) << "trial " << trial;
    for (std::size_t i = 0; i < windows.size(); ++i) {
      ASSERT_EQ(set.standsApart(i), brute.alone[i]) << "trial " << trial << " window " << i;
    }
  }
}

// Every part of the program that decides whether the keys of a design are apart: the marks of
// Check, the separation (margin) of Find Best Values, the optimiser's score, the A/D map's gaps
// and the decoder's own test of its keys. On random designs they agree.
TEST(WindowSet, EveryJudgeOfApartAgreesOnRandomDesigns) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0, 1);
  int solved = 0, unsolved = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    DesignData d;
    d.conditions.V = 3.3;
    d.conditions.N = 6 + static_cast<std::int64_t>(unit(random) * 7);
    d.conditions.A = std::floor(unit(random) * 4 * 2) / 2;
    d.conditions.T = unit(random) < 0.5 ? 1 : 0.1;
    d.conditions.C = 100;
    d.conditions.Tmax = 40;
    d.conditions.Tmin = 10;
    d.conditions.Rc = unit(random) * 50;
    d.ladder.top = 1000 + unit(random) * 20000;
    const int columns = 2 + static_cast<int>(unit(random) * 3);
    const int rows = 1 + static_cast<int>(unit(random) * 4);
    for (int c = 1; c < columns; ++c) {
      d.ladder.column[static_cast<std::size_t>(c)] = 100 + unit(random) * 8000;
    }
    for (int r = 0; r + 1 < rows; ++r) {
      d.ladder.row[static_cast<std::size_t>(r)] = 50 + unit(random) * 3000;
    }
    for (int c = 0; c < columns; ++c) {
      for (int r = 0; r < rows; ++r) {
        if (unit(random) < 0.85) d.keys.set(static_cast<std::size_t>(KeyPosition(r, c)));
      }
    }
    if (d.keys.none()) continue;
    const WindowModel model = ModelOf(d);
    const Extent extent = ExtentOf(d.keys);
    const LadderWindows windows = WindowsOf(model, d.ladder, d.keys, extent);

    const bool marksNone = UnseparatedKeys(windows, model.idleWindow()).none();
    const Separation separation = SeparationOf(windows, model.idleWindow());
    const BestScore score = ScoreOf(model, d.ladder, d.keys, extent);
    const AdMap map = AdMapOf(d);
    const bool mapApart =
        std::none_of(map.gaps.begin(), map.gaps.end(), [](const MapGap& g) { return g.overlap; });
    const bool decoderApart =
        KeysAreApart(DecoderKeysOf(model, d.ladder, d.keys, d.names), model.idleWindow());

    SCOPED_TRACE("trial " + std::to_string(trial));
    ASSERT_EQ(separation.solved, marksNone);
    ASSERT_EQ(score.margin >= 0 && score.goodKeys == static_cast<int>(d.keys.count()), marksNone);
    ASSERT_EQ(mapApart, marksNone);
    ASSERT_EQ(decoderApart, marksNone);
    (marksNone ? solved : unsolved) += 1;
  }
  // Both kinds of design were drawn, or the test proves little.
  EXPECT_GT(solved, 100);
  EXPECT_GT(unsolved, 100);
}

}  // namespace
}  // namespace tavlin
