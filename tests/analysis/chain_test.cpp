// The chain ladder on plain data: pull-downs, windows and marks, what the converter reads with
// two keys held (from the circuit itself), and the bound on any ladder's margin.
#include "analysis/chain.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <optional>
#include <vector>

#include "analysis/ladder.h"

namespace tavlin {
namespace {

// 3.3 V, 8 bits, +-1 count, 1 %, 100 ppm/degC, 40 and 10 degC, 5 ohms contact.
Conditions Example() {
  return {.V = 3.3, .N = 8, .A = 1, .T = 1, .C = 100, .Tmax = 40, .Tmin = 10, .Rc = 5};
}

// Exact parts and an exact converter of `bits` bits and +-`accuracy` counts: a key's window is
// its nominal count +- accuracy.
Conditions Ideal(std::int64_t bits, double accuracy) {
  return {.V = 1, .N = bits, .A = accuracy, .T = 0, .C = 0, .Tmax = 25, .Tmin = 25, .Rc = 0};
}

Chain ChainOf(std::vector<double> resistors) {
  Chain chain;
  chain.keys = static_cast<int>(resistors.size());
  for (std::size_t i = 0; i < resistors.size(); ++i) chain.resistor[i] = resistors[i];
  return chain;
}

TEST(Chain, PullDownsAreTheSumsBelowTheInput) {
  const Chain chain = ChainOf({10000, 1000, 2300, 1000});
  EXPECT_EQ(ChainPullDown(chain, 0), 0);
  EXPECT_EQ(ChainPullDown(chain, 1), 1000);
  EXPECT_EQ(ChainPullDown(chain, 2), 3300);
  EXPECT_EQ(ChainPullDown(chain, 3), 4300);
  // A key beyond the chain, and a missing resistor, read as an open chain.
  EXPECT_EQ(ChainPullDown(chain, 4), kOpenChainOhms);
  EXPECT_EQ(ChainPullDown(chain, -1), kOpenChainOhms);
  EXPECT_EQ(ChainPullDown(ChainOf({10000, 0, 1000}), 2), kOpenChainOhms + 1000);
}

TEST(Chain, WindowsMarksAndMarginAsTheMatrixModelGivesThem) {
  // The pull-downs 0, 1000, 3300 and 4300 ohms: windows [0, 1], [22, 25], [61, 66], [75, 79];
  // the idle window of 8 bits and +-1 count is [254, 255].
  const ChainWindows w = ChainWindowsOf(Example(), ChainOf({10000, 1000, 2300, 1000}));
  const std::vector<KeyWindow> expected = {{0, 1}, {22, 25}, {61, 66}, {75, 79}};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(w.window[i], expected[i]) << i;
  EXPECT_TRUE(w.separation.solved);
  EXPECT_EQ(w.separation.margin, 8);  // 75 - 66 - 1
  EXPECT_EQ(w.separation.tightPairs, 1);
  EXPECT_TRUE(w.marked.none());
  EXPECT_EQ(w.goodKeys(), 4);
}

TEST(Chain, KeysSharingCountsAreMarkedAndSoIsAKeyInTheIdleWindow) {
  // Key 2 sits 100 ohms above key 1 ([22, 25] and [24, 27]); key 3's resistor is missing, so it
  // reads at the top of the range, inside the idle window.
  const ChainWindows w = ChainWindowsOf(Example(), ChainOf({10000, 1000, 100, 0}));
  EXPECT_FALSE(w.separation.solved);
  EXPECT_FALSE(w.marked.test(0));
  EXPECT_TRUE(w.marked.test(1));
  EXPECT_TRUE(w.marked.test(2));
  EXPECT_TRUE(w.marked.test(3));
  EXPECT_EQ(w.goodKeys(), 1);
  EXPECT_LT(w.separation.margin.value(), 0);
}

TEST(Chain, NoKeysNoMargin) {
  const ChainWindows w = ChainWindowsOf(Example(), ChainOf({}));
  EXPECT_EQ(w.keys, 0);
  EXPECT_EQ(w.separation.margin, std::nullopt);
  EXPECT_TRUE(w.separation.solved);
}

// The node voltages of the chain with some keys held: nodal analysis of the circuit (the top
// resistor from the reference to tap 0, Ri from tap i - 1 to tap i, a held key's contact from
// its tap to ground), solved by Gaussian elimination. Returns the voltage at the input, tap 0.
double InputVoltage(double vref, const std::vector<double>& r, const std::vector<double>& contact,
                    const std::vector<bool>& held) {
  const std::size_t n = r.size();
  std::vector<std::vector<double>> g(n, std::vector<double>(n + 1, 0.0));  // [G | I]
  const auto conductance = [&](std::size_t a, std::size_t b, double ohms) {
    g[a][a] += 1 / ohms;
    g[b][b] += 1 / ohms;
    g[a][b] -= 1 / ohms;
    g[b][a] -= 1 / ohms;
  };
  g[0][0] += 1 / r[0];
  g[0][n] += vref / r[0];
  for (std::size_t i = 1; i < n; ++i) conductance(i - 1, i, r[i]);
  for (std::size_t i = 0; i < n; ++i) {
    if (!held[i]) continue;
    if (contact[i] == 0) {  // the tap is ground itself
      std::fill(g[i].begin(), g[i].end(), 0.0);
      g[i][i] = 1;
    } else {
      g[i][i] += 1 / contact[i];
    }
  }
  for (std::size_t col = 0; col < n; ++col) {
    std::size_t pivot = col;
    for (std::size_t row = col + 1; row < n; ++row) {
      if (std::fabs(g[row][col]) > std::fabs(g[pivot][col])) pivot = row;
    }
    std::swap(g[col], g[pivot]);
    for (std::size_t row = 0; row < n; ++row) {
      if (row == col || g[row][col] == 0) continue;
      const double f = g[row][col] / g[col][col];
      for (std::size_t k = col; k <= n; ++k) g[row][k] -= f * g[col][k];
    }
  }
  return g[0][n] / g[0][0];
}

TEST(Chain, TwoKeysHeldReadAsTheOneNearerTheInput) {
  const Conditions c = Example();
  const std::vector<double> r = {10000, 1000, 2300, 1000, 6800, 15000};
  const Chain chain = ChainOf(r);
  const WindowModel model(c, chain.top());
  const std::size_t keys = r.size();
  for (std::size_t near = 0; near < keys; ++near) {
    for (std::size_t far = near + 1; far < keys; ++far) {
      for (double nearContact : {0.0, c.Rc / 2, c.Rc}) {
        for (double farContact : {0.0, c.Rc}) {
          std::vector<double> contact(keys, 0.0);
          contact[near] = nearContact;
          contact[far] = farContact;
          std::vector<bool> held(keys, false);
          held[near] = held[far] = true;
          const double v = InputVoltage(c.V, r, contact, held);
          const int key = static_cast<int>(near);
          // Inside the nearer key's range of voltages, so its window holds every count read.
          EXPECT_GE(v, model.vmin(ChainPullDown(chain, key)) * (1 - 1e-12));
          EXPECT_LE(v, model.vmax(ChainPullDown(chain, key)) * (1 + 1e-12));
          std::int64_t high = 0, low = 0;
          model.counts(v, high, low);
          const KeyWindow w = model.window(ChainPullDown(chain, key));
          EXPECT_GE(low, w.low);
          EXPECT_LE(high, w.high);
          // With a perfect contact the far key changes nothing at all.
          if (nearContact == 0) {
            held[far] = false;
            EXPECT_DOUBLE_EQ(v, InputVoltage(c.V, r, contact, held)) << near << ", " << far;
          }
          std::bitset<kMaxChainKeys> pressed;
          pressed.set(near).set(far);
          EXPECT_EQ(ChainKeyRead(pressed, static_cast<int>(keys)), key);
        }
      }
    }
  }
  EXPECT_EQ(ChainKeyRead({}, 6), std::nullopt);
  // A key beyond the chain is no key of it.
  EXPECT_EQ(ChainKeyRead(std::bitset<kMaxChainKeys>().set(7), 6), std::nullopt);
}

struct BoundCase {
  const char* name;
  Conditions conditions;
  int keys;
  std::optional<std::int64_t> bound;
};

class ChainBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(ChainBound, PacksTheKeysFromZeroUpward) {
  const BoundCase& c = GetParam();
  EXPECT_EQ(ChainMarginBound(c.conditions, 10000, c.keys), c.bound);
}

// With exact parts a key's window is its nominal count n +- A, and any n can be reached.
// 3 bits, +-0: keys at 0, m + 1, 2 (m + 1), ... and the idle window at 7:
//   K (m + 1) <= 7.
// 4 bits, +-1: key 0 is [0, 1], key k reaches 1 + k (m + 3), the idle window starts at 14:
//   (K - 1)(m + 3) + m <= 12.
INSTANTIATE_TEST_SUITE_P(
    Exact, ChainBound,
    ::testing::Values(BoundCase{"Bits3OneKey", Ideal(3, 0), 1, 6},
                      BoundCase{"Bits3TwoKeys", Ideal(3, 0), 2, 2},
                      BoundCase{"Bits3ThreeKeys", Ideal(3, 0), 3, 1},
                      BoundCase{"Bits3SevenKeys", Ideal(3, 0), 7, 0},
                      BoundCase{"Bits3EightKeys", Ideal(3, 0), 8, std::nullopt},
                      BoundCase{"Bits4OneKey", Ideal(4, 1), 1, 12},
                      BoundCase{"Bits4TwoKeys", Ideal(4, 1), 2, 4},
                      BoundCase{"Bits4ThreeKeys", Ideal(4, 1), 3, 2},
                      BoundCase{"Bits4FiveKeys", Ideal(4, 1), 5, 0},
                      BoundCase{"Bits4SixKeys", Ideal(4, 1), 6, std::nullopt},
                      BoundCase{"NoKey", Ideal(4, 1), 0, std::nullopt},
                      BoundCase{"MoreThanAChainHolds", Ideal(12, 1), 65, std::nullopt}),
    [](const ::testing::TestParamInfo<BoundCase>& row) { return row.param.name; });

TEST(ChainBound, FallsAsKeysAreAdded) {
  const Conditions c = Example();
  std::optional<std::int64_t> before;
  for (int keys = 1; keys <= 12; ++keys) {
    const std::optional<std::int64_t> bound = ChainMarginBound(c, 10000, keys);
    ASSERT_TRUE(bound) << keys;
    if (before) {
      EXPECT_LE(*bound, *before) << keys;
    }
    before = bound;
  }
  // One key: the counts between key 0's window [0, 1] and the idle window [254, 255].
  EXPECT_EQ(ChainMarginBound(c, 10000, 1), 252);
}

TEST(Chain, SmallestPullDownReachingIsTheFirstDoubleThere) {
  const WindowModel model(Example(), 10000);
  for (std::int64_t low : {1, 22, 61, 200, 253}) {
    const std::optional<double> p = SmallestPullDownReaching(model, low);
    ASSERT_TRUE(p) << low;
    EXPECT_GE(model.window(*p).low, low);
    const double before = std::nextafter(*p, 0.0);
    EXPECT_LT(model.window(before).low, low) << low;
  }
  EXPECT_EQ(SmallestPullDownReaching(model, 0), 0.0);
  // No pull-down reads above the converter's largest count.
  EXPECT_EQ(SmallestPullDownReaching(model, 256), std::nullopt);
}

}  // namespace
}  // namespace tavlin
