#include "analysis/keywindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavlin {
namespace {

// The worked examples' inputs: 3.3 V, 8 bits, +-1 count, 1 %, 100 ppm/degC, the range fields
// 40 and 10 degC, 5 ohms contact resistance, a 10k top resistor.
LadderInputs ExampleInputs() {
  LadderInputs in;
  in.V = 3.3;
  in.N = 8;
  in.A = 1;
  in.T = 1;
  in.C = 100;
  in.Tmax = 40;
  in.Tmin = 10;
  in.Rc = 5;
  in.R0 = 10000;
  WorstCase(in, in.R0, in.R0hi, in.R0lo);
  return in;
}

TEST(ValueTempCof, TheLargerExcursionDecidesAndTheBranchesCombineDifferently) {
  struct Case {
    const char* name;
    double tMax, tMin, high, low;
  } cases[] = {
      // 10 to 40 degC: both terms 0.0015, added.
      {"equal excursions add", 40, 10, 10115, 9885},
      // 0 to 70 degC: up = 0.0045 wins, multiplied.
      {"upper excursion multiplies", 70, 0, 10145.45, 9855.45},
      // Range typed the wrong way round: both terms negative; the less negative one (-0.0025)
      // is used and the resistor range shrinks.
      {"reversed range shrinks", 0, 70, 10000 * 1.01 * 0.9975, 0.99 * 10000 * 1.0025},
  };
  for (const Case& c : cases) {
    double high = 0, low = 0;
    EXPECT_EQ(ValueTempCof(high, low, 10000, 1, 1, 25.0f, 100, 100, c.tMax, c.tMin, 0, 1), 0);
    EXPECT_NEAR(high, c.high, 1e-3) << c.name;
    EXPECT_NEAR(low, c.low, 1e-3) << c.name;
  }
}

TEST(ValueTempCof, TemperatureTermsAreSinglePrecision) {
  double high = 0, low = 0;
  ValueTempCof(high, low, 1, 0, 0, 25.0f, 100, 100, 40, 10, 0, 1);
  // 0.0015 rounded to a float, then added in double precision.
  EXPECT_EQ(high, 1 + static_cast<double>(0.0015f));
  EXPECT_EQ(low, 1 - static_cast<double>(0.0015f));
}

TEST(KeyWindow, WorkedExamples) {
  const LadderInputs in = ExampleInputs();
  EXPECT_NEAR(in.R0lo, 9885, 1e-6);
  EXPECT_NEAR(in.R0hi, 10115, 1e-6);
  struct Case {
    double pullDown;
    std::int64_t low, high;
  } cases[] = {
      {4300, 75, 79}, {0, 0, 1}, {1000, 22, 25}, {3300, 61, 66}, {5300, 86, 91},
  };
  for (const Case& c : cases) {
    const KeyWindow w = KeyWindowOf(in, c.pullDown);
    EXPECT_EQ(w.low, c.low) << c.pullDown;
    EXPECT_EQ(w.high, c.high) << c.pullDown;
  }
  double hi = 0, lo = 0;
  WorstCase(in, 4300, hi, lo);
  EXPECT_NEAR(hi, 4349.45, 1e-6);
  EXPECT_NEAR(lo, 4250.55, 1e-6);
  EXPECT_NEAR(KeyVmax(in, 4300), 1.00915, 1e-5);
  EXPECT_NEAR(KeyVmin(in, 4300), 0.97642, 1e-5);
  EXPECT_NEAR(KeyVmax(in, 0), 3.3 * 5 / (5 + 9885), 1e-12);
}

TEST(ADof, CountsAndClamps) {
  struct Case {
    const char* name;
    double volts;
    std::int64_t bits;
    double accuracy, ref;
    std::int64_t nominal, high, low;
  } cases[] = {
      {"full scale clamps high", 3.3, 10, 0, 3.3, 1024, 1023, 1024},
      {"zero volts clamps low", 0, 10, 2, 3.3, 0, 2, 0},
      {"fractional accuracy", 1.65, 8, 0.5, 3.3, 128, 129, 127},
      {"zero bits: one count", 1.0, 0, 1, 3.3, 0, 0, 0},
      {"negative bits as zero", 1.0, -7, 1, 3.3, 0, 0, 0},
      {"NaN ratio counts as 0 V", 0, 8, 1, 0, 0, 1, 0},
      {"63 bits", 3.3, 63, 0, 3.3, std::numeric_limits<std::int64_t>::max(),
       std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()},
      {"beyond 63 bits clamps", 0, 1000, 0, 3.3, 0, 0, 0},
      {"huge accuracy", 1, 8, 1e300, 3.3, 78, 255, 0},
      // No reference voltage: the ratio is infinite; the counts saturate, high stays in range.
      {"infinite ratio", 1, 8, 0, 0, std::numeric_limits<std::int64_t>::max(), 255,
       std::numeric_limits<std::int64_t>::max()},
  };
  for (const Case& c : cases) {
    std::int64_t high = -1, low = -1;
    const std::int64_t nominal = ADof(high, low, c.volts, c.bits, c.accuracy, c.ref);
    EXPECT_EQ(nominal, c.nominal) << c.name;
    EXPECT_EQ(high, c.high) << c.name;
    EXPECT_EQ(low, c.low) << c.name;
  }
}

TEST(ADof, DefinedForEveryVoltage) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double volts : {inf, -inf, nan, 1e308, -1e308, -1.0}) {
    for (std::int64_t bits : {std::numeric_limits<std::int64_t>::min(), std::int64_t{-1},
                              std::int64_t{0}, std::int64_t{12}, std::int64_t{62}, std::int64_t{64},
                              std::numeric_limits<std::int64_t>::max()}) {
      std::int64_t high = 0, low = 0;
      ADof(high, low, volts, bits, 2, 3.3);
      EXPECT_GE(low, 0);
      EXPECT_LE(high, bits >= 63 ? std::numeric_limits<std::int64_t>::max()
                                 : (bits <= 0 ? 0 : (std::int64_t{1} << bits) - 1));
    }
  }
}

}  // namespace
}  // namespace tavlin
