// The Monte Carlo verification: its generators, its reproducibility whatever the threads, and
// what it finds on designs that Check calls all good (nothing misread, every reading inside its
// key's window) and on designs that Check marks (exactly the marked keys misread).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "analysis/verify.h"
#include "codegen/codegen_helpers.h"
#include "design/kbdcalcwi.h"
#include "design/plaindesign.h"

namespace tavlin {
namespace {

using codegen_test::CaseName;
using codegen_test::Type;

// ---- Generators: the published test values ----

TEST(VerifyGenerators, SplitMix64FromSeed1234567) {
  SplitMix64 s(1234567);
  EXPECT_EQ(s.next(), 6457827717110365317u);
  EXPECT_EQ(s.next(), 3203168211198807973u);
  EXPECT_EQ(s.next(), 9817491932198370423u);
}

TEST(VerifyGenerators, Xoshiro256StarStarFromState1234) {
  Xoshiro256 x(1, 2, 3, 4);
  EXPECT_EQ(x.next(), 11520u);
  EXPECT_EQ(x.next(), 0u);
  EXPECT_EQ(x.next(), 1509978240u);
  EXPECT_EQ(x.next(), 1215971899390074240u);
}

TEST(VerifyGenerators, UniformNumbersStayInTheirRanges) {
  SplitMix64 seeder(7);
  Xoshiro256 x(seeder);
  double lowest = 1, highest = 0;
  for (int i = 0; i < 100000; ++i) {
    const double u = x.uniform();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    lowest = std::min(lowest, u);
    highest = std::max(highest, u);
    const double s = x.symmetric();
    ASSERT_GE(s, -1.0);
    ASSERT_LT(s, 1.0);
  }
  EXPECT_LT(lowest, 0.001);
  EXPECT_GT(highest, 0.999);
}

// ---- Designs ----

void Converter(KbdCalcWI& w, const char* bits, const char* accuracy) {
  Type(w, "ADResEF", bits);
  Type(w, "ADAccEF", accuracy);
  Type(w, "ADMaxImpEF", "10k");
}

void Find(KbdCalcWI& w) {
  ASSERT_TRUE(w.ui.at("PushButton1").enabled) << w.text("WarningsST");
  w.ui.press(w.ui.at("PushButton1"));
}

// The window's start grid of 3 rows and 2 columns on 10 bits, +-2 counts, found.
void WorkedThreeByTwo(KbdCalcWI& w) {
  Converter(w, "10", "2");
  Find(w);
}

// 8 x 8 keys, E192 (which sets 0.5 %), enhanced distinction, found; with other parts when
// given.
void EnhancedEightByEight(KbdCalcWI& w, const char* bits, const char* tolerance = nullptr,
                          const char* tempco = nullptr) {
  Converter(w, bits, "1");
  Type(w, "NumRowEF", "8");
  Type(w, "NumColEF", "8");
  w.ui.setRow(w.ui.at("SeriesPU"), 5);
  if (tolerance != nullptr) Type(w, "RPercent", tolerance);
  if (tempco != nullptr) Type(w, "RTempCoEF", tempco);
  w.ui.setValue(w.ui.at("MaxDistRB"), true);
  Find(w);
}

// On 12 bits with the series' 0.5 % and 100 ppm/degC, the search leaves 29 keys overlapping.
void EnhancedEightByEight12(KbdCalcWI& w) {
  EnhancedEightByEight(w, "12");
}

// The same with 0.25 % and 25 ppm/degC parts: every key apart.
void EnhancedEightByEightTightParts(KbdCalcWI& w) {
  EnhancedEightByEight(w, "12", "0.25", "25");
}

// All 64 keys on 16 bits with typed values: 1k between columns, 100 ohms between rows, 0.1 %
// and no temperature drift, checked.
void TypedFullGrid(KbdCalcWI& w) {
  Converter(w, "16", "1");
  Type(w, "NumRowEF", "8");
  Type(w, "NumColEF", "8");
  Type(w, "RPercent", "0.1");
  Type(w, "RTempCoEF", "0");
  Type(w, "HiSideREF", "10k", 0);
  for (int i = 1; i < 8; ++i) Type(w, "HiSideREF", "1k", i);
  for (int i = 0; i < 7; ++i) Type(w, "LoSideREF", "100", i);
  w.ui.press(w.ui.at("CheckPB"));
}

// A keypad of `rows` rows and `columns` columns, minimum number of values, on 10 bits, +-1.5
// counts, 0 .. 70 degC (entered as 70 and 0) and 50 ohms of contact resistance, found.
void WarmKeypad(KbdCalcWI& w, const char* rows, const char* columns) {
  Converter(w, "10", "1.5");
  Type(w, "NumRowEF", rows);
  Type(w, "NumColEF", columns);
  Type(w, "TempMaxEF", "70");
  Type(w, "TempMinEF", "0");
  Type(w, "ContactREF", "50");
  Find(w);
}

// 4 x 3: every key apart.
void WarmFourByThree(KbdCalcWI& w) {
  WarmKeypad(w, "4", "3");
}

// 4 x 4: the search leaves the four keys of column 3 overlapping.
void WarmFourByFour(KbdCalcWI& w) {
  WarmKeypad(w, "4", "4");
}

// The worked 3 x 2 ladder with the row resistors too close: 10k on top, 4.7k between the
// columns, 100 ohms between the rows on 10 bits: the lower keys of each column overlap.
void CrowdedRows(KbdCalcWI& w) {
  Converter(w, "10", "2");
  Type(w, "HiSideREF", "10k", 0);
  Type(w, "HiSideREF", "4.7k", 1);
  Type(w, "LoSideREF", "22", 0);
  Type(w, "LoSideREF", "1k", 1);
  w.ui.press(w.ui.at("CheckPB"));
}

// Find Best Values on a grid keypad (10k impedance): rows and columns, bits, accuracy, series.
void Best(KbdCalcWI& w, const char* rows, const char* columns, const char* bits,
          const char* accuracy, int series) {
  Type(w, "NumRowEF", rows);
  Type(w, "NumColEF", columns);
  Converter(w, bits, accuracy);
  w.ui.pick(w.ui.at("SeriesPU"), series);
  ASSERT_TRUE(w.DesignFindBestValues_Action());
}

void BestFourByFourE96(KbdCalcWI& w) {
  Best(w, "4", "4", "10", "2", 4);
}

void BestSixBySixE192(KbdCalcWI& w) {
  Best(w, "6", "6", "12", "1", 5);
}

struct Design {
  const char* name;
  void (*build)(KbdCalcWI&);
};

void PrintTo(const Design& d, std::ostream* os) {
  *os << d.name;
}

const Design kAllGood[] = {
    {"BestFourByFourE96", &BestFourByFourE96},
    {"BestSixBySixE192", &BestSixBySixE192},
    {"WorkedThreeByTwo", &WorkedThreeByTwo},
    {"EnhancedEightByEightTightParts", &EnhancedEightByEightTightParts},
    {"TypedFullGrid", &TypedFullGrid},
    {"WarmFourByThree", &WarmFourByThree},
};

const Design kMarked[] = {
    {"EnhancedEightByEight12Bits", &EnhancedEightByEight12},
    {"CrowdedRows", &CrowdedRows},
    {"WarmFourByFour", &WarmFourByFour},
};

DesignData Built(const Design& d) {
  KbdCalcWI w;
  d.build(w);
  return PlainDesignOf(w);
}

Verification Verify(const DesignData& design, std::int64_t builds, std::uint64_t seed = 1,
                    int threads = 0) {
  VerifyOptions options;
  options.builds = builds;
  options.seed = seed;
  options.threads = threads;
  return VerifyDesign(design, options);
}

// ---- Designs that Check calls all good ----

class AllGoodDesign : public ::testing::TestWithParam<Design> {};

TEST_P(AllGoodDesign, NothingMisreadInAHundredThousandBuilds) {
  const DesignData design = Built(GetParam());
  if (HasFatalFailure()) return;
  ASSERT_TRUE(OverlappingKeysOf(design).none()) << "Check marks keys of this design";
  const Verification v = Verify(design, kDefaultBuilds);
  EXPECT_EQ(v.builds, kDefaultBuilds);
  EXPECT_FALSE(v.cancelled);
  ASSERT_EQ(v.keys.size(), design.keys.count());
  for (const KeyReadings& key : v.keys) {
    SCOPED_TRACE(key.name);
    EXPECT_TRUE(key.decoded);
    EXPECT_EQ(key.misreads(), 0);
    // Every physically drawn reading lies inside the worst-case window.
    EXPECT_GE(key.lowest, key.window.low);
    EXPECT_LE(key.highest, key.window.high);
    EXPECT_LE(key.lowest, key.highest);
  }
  EXPECT_EQ(v.idle.misreads(), 0);
  EXPECT_GE(v.idle.lowest, v.idle.window.low);
  EXPECT_LE(v.idle.highest, v.idle.window.high);
  EXPECT_EQ(v.misreads(), 0);
  EXPECT_FALSE(v.worstKey().has_value());
}

INSTANTIATE_TEST_SUITE_P(Designs, AllGoodDesign, ::testing::ValuesIn(kAllGood), CaseName());

// ---- Designs that Check marks ----

class MarkedDesign : public ::testing::TestWithParam<Design> {};

TEST_P(MarkedDesign, ExactlyTheMarkedKeysAreMisread) {
  const DesignData design = Built(GetParam());
  if (HasFatalFailure()) return;
  const KeySet marked = OverlappingKeysOf(design);
  ASSERT_TRUE(marked.any());
  ASSERT_LT(marked.count(), design.keys.count()) << "some keys must be good";
  const Verification v = Verify(design, kDefaultBuilds);
  std::int64_t misreads = 0;
  for (const KeyReadings& key : v.keys) {
    SCOPED_TRACE(key.name);
    if (marked.test(static_cast<std::size_t>(key.position))) {
      // The decoder leaves a marked key out, so it is never read as itself; nor as another
      // key, since its readings stay inside its window, which shares no count with a good key.
      EXPECT_FALSE(key.decoded);
      EXPECT_EQ(key.misreads(), v.builds);
      EXPECT_EQ(key.asNoKey, v.builds);
    } else {
      EXPECT_TRUE(key.decoded);
      EXPECT_EQ(key.misreads(), 0);
      EXPECT_GE(key.lowest, key.window.low);
      EXPECT_LE(key.highest, key.window.high);
    }
    misreads += key.misreads();
  }
  EXPECT_EQ(v.idle.misreads(), 0);
  EXPECT_EQ(v.misreads(), misreads);
  ASSERT_TRUE(v.worstKey().has_value());
  EXPECT_TRUE(marked.test(static_cast<std::size_t>(v.keys[*v.worstKey()].position)));
  EXPECT_DOUBLE_EQ(PerMillion(v.keys[*v.worstKey()].misreads(), v.builds), 1e6);
}

INSTANTIATE_TEST_SUITE_P(Designs, MarkedDesign, ::testing::ValuesIn(kMarked), CaseName());

// Temperatures typed cold end first (0 in the first field, 70 in the second) are the range 0 to
// 70 degC all the same: the windows widen for the whole range, so every key Check calls good is
// read right in every simulated build over it.
TEST(Verify, TemperatureRangeTypedColdEndFirstIsReadRight) {
  KbdCalcWI w;
  Converter(w, "12", "1.5");
  Type(w, "NumRowEF", "4");
  Type(w, "NumColEF", "4");
  Type(w, "TempMaxEF", "0");
  Type(w, "TempMinEF", "70");
  Type(w, "ContactREF", "50");
  Find(w);
  const DesignData design = PlainDesignOf(w);
  ASSERT_TRUE(OverlappingKeysOf(design).none());
  const Verification v = Verify(design, kDefaultBuilds);
  for (const KeyReadings& key : v.keys) {
    EXPECT_GE(key.lowest, key.window.low) << key.name;
    EXPECT_LE(key.highest, key.window.high) << key.name;
  }
  EXPECT_EQ(v.misreads(), 0);
}

// ---- Reproducibility ----

void ExpectSame(const Verification& a, const Verification& b) {
  EXPECT_EQ(a.builds, b.builds);
  ASSERT_EQ(a.keys.size(), b.keys.size());
  const auto same = [](const KeyReadings& x, const KeyReadings& y) {
    EXPECT_EQ(x.position, y.position);
    EXPECT_EQ(x.lowest, y.lowest);
    EXPECT_EQ(x.highest, y.highest);
    EXPECT_EQ(x.asOtherKey, y.asOtherKey);
    EXPECT_EQ(x.asNoKey, y.asNoKey);
  };
  for (std::size_t k = 0; k < a.keys.size(); ++k) same(a.keys[k], b.keys[k]);
  same(a.idle, b.idle);
}

TEST(Verify, TheSeedAloneDecidesWhateverTheThreads) {
  // Build counts that are not whole chunks; a design whose readings spread over many counts.
  const DesignData design = Built({"CrowdedRows", &CrowdedRows});
  for (const std::int64_t builds : {std::int64_t{1}, std::int64_t{2500}, std::int64_t{12345}}) {
    SCOPED_TRACE(builds);
    const Verification one = Verify(design, builds, 42, 1);
    for (const int threads : {2, 3, 8}) {
      SCOPED_TRACE(threads);
      ExpectSame(one, Verify(design, builds, 42, threads));
    }
  }
}

TEST(Verify, AnotherSeedDrawsOtherBuilds) {
  // Wide windows and few builds: the extremes of the readings depend on the draw.
  const DesignData design = Built({"TypedFullGrid", &TypedFullGrid});
  const Verification a = Verify(design, 200, 1);
  const Verification b = Verify(design, 200, 2);
  std::int64_t differences = 0;
  for (std::size_t k = 0; k < a.keys.size(); ++k) {
    differences += a.keys[k].lowest != b.keys[k].lowest || a.keys[k].highest != b.keys[k].highest;
  }
  EXPECT_GT(differences, 32);
}

// ---- Progress and cancelling ----

TEST(Verify, ProgressEndsWithTheWholeRun) {
  const DesignData design = Built({"WorkedThreeByTwo", &WorkedThreeByTwo});
  std::vector<std::pair<std::int64_t, std::int64_t>> calls;
  VerifyOptions options;
  options.builds = 3000;
  const Verification v = VerifyDesign(design, options, [&](std::int64_t done, std::int64_t all) {
    calls.emplace_back(done, all);
    return true;
  });
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), std::make_pair(std::int64_t{3000}, std::int64_t{3000}));
  for (std::size_t i = 1; i < calls.size(); ++i) EXPECT_GE(calls[i].first, calls[i - 1].first);
  EXPECT_EQ(v.builds, 3000);
}

