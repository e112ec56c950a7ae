// Preferred values: worked examples, the generated series against the standard lists, and
// arguments outside the ordinary range.
#include "values/eseries.h"

#include <gtest/gtest.h>

#include <random>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tavlin {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = std::numeric_limits<double>::max();
constexpr std::int64_t kI64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kI64Min = std::numeric_limits<std::int64_t>::min();

// One parameterised row: the argument, series size and mode passed to Evalue, and the value it
// must return; the name becomes the test's name.
struct EvalueCase {
  const char* name;
  double value;
  std::int64_t seriesSize;
  std::int64_t mode;
  double expected;
};

class EvalueExample : public testing::TestWithParam<EvalueCase> {};

TEST_P(EvalueExample, ReturnsSeriesValue) {
  const EvalueCase& c = GetParam();
  // EXPECT_DOUBLE_EQ allows a few units in the last place, so these rows check which series value
  // is chosen, not its exact bits; the bit-for-bit check is the comparison with WalkedEvalue
  // further down.
  EXPECT_DOUBLE_EQ(Evalue(c.value, c.seriesSize, c.mode), c.expected);
}

// Modes as the rows use them: 3 rounds down, 2 rounds up, 1 takes the nearest by difference and 0
// the nearest by geometric mean. Unsupported series sizes give -1 and negative arguments give -2,
// and the series size is checked first. The E96RowStep argument is 10000 / 4.5 - 2.5, about
// 2219.7, which rounds down to 2210.
const EvalueCase kExamples[] = {
    {"E12Down", 4300, 12, 3, 3900},
    {"E12Up", 4300, 12, 2, 4700},
    {"E12LinearTieKeepsLower", 4300, 12, 1, 3900},
    {"E12SqrtLeansUp", 4300, 12, 0, 4700},
    {"E24Up", 3950, 24, 2, 4300},
    {"E24Down", 3950, 24, 3, 3900},
    {"E24DownBelowDecadeEnd", 99, 24, 3, 91},
    {"E24UpOnBase", 100, 24, 2, 100},
    {"E96DownBelowPowerOfTen", 999.9, 96, 3, 976},
    {"E96NearestPowerOfTen", 1000, 96, 0, 1000},
    {"E192Nearest", 12345, 192, 0, 12300},
    {"E6DownBelowOneOhm", 0.5, 6, 3, 0.47},
    {"OneTwoFiveDown", 150, 125, 3, 100},
    {"OneTwoFiveUp", 150, 125, 2, 200},
    {"OneTwoFiveNearest", 700, 125, 0, 500},
    {"UnsupportedSeries", 4700, 10, 0, -1},
    {"NegativeValue", -5, 96, 0, -2},
    {"UnsupportedSeriesBeforeNegative", -5, 10, 0, -1},
    // Even ladder of the search: 3 x 2 keys, 10k impedance, 5 ohms contact resistance.
    {"E96RowStep", 10000 / 4.5 - 2.5, 96, 3, 2210},
    {"E96ColumnStep", 6630, 96, 3, 6490},
    {"E96TopResistor", 10000, 96, 3, 10000},
};

// The generator turns each row's name into its test name, so names must be unique and made only of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Examples, EvalueExample, testing::ValuesIn(kExamples),
                         [](const auto& row) { return std::string(row.param.name); });

// Values outside the ordinary range give defined, finite results.
const EvalueCase kExtremes[] = {
    {"ZeroDown", 0, 96, 3, 0},
    {"ZeroUp", 0, 6, 2, 0},
    {"ZeroNearest", 0, 192, 0, 0},
    {"NegativeZeroIsZero", -0.0, 24, 1, 0},
    {"NaN", kNaN, 96, 0, 0},
    {"NaNUnsupportedSeries", kNaN, 7, 0, -1},
    {"MinusInfinity", -kInf, 96, 0, -2},
    {"InfinityDown", kInf, 6, 3, 1.5e308},
    {"InfinityUpFallsToLargestFinite", kInf, 6, 2, 1.5e308},
    {"InfinityNearest", kInf, 96, 0, 1.78e308},
    {"LargestDoubleDown", kMax, 24, 3, 1.6e308},
    {"UpAboveDoubleRangeFallsBack", 1.75e308, 24, 2, 1.6e308},
    {"UpWithinDoubleRange", 1.5e308, 24, 2, 1.5e308},
    {"LargeNearest", 1e308, 6, 2, 1e308},
    {"UnknownModeGivesDecadeBase", 4300, 12, 4, 1000},
    {"NegativeModeGivesDecadeBase", 47, 6, -1, 10},
    {"HugeSeriesSize", 4700, kI64Max, 0, -1},
    {"NegativeSeriesSize", 4700, kI64Min, 0, -1},
};

