// The adc-keys drivers' nearest-level rule, and the ranges of counts where it reads a design
// differently from the keys' windows.
#include "codegen/nearestlevel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "codegen/formats.h"
#include "design/outputs.h"
#include "output_designs.h"

namespace tavlin {

// Printer that gtest finds by argument-dependent lookup for tavlin::Misread, so a failed EXPECT_EQ
// on the run vectors shows each run as {first..last: ours k, theirs k} rather than raw bytes.
void PrintTo(const Misread& m, std::ostream* os) {
  // An absent key index prints as "none"; in a Misread it stands for key-up, the idle keypad.
  const auto key = [](std::optional<std::size_t> k) {
    return k ? std::to_string(*k) : std::string("none");
  };
  *os << "{" << m.first << ".." << m.last << ": ours " << key(m.ours) << ", theirs "
      << key(m.theirs) << "}";
}

namespace {

using codegen_test::CaseName;

// One reading and the key index NearestLevelKey is expected to return. The levels are in the
// node's order, keyup and reading are in millivolts, and key is empty when key-up is nearest.
struct PickCase {
  std::string name;
  std::vector<std::int64_t> levels;
  std::int64_t keyup;
  std::int64_t reading;
  std::optional<std::size_t> key;
};

// Prints only the case name, so failure messages do not dump the level vectors.
void PrintTo(const PickCase& c, std::ostream* os) {
  *os << c.name;
}

class NearestPick : public ::testing::TestWithParam<PickCase> {};

TEST_P(NearestPick, ReportsTheNearestLevel) {
  const PickCase& c = GetParam();
  // The result is an index into levels, not a key code.
  EXPECT_EQ(NearestLevelKey(c.levels, c.keyup, c.reading), c.key);
}

// With levels 0 and 300 the key midpoint is 150 mV, and with key-up at 3300 the midpoint between
// key 1 and key-up is (300 + 3300) / 2 = 1800 mV. The readings sit on and just beside both. The
// lone level 0 with reading INT64_MIN checks that a distance far outside any converter's range
// still yields key 0.
INSTANTIATE_TEST_SUITE_P(
    Readings, NearestPick,
    ::testing::Values(PickCase{"OnALevel", {0, 300}, 3300, 300, 1},
                      PickCase{"BelowTheMidpoint", {0, 300}, 3300, 149, 0},
                      // Equally near two keys: the first in the node's order wins.
                      PickCase{"TieTakesTheFirstKey", {0, 300}, 3300, 150, 0},
                      PickCase{"TieTakesTheFirstKeyInNodeOrder", {300, 0}, 3300, 150, 0},
                      PickCase{"AboveTheMidpoint", {0, 300}, 3300, 151, 1},
                      // Equally near a key and key-up: the key wins.
                      PickCase{"TieWithKeyUpTakesTheKey", {0, 300}, 3300, 1800, 1},
                      PickCase{"NearerKeyUp", {0, 300}, 3300, 1801, std::nullopt},
                      PickCase{"AboveKeyUp", {0, 300}, 3300, 4000, std::nullopt},
                      PickCase{"EqualLevelsTakeTheFirst", {100, 100}, 3300, 90, 0},
                      PickCase{"NoKeys", {}, 3300, 0, std::nullopt},
                      PickCase{"FarBeyondEveryLevel", {0}, 3300, INT64_MIN, 0}),
    CaseName());

TEST(CountMillivolts, RoundsTheScaledCountDown) {
  // The count is scaled by refMv / 2^bits and truncated: 1023 * 3300 / 1024 = 3296.77 gives 3296,
  // and 4095 * 5000 / 4096 = 4998.78 gives 4998. A negative count gives 0.
  EXPECT_EQ(CountMillivolts(1023, 3300, 10), 3296);  // 3296.77
  EXPECT_EQ(CountMillivolts(47, 3300, 10), 151);     // 151.46
  EXPECT_EQ(CountMillivolts(46, 3300, 10), 148);     // 148.24
  EXPECT_EQ(CountMillivolts(0, 3300, 10), 0);
  EXPECT_EQ(CountMillivolts(-5, 3300, 10), 0);
  EXPECT_EQ(CountMillivolts(4095, 5000, 12), 4998);
  // Arguments outside the valid ranges are clamped, never overflow.
  EXPECT_EQ(CountMillivolts(INT64_MAX, INT64_MAX, 0), (std::int64_t{1} << 31) * 1'000'000);
  // With bits far above any converter, one count scales to under 1 mV and truncates to 0.
  EXPECT_EQ(CountMillivolts(1, 1000, 99), 0);
}

// Builds a decoder key with window low..high and the given code; the second field is left 0.
DecoderKey Key(std::string name, std::int64_t low, std::int64_t high, std::int64_t code) {
  return {std::move(name), 0, low, high, code};
}

// Key windows, idle window and levels for NearestLevelMisreads, with the runs it must report: key
// windows in node order first, then the idle window, as the counting test below builds them.
struct MisreadCase {
  std::string name;
  std::vector<DecoderKey> keys;
  KeyWindow idle;
  std::vector<std::int64_t> levels;
  std::int64_t keyup;
  std::vector<Misread> expected;
};

void PrintTo(const MisreadCase& c, std::ostream* os) {
  *os << c.name;
}

class Misreads : public ::testing::TestWithParam<MisreadCase> {};

TEST_P(Misreads, ListsTheRangesWhereTheRuleDiffers) {
  const MisreadCase& c = GetParam();
  // Every case uses a 3300 mV reference and 10 bits, so count c reads as c * 3300 / 1024 mV,
  // truncated.
  EXPECT_EQ(NearestLevelMisreads(c.keys, c.idle, c.levels, c.keyup, 3300, 10), c.expected);
}

// Traced at c * 3300 / 1024: count 46 reads 148 mV and 47 reads 151, so the 150 mV midpoint splits
// windows between 46 and 47. Against the 50 mV midpoint, count 15 reads 48 and 16 reads 51. For
// the idle case, count 1008 reads 3248 and 1009 reads 3251, just past 3250. The idle window {5, 4}
// has its low above its high and yields no counts.
INSTANTIATE_TEST_SUITE_P(
    Windows, Misreads,
    ::testing::Values(
        // Midpoint 150 mV lies at count 46.5: counts 47 to 51 of the first window read as the
        // second key.
        MisreadCase{"LowerWindowPastTheMidpoint",
                    {Key("A", 0, 51, 0), Key("B", 88, 110, 1)},
                    {1021, 1023},
                    {0, 300},
                    3300,
                    {Misread{47, 51, 0, 1}}},
        MisreadCase{"WindowsInsideTheirHalves",
                    {Key("A", 0, 40, 0), Key("B", 88, 110, 1)},
                    {1021, 1023},
                    {0, 300},
                    3300,
                    {}},
        // Key-up at 100 mV: counts from 16 (51 mV) on are nearer key-up, which the idle
        // window's counts read as, as they should.
        MisreadCase{"KeyUpTakesTheUpperPartOfAWindow",
                    {Key("A", 0, 40, 0)},
                    {1021, 1023},
                    {0},
                    100,
                    {Misread{16, 40, 0, std::nullopt}}},
        // A key level near the idle level: the idle keypad reads as that key up to the
        // midpoint 3250 mV (count 1008, 3248 mV).
        MisreadCase{"IdleKeypadReadsAsAKey",
                    {Key("A", 0, 10, 0), Key("B", 900, 950, 1)},
                    {1000, 1023},
                    {0, 3200},
                    3300,
                    {Misread{1000, 1008, std::nullopt, 1}}},
        // The second key's window reaches down past the midpoint.
        MisreadCase{"UpperWindowPastTheMidpoint",
                    {Key("A", 0, 10, 0), Key("B", 40, 110, 1)},
                    {1021, 1023},
                    {0, 300},
                    3300,
                    {Misread{40, 46, 1, 0}}},
        MisreadCase{"EmptyIdleWindowIsNotCompared", {Key("A", 0, 10, 0)}, {5, 4}, {0}, 3300, {}}),
    CaseName());

// The bisection against counting out every count, over level sets in every order (the drivers
// walk the keys in the node's order) and windows of every width.
TEST(Misreads, AgreeWithCountingEveryCount) {
  // The seed is fixed, so every run draws the same 200 rounds and a failing round number can be
  // reproduced.
  std::uint64_t seed = 12345;
  // A 64-bit linear congruential step. The bits above 33 are reduced modulo below, giving 0 to
  // below - 1. Every call passes a below of at least 1.
  const auto next = [&seed](std::int64_t below) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::int64_t>((seed >> 33) % static_cast<std::uint64_t>(below));
  };
  for (int round = 0; round < 200; ++round) {
    const std::int64_t bits = 4 + next(9);  // 4..12 bits
    // Full-scale count: 15 for 4 bits, up to 4095 for 12.
    const std::int64_t full = (std::int64_t{1} << bits) - 1;
    // The reference runs from 1000 to 4999 mV.
    const std::int64_t refMv = 1000 + next(4000);
    std::vector<DecoderKey> keys;
    std::vector<std::int64_t> levels;
    std::int64_t low = 0;
    // One to eight keys, fewer when the windows reach full scale first.
    const std::int64_t count = 1 + next(8);
    for (std::int64_t i = 0; i < count && low < full; ++i) {
      // Each window is 1 to full / 4 + 1 counts wide and is capped at full scale.
      const std::int64_t high = std::min(full, low + next(full / 4 + 1));
      keys.push_back(Key("K", low, high, i));
      // Levels are drawn apart from the windows, so they come in any order and may repeat,
      // matching the drivers' walk in node order.
      levels.push_back(next(refMv + 1));
      // A gap of 0 to full / 8 counts follows, so windows ascend without overlapping.
      low = high + 1 + next(full / 8 + 1);
    }
    // The idle window runs from the first free count to full scale. When the last key ends at
    // full, both it and the idle window hold count full.
    const KeyWindow idle{std::min(full, low), full};
    // Key-up may lie up to 199 mV above the reference, beyond any reading.
    const std::int64_t keyup = next(refMv + 200);
    std::vector<Misread> counted;
    // Reference result: reads count c as the drivers would and records it only where that differs
    // from the window's own answer, ours.
    const auto add = [&](std::int64_t c, std::optional<std::size_t> ours) {
      const auto theirs = NearestLevelKey(levels, keyup, CountMillivolts(c, refMv, bits));
      if (theirs == ours) return;
      // A run grows only when this count directly follows its last one and has the same pair.
      // Because an agreeing count is skipped, a later disagreement starts a new run instead of
      // bridging the gap.
      if (!counted.empty() && counted.back().last + 1 == c && counted.back().ours == ours &&
          counted.back().theirs == theirs) {
        counted.back().last = c;
      } else {
        counted.push_back({c, c, ours, theirs});
      }
    };
    // Counts are walked key by key in node order, with the idle window last; NearestLevelMisreads
    // must return its runs in this same order.
    for (std::size_t i = 0; i < keys.size(); ++i) {
      for (std::int64_t c = keys[i].low; c <= keys[i].high; ++c) add(c, i);
    }
    for (std::int64_t c = idle.low; c <= idle.high; ++c) add(c, std::nullopt);
    // ASSERT stops at the first failing round and names it.
    ASSERT_EQ(NearestLevelMisreads(keys, idle, levels, keyup, refMv, bits), counted)
        << "round " << round;
  }
}

// ---- Designs: the check in the save summary and in the file ----

struct DesignCase {
  std::string name;
  // One of the codegen_test builders, which enters the design in the window.
  void (*build)(KbdCalcWI&);
  OutputFormat format;
  std::vector<std::string> lines;  // expected in the summary and, as comments, in the file
};

void PrintTo(const DesignCase& c, std::ostream* os) {
  *os << c.name;
}

class NearestLevelCheck : public ::testing::TestWithParam<DesignCase> {};

TEST_P(NearestLevelCheck, SummaryAndFileListTheMisreads) {
  const DesignCase& c = GetParam();
  KbdCalcWI w;
  c.build(w);
  // ASSERTs inside a builder return only from the builder, so a failed build is caught here before
  // OutputOf runs on a half-made design.
  if (HasFatalFailure()) return;
  const Output output = OutputOf(w, c.format, {});
  // When not empty, the refusal text is printed as the failure message.
  ASSERT_TRUE(output.refusal.empty()) << output.refusal;
  ASSERT_EQ(output.files.size(), 1u);
  // Wrapping the summary in newlines lets each expected text match only as a whole line, the first
  // and last lines included.
  const std::string summary = "\n" + SummaryText(output.summary) + "\n";
  const std::string& file = output.files.front().text;
  for (const std::string& line : c.lines) {
    EXPECT_NE(summary.find("\n" + line + "\n"), std::string::npos) << line << "\n" << summary;
    // In the generated file the same texts are lines of a block comment, after " * ".
    EXPECT_NE(file.find("\n * " + line + "\n"), std::string::npos) << line << "\n" << file;
  }
}

// The expected line includes its two leading spaces.
const std::string kNone = "  none differs: the driver reads every such count as the windows do.";
const std::string kSafe = "This format expresses the design safely.";
const std::string kUnsafe = "This format cannot express the design safely:";
// All of these designs are expected to pass the check; SixBySix is run only in the Zephyr format.
INSTANTIATE_TEST_SUITE_P(Designs, NearestLevelCheck,
                         ::testing::Values(DesignCase{"WornContactsZephyr",
                                                      &codegen_test::WornContacts,
                                                      OutputFormat::Zephyr,
                                                      {kNone, kSafe}},
                                           DesignCase{"WornContactsLinux",
                                                      &codegen_test::WornContacts,
                                                      OutputFormat::Linux,
                                                      {kNone, kSafe}},
                                           DesignCase{"WorkedThreeByTwoZephyr",
                                                      &codegen_test::WorkedThreeByTwo,
                                                      OutputFormat::Zephyr,
                                                      {kNone, kSafe}},
                                           DesignCase{"WorkedThreeByTwoLinux",
                                                      &codegen_test::WorkedThreeByTwo,
                                                      OutputFormat::Linux,
                                                      {kNone, kSafe}},
                                           DesignCase{"SixBySixZephyr",
                                                      &codegen_test::SixBySix,
                                                      OutputFormat::Zephyr,
                                                      {kNone, kSafe}}),
                         CaseName());

// The misread counts really are counts the first key gives, and the windows a check reports.
TEST(NearestLevelCheck, WornContactsWindowsAreTheCheckedOnes) {
  KbdCalcWI w;
  codegen_test::WornContacts(w);
  if (HasFatalFailure()) return;
  // The check's windows are taken from the same OutputDesign that the output formats use.
  const OutputDesign design = OutputDesignOf(w);
  ASSERT_EQ(design.keys.size(), 2u);
  // The first key's window is 0 to 51, the same window as LowerWindowPastTheMidpoint, where the
  // levels 0 and 300 mV misread counts 47 to 51 as the second key.
  EXPECT_EQ(design.keys[0].low, 0);
  EXPECT_EQ(design.keys[0].high, 51);
  // The second key's nominal level is the 3.3 V supply divided by 10k over 1k: 3.3 * 1k / 11k =
  // 0.3 V, the 300 mV level of that case.
  EXPECT_EQ(NominalVoltageOf(design, design.keys[1]), 3.3 / 11000 * 1000);
}

}  // namespace
}  // namespace tavlin