TEST(Verify, CancellingStopsAfterWholeChunks) {
  const DesignData design = Built({"TypedFullGrid", &TypedFullGrid});
  VerifyOptions options;
  options.builds = std::int64_t{1} << 40;  // far more than a test could wait for
  int calls = 0;
  const Verification v = VerifyDesign(design, options, [&](std::int64_t, std::int64_t) {
    ++calls;
    return false;
  });
  EXPECT_TRUE(v.cancelled);
  EXPECT_EQ(v.requested, options.builds);
  EXPECT_GT(v.builds, 0);
  EXPECT_LT(v.builds, options.builds);
  EXPECT_EQ(v.builds % kBuildsPerChunk, 0);
  EXPECT_GE(calls, 2);  // the one that cancelled and the last
  EXPECT_EQ(v.misreads(), 0);
}

TEST(Verify, NoBuildsReadNothing) {
  const DesignData design = Built({"WorkedThreeByTwo", &WorkedThreeByTwo});
  for (const std::int64_t builds : {std::int64_t{0}, std::int64_t{-5}}) {
    const Verification v = Verify(design, builds);
    EXPECT_EQ(v.builds, 0);
    EXPECT_FALSE(v.cancelled);
    EXPECT_EQ(v.misreads(), 0);
    for (const KeyReadings& key : v.keys) EXPECT_GT(key.lowest, key.highest);
    EXPECT_DOUBLE_EQ(PerMillion(0, 0), 0.0);
  }
}