// These rows expect infinity in modes 3 and 2 to give E6's 1.5e308, and rounding up past the
// double range (1.75e308 in E24) to fall back to the lower 1.6e308 instead of overflowing.
INSTANTIATE_TEST_SUITE_P(Extremes, EvalueExample, testing::ValuesIn(kExtremes),
                         [](const auto& row) { return std::string(row.param.name); });

// Subnormal arguments must give a non-negative result far below any ordinary resistance, in each
// of the four modes.
TEST(EvalueSubnormal, StaysFiniteAndSmall) {
  for (const double v : {5e-324, 1e-310, 2.5e-308}) {
    for (std::int64_t mode = 0; mode <= 3; ++mode) {
      const double r = Evalue(v, 6, mode);
      EXPECT_TRUE(std::isfinite(r)) << v << " mode " << mode;
      EXPECT_GE(r, 0) << v << " mode " << mode;
      EXPECT_LT(r, 1e-300) << v << " mode " << mode;
    }
  }
}

// Any argument, series size and mode: no crash, a finite result, and never below -2.
TEST(EvalueHostile, EveryModeAndSeriesSizeGivesFiniteResult) {
  // Mixes both zero signs, NaN, both infinities, the largest double, the smallest subnormal,
  // values just below decade ends, and large and small powers of ten.
  const double values[] = {0,     -0.0,    kNaN,  kInf,  -kInf,  kMax,      -kMax, 5e-324,
                           1e-24, 0.9999,  1,     9.999, 10,     99.99999,  1e21,  1e300,
                           -1,    -1e-300, 4.7e3, 3.3e9, 1e-300, 123456.789};
  // Supported series sizes beside unsupported ones, including zero, negatives and both int64
  // limits.
  const std::int64_t sizes[] = {6, 12, 24, 48, 96, 125, 192, 0, 1, -6, 10, 100, kI64Max, kI64Min};
  const std::int64_t modes[] = {0, 1, 2, 3, -1, 4, kI64Max, kI64Min};
  for (const double v : values) {
    for (const std::int64_t n : sizes) {
      for (const std::int64_t mode : modes) {
        const double r = Evalue(v, n, mode);
        EXPECT_TRUE(std::isfinite(r)) << v << " E" << n << " mode " << mode;
        // -2 is the lowest code the tables expect, the one for a negative argument.
        EXPECT_GE(r, -2) << v << " E" << n << " mode " << mode;
      }
    }
  }
}

struct SeriesCase {
  const char* name;
  std::int64_t seriesSize;
  std::vector<double> values;  // one decade, as listed in IEC 60063
};

class ESeriesIec : public testing::TestWithParam<SeriesCase> {};

// Every listed value maps to itself in every mode, at several scales.
TEST_P(ESeriesIec, ListedValuesAreFixedPoints) {
  const SeriesCase& c = GetParam();
  for (const double scale : {1.0, 10.0, 1e3, 1e6}) {
    for (const double v : c.values) {
      for (std::int64_t mode = 0; mode <= 3; ++mode) {
        // EXPECT_EQ compares exactly: at these scales a listed value must come back unchanged, not
        // just nearly.
        EXPECT_EQ(Evalue(v * scale, c.seriesSize, mode), v * scale)
            << v << " x " << scale << " mode " << mode;
      }
    }
  }
}

// Below 1 ohm the scaled value is not exact; the nearest modes still find every listed value.
TEST_P(ESeriesIec, ListedValuesBelowOneOhmAreNearest) {
  const SeriesCase& c = GetParam();
  // Scales each list below one: two-digit lists (starting at 10) by 0.01 and three-digit lists by
  // 0.001, so 47 becomes 0.47 and 976 becomes 0.976.
  const double scale = c.values.front() == 10 ? 0.01 : 0.001;
  for (const double v : c.values) {
    EXPECT_DOUBLE_EQ(Evalue(v * scale, c.seriesSize, 0), v * scale) << v;
    EXPECT_DOUBLE_EQ(Evalue(v * scale, c.seriesSize, 1), v * scale) << v;
  }
}

