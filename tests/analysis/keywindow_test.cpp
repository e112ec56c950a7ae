/*
 * Checks the model that turns a key's pull-down resistance into a window of converter counts.
 * ValueTempCof widens a resistor by its tolerance and temperature drift, and ADof turns a voltage
 * into a nominal count widened by the converter's accuracy. WindowModel prepares the top
 * resistor's range once from a Conditions set, then gives each pull-down its worst-case levels and
 * count window, plus the idle window of an open keypad. The tests pin hand-worked numbers and
 * require the prepared model to match direct ValueTempCof and ADof calls bit for bit.
 */
#include "analysis/keywindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavlin {
namespace {

// The worked examples' inputs: 3.3 V, 8 bits, +-1 count, 1 %, 100 ppm/degC, the range fields
// 40 and 10 degC, 5 ohms contact resistance, a 10k top resistor.
Conditions ExampleConditions() {
  Conditions c;
  c.V = 3.3;
  c.N = 8;
  c.A = 1;
  c.T = 1;
  c.C = 100;
  c.Tmax = 40;
  c.Tmin = 10;
  c.Rc = 5;
  return c;
}

WindowModel ExampleModel() {
  return WindowModel(ExampleConditions(), 10000);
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
    // The 25.0f is the point both excursions are measured from. With 10 and 40 degC each side is
    // 15 degC times 100 ppm, 0.0015, so high is 10000 x (1 + 0.01 + 0.0015) = 10115. With 0 and 70
    // the larger excursion, 0.0045, multiplies instead: 10000 x 1.01 x 1.0045 = 10145.45.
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
  const WindowModel in = ExampleModel();
  // 10000 x (1 - 0.01 - 0.0015) = 9885, the lowest top resistor that every window's highest level
  // is built on.
  EXPECT_NEAR(in.topLow(), 9885, 1e-6);
  EXPECT_NEAR(in.topHigh(), 10115, 1e-6);
  struct Case {
    double pullDown;
    std::int64_t low, high;
  } cases[] = {
      {4300, 75, 79}, {0, 0, 1}, {1000, 22, 25}, {3300, 61, 66}, {5300, 86, 91},
  };
  for (const Case& c : cases) {
    // For 4300 ohms the pull-down spans 4250.55 to 4349.45. The highest level adds the 5 ohm
    // contact against the lowest top: 3.3 x 4354.45 / 14239.45 = 1.00915 V, 78.3 counts. The
    // lowest level uses the highest top: 0.97642 V, 75.7 counts. Rounded and widened by one count,
    // these give [75, 79].
    const KeyWindow w = in.window(c.pullDown);
    EXPECT_EQ(w.low, c.low) << c.pullDown;
    EXPECT_EQ(w.high, c.high) << c.pullDown;
  }
  double hi = 0, lo = 0;
  in.worstCase(4300, hi, lo);
  EXPECT_NEAR(hi, 4349.45, 1e-6);
  EXPECT_NEAR(lo, 4250.55, 1e-6);
  EXPECT_NEAR(in.vmax(4300), 1.00915, 1e-5);
  EXPECT_NEAR(in.vmin(4300), 0.97642, 1e-5);
  // A key with no pull-down still reads above 0 V, because the contact resistance stays in series.
  EXPECT_NEAR(in.vmax(0), 3.3 * 5 / (5 + 9885), 1e-12);
}

// The prepared model gives bit for bit what ValueTempCof and ADof give with the callers'
// arguments, in both temperature branches and with odd inputs.
TEST(WindowModel, SameBitsAsValueTempCofAndADof) {
  // Covers the reversed range {0, 70} and the zero excursion {25, 25} besides both normal
  // branches.
  const double temperatures[][2] = {{40, 10}, {70, 0}, {0, 70}, {85, -40}, {25, 25}};
  for (const auto& range : temperatures) {
    for (double tolerance : {0.0, 0.5, 1.0, 5.0, 20.0}) {
      Conditions c = ExampleConditions();
      c.Tmax = range[0];
      c.Tmin = range[1];
      c.T = tolerance;
      c.N = 12;
      c.A = 2.5;
      for (double top : {0.0, 4.7, 10000.0, 1e6}) {
        const WindowModel model(c, top);
        double r0hi = 0, r0lo = 0;
        ValueTempCof(r0hi, r0lo, top, c.T, c.T, 25.0f, c.C, c.C, c.Tmax, c.Tmin, 0, 1);
        ASSERT_EQ(model.topHigh(), r0hi);
        ASSERT_EQ(model.topLow(), r0lo);
        for (double p : {0.0, 1.0, 221.0, 4300.0, 12345.6, 9e33, 2.7e34}) {
          double hi = 0, lo = 0;
          ValueTempCof(hi, lo, p, c.T, c.T, 25.0f, c.C, c.C, c.Tmax, c.Tmin, 0, 1);
          // The window by hand: the highest pull-down plus contact against the lowest top for
          // vmax, the lowest pull-down against the highest top for vmin.
          const double vmax = c.V * (hi + c.Rc) / (hi + c.Rc + r0lo);
          const double vmin = c.V * lo / (lo + r0hi);
          std::int64_t high = 0, low = 0, unused = 0;
          // Only high is kept from the vmax call and only low from the vmin call.
          ADof(high, unused, vmax, c.N, c.A, c.V);
          ADof(unused, low, vmin, c.N, c.A, c.V);
          EXPECT_EQ(model.window(p), (KeyWindow{low, high})) << top << " " << p;
        }
      }
    }
  }
}

TEST(WindowModel, IdleWindowIsFullScaleWithTheConverterUncertainty) {
  struct Case {
    const char* name;
    std::int64_t bits;
    double accuracy;
    std::int64_t low, high;
  } cases[] = {
      {"10 bits, 2 counts", 10, 2, 1021, 1023},
      {"fractional accuracy rounds outward", 8, 1.5, 253, 255},
      {"no uncertainty", 12, 0, 4095, 4095},
      {"accuracy beyond the range stops at 0", 4, 100, 0, 15},
      {"negative accuracy: empty", 8, -1, 256, 255},
      {"63 bits", 63, 1, std::numeric_limits<std::int64_t>::max() - 1,
       std::numeric_limits<std::int64_t>::max()},
  };
  // The idle window is the top count 2^N - 1 minus the accuracy, rounded down. 10 bits and 2
  // counts give 1023 - 2 = 1021, and 1.5 counts on 8 bits give 253.5, so 253. A negative accuracy
  // puts low above high, 256 against 255.
  for (const Case& c : cases) {
    Conditions conditions = ExampleConditions();
    conditions.N = c.bits;
    conditions.A = c.accuracy;
    EXPECT_EQ(WindowModel(conditions, 10000).idleWindow(), (KeyWindow{c.low, c.high})) << c.name;
  }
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
  // At full scale only high is held to 2^N - 1; the nominal and low counts stay at 1024. Nominal
  // is rounded: 1 V on 8 bits is 77.6 counts, so 78.
  for (const Case& c : cases) {
    // The -1 starting values would show if ADof left either output unwritten.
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
      // The bound is built without shifting by 63 or more, where 1 << bits would overflow the
      // int64.
      EXPECT_LE(high, bits >= 63 ? std::numeric_limits<std::int64_t>::max()
                                 : (bits <= 0 ? 0 : (std::int64_t{1} << bits) - 1));
    }
  }
}

}  // namespace
}  // namespace tavlin