// ---- Inputs the fields can hold ----

struct Hostile {
  const char* name;
  Conditions conditions;
  Ladder ladder;
};

TEST(Verify, AnyFieldValuesGiveCountsInsideTheConverter) {
  const double inf = std::numeric_limits<double>::infinity();
  const double big = std::numeric_limits<double>::max();
  const Hostile cases[] = {
      {"NoReference", {0, 10, 2, 1, 100, 40, 10, 5}, {10e3, {0, 4.7e3}, {470, 1e3}}},
      {"NoTopResistor", {3.3, 10, 2, 1, 100, 40, 10, 0}, {0, {0, 4.7e3}, {470, 1e3}}},
      {"SixtyThreeBits", {3.3, 63, 2, 1, 100, 40, 10, 5}, {10e3, {0, 4.7e3}, {470, 1e3}}},
      {"BitsBeyondRange", {3.3, 900, 1e300, 1, 100, 40, 10, 5}, {10e3, {0, 1}, {1}}},
      {"NegativeEverything",
       {-3.3, -4, -2, -150, -100, -40, 10, -5},
       {-10e3, {0, -4.7e3}, {-470, 0}}},
      {"HugeValues", {big, 16, big, big, big, big, -big, big}, {big, {0, big}, {big, big}}},
      {"EmptyChains", {3.3, 10, 2, 1, 100, 40, 10, 5}, {10e3, {}, {}}},
      {"InfiniteResistors", {3.3, 12, 1, 1, 100, 40, 10, 5}, {inf, {0, inf}, {inf}}},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.name);
    DesignData design;
    design.conditions = c.conditions;
    design.ladder = c.ladder;
    for (int k : {56, 57, 48, 49, 40, 41}) design.keys.set(static_cast<std::size_t>(k));
    const std::int64_t fullCount = ModelOf(design).fullCount();
    const Verification v = Verify(design, 2000);
    EXPECT_EQ(v.builds, 2000);
    for (const KeyReadings& key : v.keys) {
      EXPECT_GE(key.lowest, 0);
      EXPECT_LE(key.highest, fullCount);
      EXPECT_EQ(key.misreads(), key.asOtherKey + key.asNoKey);
    }
    EXPECT_GE(v.idle.lowest, 0);
    EXPECT_LE(v.idle.highest, fullCount);
  }
}

}  // namespace
}  // namespace tavlin