// Between two neighbours, rounding down and up gives exactly them: no other value is generated.
TEST_P(ESeriesIec, NoValuesBetweenListedOnes) {
  const SeriesCase& c = GetParam();
  for (std::size_t i = 0; i < c.values.size(); ++i) {
    const double lower = c.values[i];
    // The last entry's upper neighbour is the next decade's first value; in E6, 68 is followed by
    // 100.
    const double upper = i + 1 < c.values.size() ? c.values[i + 1] : 10 * c.values.front();
    const double between = (lower + upper) / 2;
    // For E6's last pair the midpoint is (68 + 100) / 2 = 84, which must round down to 68 and up
    // to 100.
    EXPECT_EQ(Evalue(between, c.seriesSize, 3), lower) << between;
    EXPECT_EQ(Evalue(between, c.seriesSize, 2), upper) << between;
  }
}

const SeriesCase kSeries[] = {
    {"E6", 6, {10, 15, 22, 33, 47, 68}},
    {"E12", 12, {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82}},
    {"E24", 24, {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                 33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91}},
    {"E48", 48, {100, 105, 110, 115, 121, 127, 133, 140, 147, 154, 162, 169, 178, 187, 196, 205,
                 215, 226, 237, 249, 261, 274, 287, 301, 316, 332, 348, 365, 383, 402, 422, 442,
                 464, 487, 511, 536, 562, 590, 619, 649, 681, 715, 750, 787, 825, 866, 909, 953}},
    {"E96", 96, {100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
                 147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
                 215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
                 316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
                 464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
                 681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976}},
    {"E192", 192, {100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 120,
                   121, 123, 124, 126, 127, 129, 130, 132, 133, 135, 137, 138, 140, 142, 143, 145,
                   147, 149, 150, 152, 154, 156, 158, 160, 162, 164, 165, 167, 169, 172, 174, 176,
                   178, 180, 182, 184, 187, 189, 191, 193, 196, 198, 200, 203, 205, 208, 210, 213,
                   215, 218, 221, 223, 226, 229, 232, 234, 237, 240, 243, 246, 249, 252, 255, 258,
                   261, 264, 267, 271, 274, 277, 280, 284, 287, 291, 294, 298, 301, 305, 309, 312,
                   316, 320, 324, 328, 332, 336, 340, 344, 348, 352, 357, 361, 365, 370, 374, 379,
                   383, 388, 392, 397, 402, 407, 412, 417, 422, 427, 432, 437, 442, 448, 453, 459,
                   464, 470, 475, 481, 487, 493, 499, 505, 511, 517, 523, 530, 536, 542, 549, 556,
                   562, 569, 576, 583, 590, 597, 604, 612, 619, 626, 634, 642, 649, 657, 665, 673,
                   681, 690, 698, 706, 715, 723, 732, 741, 750, 759, 768, 777, 787, 796, 806, 816,
                   825, 835, 845, 856, 866, 876, 887, 898, 909, 920, 931, 942, 953, 965, 976, 988}},
    {"OneTwoFive", 125, {100, 200, 500}},
};

INSTANTIATE_TEST_SUITE_P(Lists, ESeriesIec, testing::ValuesIn(kSeries),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ESeriesIecList, ListsHaveSeriesSizeEntries) {
  for (const SeriesCase& c : kSeries) {
    // The OneTwoFive list has three entries while its series size is 125, so its count is not
    // checked.
    if (c.seriesSize == 125) continue;
    EXPECT_EQ(static_cast<std::int64_t>(c.values.size()), c.seriesSize) << c.name;
  }
}

