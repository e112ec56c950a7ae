// Find Resistor Values and Find Best Values for a chain ladder on plain data: what they promise
// about the values they write and the margin they reach.
#include "search/chainsearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "analysis/windowset.h"
#include "search/advice.h"
#include "values/engnotation.h"
#include "values/eseries.h"
#include "values/plainnumber.h"

namespace tavlin {
namespace {

// The design window's start values: 3.3 V, the series' tolerance, 100 ppm/degC, 40 and 10 degC,
// 5 ohms contact resistance, 10k impedance.
ChainSearchInput Keys(int keys, std::int64_t bits, double accuracy, int seriesRow) {
  ChainSearchInput in;
  in.seriesRow = seriesRow;
  in.keys = keys;
  in.impedance = 10000;
  in.conditions = {.V = 3.3,
                   .N = bits,
                   .A = accuracy,
                   .T = PlainValue(SeriesOfRow(seriesRow).tolerance),
                   .C = 100,
                   .Tmax = 40,
                   .Tmin = 10,
                   .Rc = 5};
  return in;
}

constexpr int kE24 = 2, kE96 = 4, kE192 = 5;

// Every text is a series value, reads back as the chain's resistor, and the top is allowed.
void ExpectWritable(const ChainSearchInput& in, const ChainResult& r) {
  const SeriesRow& series = SeriesOfRow(in.seriesRow);
  ASSERT_EQ(r.chain.keys, in.keys);
  for (int i = 0; i < in.keys; ++i) {
    const std::string& text = r.texts[static_cast<std::size_t>(i)];
    const double ohms = r.chain.resistor[static_cast<std::size_t>(i)];
    EXPECT_EQ(Human2Double(text), ohms) << i;
    EXPECT_EQ(Double2HumanValue(ohms, series.digits,
                                [] {
                                  FormatTables t;
                                  FillFormatTables(t);
                                  return t;
                                }()),
              text)
        << i;
    EXPECT_NEAR(Evalue(ohms, series.size, kEvalueNearest), ohms, ohms * 1e-9) << text;
    EXPECT_LT(ohms, kFittedResistorLimit);
  }
  for (int i = in.keys; i < kMaxChainKeys; ++i) {
    EXPECT_TRUE(r.texts[static_cast<std::size_t>(i)].empty()) << i;
  }
  EXPECT_LE(r.chain.top(), in.impedance);
  EXPECT_EQ(r.score, ChainScoreOf(WindowModel(in.conditions, r.chain.top()), r.chain));
}

TEST(ChainSearch, TenBitsE24SixteenKeysAllApartWithRoom) {
  const ChainSearchInput in = Keys(16, 10, 1, kE24);
  const ChainResult r = FindBestChain(in);
  ExpectWritable(in, r);
  EXPECT_TRUE(r.windows.separation.solved);
  EXPECT_EQ(r.score.goodKeys, 16);
  EXPECT_GE(r.score.margin, 26);
  EXPECT_TRUE(r.score.fits);
}

struct SearchCase {
  const char* name;
  int keys;
  std::int64_t bits;
  double accuracy;
  int seriesRow;
};

class ChainSearchCases : public ::testing::TestWithParam<SearchCase> {
 protected:
  ChainSearchInput input() const {
    const SearchCase& c = GetParam();
    return Keys(c.keys, c.bits, c.accuracy, c.seriesRow);
  }
};

// Best never below the greedy packing, never above the bound, and, where the bound says every
// key can stand apart, apart with at least nine tenths of it.
TEST_P(ChainSearchCases, BetweenTheGreedyPackingAndTheBound) {
  const ChainSearchInput in = input();
  const ChainResult best = FindBestChain(in);
  const ChainResult greedy = FindChainValues(in);
  ExpectWritable(in, best);
  ExpectWritable(in, greedy);
  EXPECT_TRUE(best.score.fits);
  EXPECT_GE(best.score.margin, greedy.score.margin);
  EXPECT_GE(best.score.goodKeys, greedy.score.goodKeys);
  const std::optional<std::int64_t> bound = ChainMarginBound(in.conditions, in.impedance, in.keys);
  if (bound) {
    EXPECT_TRUE(best.windows.separation.solved);
    EXPECT_LE(best.score.margin, *bound);
    EXPECT_GE(static_cast<double>(best.score.margin), 0.9 * static_cast<double>(*bound));
  } else {
    EXPECT_FALSE(best.windows.separation.solved);
    EXPECT_GT(best.score.goodKeys, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Configurations, ChainSearchCases,
                         ::testing::Values(SearchCase{"OneKey", 1, 10, 1, kE24},
                                           SearchCase{"TwoKeys", 2, 8, 1, kE24},
                                           SearchCase{"E24Bits8Keys12", 12, 8, 1, kE24},
                                           SearchCase{"E24Bits12Keys64", 64, 12, 2, kE24},
                                           SearchCase{"E96Bits10Keys36", 36, 10, 2, kE96},
                                           SearchCase{"E192Bits12Keys64", 64, 12, 1, kE192},
                                           // More keys than 8 bits can tell apart.
                                           SearchCase{"E24Bits8Keys64", 64, 8, 2, kE24}),
                         [](const ::testing::TestParamInfo<SearchCase>& row) {
                           return row.param.name;
                         });

// The widest margin of any chain of series values, every top allowed, by trying every chain
// whose windows rise apart: a depth-first walk that only cuts branches that can no longer beat
// the best found.
std::int64_t WidestByEveryChain(const ChainSearchInput& in) {
  const FieldValues values =
      FieldValuesOf(in.seriesRow, in.impedance, std::numeric_limits<double>::infinity());
  std::int64_t best = -1;
  for (int top = values.topMax; top >= 0; --top) {
    const WindowModel model(in.conditions, values.values[static_cast<std::size_t>(top)]);
    const KeyWindow idle = model.idleWindow();
    const auto walk = [&](auto& self, int key, double sum, KeyWindow w, std::int64_t gap) {
      if (gap <= best) return;
      if (key == in.keys - 1) {
        best = std::max(best, std::min(gap, FreeBetween(w, idle)));
        return;
      }
      for (double ohms : values.values) {
        const KeyWindow next = model.window(sum + ohms);
        if (FreeBetween(next, idle) < 0) break;
        const std::int64_t free = FreeBetween(w, next);
        if (free >= 0) self(self, key + 1, sum + ohms, next, std::min(gap, free));
      }
    };
    walk(walk, 0, 0.0, model.window(0), std::numeric_limits<std::int64_t>::max());
  }
  return best;
}

// Small keypads on coarse series, where the greedy packing falls a count or more short: Best
// and the series optimum reach what trying every chain reaches.
TEST(ChainSearch, BestReachesTheWidestMarginOfEveryChain) {
  const SearchCase cases[] = {
      {"E6Bits8Keys4", 4, 8, 1, 0}, {"E6Bits10Keys4", 4, 10, 2, 0}, {"E12Bits8Keys3", 3, 8, 1, 1}};
  for (const SearchCase& c : cases) {
    const ChainSearchInput in = Keys(c.keys, c.bits, c.accuracy, c.seriesRow);
    const std::int64_t widest = WidestByEveryChain(in);
    ASSERT_GE(widest, 0) << c.name;
    EXPECT_LT(FindChainValues(in).score.margin, widest) << c.name;
    EXPECT_EQ(FindBestChain(in).score.margin, widest) << c.name;
    const ChainOptimum optimum = ChainSeriesOptimum(in, 10'000'000);
    EXPECT_TRUE(optimum.proven) << c.name;
    EXPECT_EQ(optimum.margin, widest) << c.name;
  }
}

// Keypads of the design-quality grid: 24 keys on E96, where a frontier of the smallest sums
// stayed a count below the series optimum, and 36 keys on E24, where the series itself stays
// below the bound.
TEST(ChainSearch, BestReachesTheSeriesOptimumOnTheGrid) {
  const SearchCase cases[] = {{"E96Bits10Keys24", 24, 10, 1, kE96},
                              {"E96Bits10Accuracy2Keys24", 24, 10, 2, kE96},
                              {"E24Bits12Keys36", 36, 12, 2, kE24}};
  for (const SearchCase& c : cases) {
    const ChainSearchInput in = Keys(c.keys, c.bits, c.accuracy, c.seriesRow);
    const ChainOptimum optimum = ChainSeriesOptimum(in, 10'000'000);
    ASSERT_TRUE(optimum.proven && optimum.margin) << c.name;
    EXPECT_EQ(FindBestChain(in).score.margin, *optimum.margin) << c.name;
    EXPECT_LE(*optimum.margin, ChainMarginBound(in.conditions, in.impedance, in.keys)) << c.name;
  }
}

// With no budget to speak of the optimum is what Best found, and says it is not proven.
TEST(ChainSearch, SeriesOptimumWithoutBudget) {
  const ChainSearchInput in = Keys(24, 12, 1, kE24);
  const ChainOptimum optimum = ChainSeriesOptimum(in, 10);
  EXPECT_FALSE(optimum.proven);
  EXPECT_EQ(optimum.margin, FindBestChain(in).score.margin);
  // Nothing to tell apart without a bound.
  EXPECT_EQ(ChainSeriesOptimum(Keys(64, 8, 2, kE24), 1000).margin, std::nullopt);
}

TEST(ChainSearch, SameResultOnEveryRunAndThread) {
  const ChainSearchInput in = Keys(36, 10, 1, kE24);
  const ChainResult first = FindBestChain(in);
  ChainResult other, again;
  std::thread a([&] { other = FindBestChain(in); });
  std::thread b([&] { again = FindBestChain(in); });
  a.join();
  b.join();
  EXPECT_EQ(first.texts, other.texts);
  EXPECT_EQ(first.texts, again.texts);
  EXPECT_EQ(first.work, other.work);
}

TEST(ChainSearch, NothingToWrite) {
  // No key: nothing written, no margin.
  ChainResult r = FindBestChain(Keys(0, 10, 1, kE24));
  EXPECT_TRUE(r.texts[0].empty());
  EXPECT_EQ(r.score.margin, std::numeric_limits<std::int64_t>::max());
  // No series value at or below the impedance.
  for (double impedance : {0.0, -5.0, std::nan("")}) {
    ChainSearchInput in = Keys(8, 10, 1, kE24);
    in.impedance = impedance;
    r = FindBestChain(in);
    EXPECT_TRUE(r.texts[0].empty()) << impedance;
  }
}

TEST(ChainSearch, HostileConditionsEndWithoutHarm) {
  for (std::int64_t bits : {std::int64_t{0}, std::int64_t{63}, std::int64_t{-4}}) {
    for (double accuracy : {-3.0, 0.0, 1e300}) {
      ChainSearchInput in = Keys(64, bits, accuracy, kE24);
      const ChainResult r = FindBestChain(in);
      EXPECT_EQ(r.chain.keys, 64);
    }
  }
  ChainSearchInput in = Keys(20, 10, 1, kE96);
  in.conditions.V = 0;
  in.conditions.Rc = 1e9;
  EXPECT_EQ(FindChainValues(in).chain.keys, 20);
}

// ---- The advice ----

BestInput Keypad(int rows, int columns, std::int64_t bits, double accuracy, int seriesRow) {
  const ChainSearchInput chain = Keys(rows * columns, bits, accuracy, seriesRow);
  BestInput in;
  in.seriesRow = seriesRow;
  in.impedance = chain.impedance;
  in.conditions = chain.conditions;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) in.keys.set(static_cast<std::size_t>(KeyPosition(r, c)));
  }
  in.extent = ExtentOf(in.keys);
  return in;
}

TEST(ChainAdvice, OfferedWhereTheMatrixCannotTellTheKeysApart) {
  // 8 bits, +-2 counts, E24, 4 x 4: no matrix ladder tells the keys apart; the chain reaches
  // the bound, 3 counts.
  const BestInput in = Keypad(4, 4, 8, 2, kE24);
  const BestResult matrix = FindBestValues(in);
  ASSERT_FALSE(matrix.separation.solved);
  const std::optional<ChainOffer> offer = OfferChain(in, matrix.score);
  ASSERT_TRUE(offer);
  EXPECT_EQ(*offer, (ChainOffer{16, FindBestChain(ChainInputOf(in)).score.margin}));
  EXPECT_EQ(Describe(*offer), "wire the keys one by one: 16 resistors, margin 3 counts");
}

TEST(ChainAdvice, NotOfferedWhereTheMatrixKeepsUp) {
  // Two keys: the matrix is a chain already.
  const BestInput in = Keypad(1, 2, 10, 1, kE96);
  EXPECT_EQ(OfferChain(in, FindBestValues(in).score), std::nullopt);
  // Nor where the chain cannot tell the keys apart either.
  const BestInput crowded = Keypad(8, 8, 8, 2, kE24);
  EXPECT_EQ(OfferChain(crowded, FindBestValues(crowded).score), std::nullopt);
  EXPECT_EQ(OfferChain(BestInput{}, BestScore{}), std::nullopt);
}

TEST(ChainAdvice, OneOfEach) {
  EXPECT_EQ(Describe(ChainOffer{1, 1}), "wire the keys one by one: 1 resistor, margin 1 count");
}

TEST(Advice, NoConverterFinerThanHalfACount) {
  const BestInput in = Keypad(4, 4, 8, 2, kE24);
  for (const Suggestion& s : AdviseChanges(in)) {
    for (const Change& change : s.changes) {
      if (change.kind == ChangeKind::Accuracy) {
        EXPECT_GE(PlainValue(change.text), 0.5) << Describe(s, in);
      }
    }
  }
}

}  // namespace
}  // namespace tavlin