// The series' own walk, step by step from the decade's first value, as the rules state it:
// Evalue must give bit for bit the same value for any argument, series and mode.
double WalkedEvalue(double value, std::int64_t n, std::int64_t mode) {
  // b is the decade's first value and a its power of ten, so the argument is scaled into [10, 100)
  // for E6 to E24 and into [100, 1000) for the rest.
  double b = 0, a = 0;
  // Pairs of a rounded step and the listed value that replaces it where rounding misses the list;
  // for example, E12's 26 becomes 27.
  std::vector<std::pair<double, double>> corrections;
  switch (n) {
    case 6:
      b = 10, a = 1, corrections = {{32, 33}, {46, 47}};
      break;
    case 12:
      b = 10, a = 1, corrections = {{26, 27}, {32, 33}, {38, 39}, {46, 47}, {83, 82}};
      break;
    case 24:
      b = 10, a = 1;
      corrections = {{26, 27}, {29, 30}, {32, 33}, {35, 36},
                     {38, 39}, {42, 43}, {46, 47}, {83, 82}};
      break;
    case 48:
    case 96:
      b = 100, a = 2;
      break;
    case 192:
      b = 100, a = 2, corrections = {{919, 920}};
      break;
    case 125:
      // The 125 series reuses the step walk: its first three rounded steps, 102, 104 and 106,
      // become 200, 500 and 1000, so 150 rounds down to 100 and up to 200.
      b = 100, a = 2, corrections = {{102, 200}, {104, 500}, {106, 1000}};
      break;
    default:
      return -1;
  }
  // diff is the power of ten that moves the argument into b's decade: 4300 in E12 gives
  // floor(3.63) - 1 = 2, so x = 43.
  const std::int64_t diff =
      static_cast<std::int64_t>(std::floor(std::log(value) / std::log(10.0))) -
      static_cast<std::int64_t>(a);
  const double x = value / std::pow(10.0, static_cast<double>(diff));
  double best = b;
  // Starting distance of b: mode 0 measures |sqrt(c*x) - x| and mode 1 |c - x|. Modes 2 and 3
  // start a counter at 10000 and 0 that drops by one each step, so the walk goes on until their
  // own stop rule. Any other mode starts at 0.
  double d = mode == 0   ? std::fabs(std::sqrt(b * x) - x)
             : mode == 1 ? std::fabs(b - x)
             : mode == 2 ? 10000
                         : 0;
  // Steps grow by 10^(1/n), so the n-th step reaches 10b, the next decade's first value.
  const double factor = std::pow(10.0, 1.0 / static_cast<double>(n));
  double f = b;
  for (std::int64_t i = 1; i <= n; ++i) {
    f *= factor;
    // Rounds half up to a whole number before the correction lookup.
    double c = std::floor(f + 0.5);
    for (const auto& [from, to] : corrections) {
      if (c == from) {
        c = to;
        break;
      }
    }
    // For a mode outside 0 to 3, e stays equal to d, so the test below stops at the first step and
    // the result is b scaled back: 4300 in E12 with mode 4 gives 10 * 100 = 1000.
    double e = d;
    if (mode == 0) e = std::fabs(std::sqrt(c * x) - x);
    if (mode == 1) e = std::fabs(c - x);
    if (mode == 2) {
      // Returns as soon as x is not above the value already kept, so an argument equal to b, such
      // as 100 in E24, returns at once.
      if (x <= best) return std::pow(10.0, static_cast<double>(diff)) * best;
      e = d - 1;
      if (x <= c) {
        // Keeps the first candidate at or above x; the large e then ends the walk at the test
        // below.
        e = 210000;
        best = c;
      }
    }
    if (mode == 3) {
      e = d - 1;
      // Returns the last kept value once a candidate exceeds x: 43 in E12 passes 39, meets 47 and
      // gives 39 * 100 = 3900.
      if (x < c) return best * std::pow(10.0, static_cast<double>(diff));
    }
    // The walk stops unless the new candidate is strictly closer, so a tie keeps the lower value:
    // 43 is 4 from both 39 and 47 in mode 1, giving 3900. In mode 0, 47 wins with a distance of
    // 1.96 against 2.05.
    if (!(d > e)) break;
    d = e;
    best = c;
  }
  return best * std::pow(10.0, static_cast<double>(diff));
}

TEST(Evalue, SameAsTheStepByStepWalkForEveryValue) {
  // A fixed seed draws the same values on every run.
  std::mt19937_64 random(4300);
  // Exponents from -3 to 9 spread the values evenly in logarithm from 0.001 to 1e9.
  std::uniform_real_distribution<double> exponent(-3, 9);
  std::vector<double> values;
  for (int i = 0; i < 20000; ++i) values.push_back(std::pow(10.0, exponent(random)));
  // Candidates themselves, their neighbours by one unit in the last place, decade ends.
  for (double v : {10.0, 100.0, 1000.0, 999.9, 4300.0, 3950.0, 99.0, 12345.0, 920.0, 919.5}) {
    for (double scale : {1.0, 10.0, 0.01}) {
      values.push_back(v * scale);
      // The neighbours one unit in the last place below and above each value test rounding right
      // at candidates and decade ends.
      values.push_back(std::nextafter(v * scale, 0.0));
      values.push_back(std::nextafter(v * scale, 1e300));
    }
  }
  for (const std::int64_t n : {6, 12, 24, 48, 96, 125, 192}) {
    for (std::int64_t mode = 0; mode <= 3; ++mode) {
      for (double v : values) {
        // ASSERT_EQ demands identical doubles and stops at the first mismatch, so one fault is not
        // reported thousands of times.
        ASSERT_EQ(Evalue(v, n, mode), WalkedEvalue(v, n, mode))
            << v << " E" << n << " mode " << mode;
      }
    }
  }
}

}  // namespace
}  // namespace tavlin
