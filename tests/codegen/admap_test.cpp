// The A/D map's content: one bar per key and one for the idle keypad in window order, their
// colours from Check's marks, the free counts between neighbours, the texts, the ticks and the
// readings of a verification.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "analysis/separation.h"
#include "codegen/admap.h"
#include "codegen_helpers.h"
#include "design/kbdcalcwi.h"
#include "design/plaindesign.h"

namespace tavlin {
namespace {

using codegen_test::Type;

// The worked 3 x 2 example: the start grid on 10 bits, +-2 counts, 10k impedance, found.
DesignData WorkedThreeByTwo() {
  // The fields are typed before PushButton1 is pressed, so the search runs with them;
  // PlainDesignOf then reads the design the form holds after the press.
  KbdCalcWI w;
  Type(w, "ADResEF", "10");
  Type(w, "ADAccEF", "2");
  Type(w, "ADMaxImpEF", "10k");
  w.ui.press(w.ui.at("PushButton1"));
  return PlainDesignOf(w);
}

// The same ladder with 22 ohms between rows 0 and 1: those keys of each column overlap.
DesignData CrowdedRows() {
  // No button is pressed here, so the design is the ladder exactly as typed; the trailing argument
  // picks which entry of the resistor field list receives the text.
  KbdCalcWI w;
  Type(w, "ADResEF", "10");
  Type(w, "ADAccEF", "2");
  Type(w, "HiSideREF", "10k", 0);
  Type(w, "HiSideREF", "4.7k", 1);
  Type(w, "LoSideREF", "22", 0);
  Type(w, "LoSideREF", "1k", 1);
  return PlainDesignOf(w);
}

TEST(AdMap, WorkedExampleHasABarPerKeyAndTheIdleWindowInWindowOrder) {
  const DesignData design = WorkedThreeByTwo();
  const AdMap map = AdMapOf(design);
  const WindowModel model = ModelOf(design);
  // For a 10-bit converter the full count is 2^10 - 1 = 1023.
  EXPECT_EQ(map.fullCount, 1023);
  // There are seven bars: the six keys of the 3 x 2 keypad, then the idle bar.
  ASSERT_EQ(map.bars.size(), 7u);
  // The ladder order of the search's design is the window order.
  const int order[] = {56, 48, 40, 57, 49, 41};
  // Only the first six bars are keys; the idle bar at index 6 is checked after the loop.
  for (std::size_t i = 0; i < 6; ++i) {
    const MapBar& bar = map.bars[i];
    SCOPED_TRACE(bar.name);
    EXPECT_EQ(bar.position, order[i]);
    EXPECT_EQ(bar.kind, MapBarKind::Good);
    EXPECT_EQ(bar.row, KeyRow(order[i]));
    EXPECT_EQ(bar.column, KeyColumn(order[i]));
    EXPECT_EQ(bar.name, design.names[static_cast<std::size_t>(order[i])]);
    // The window is recomputed from the model and the key's pull-down, so the map must agree with
    // ModelOf for every key.
    EXPECT_EQ(bar.window, model.window(PullDown(design.ladder, bar.row, bar.column)));
    EXPECT_EQ(bar.fill, kMapGoodFill);
    EXPECT_EQ(bar.ink, kMapGoodInk);
    // The window text is the low and high counts in decimal, joined by " .. ".
    EXPECT_EQ(bar.windowText,
              std::to_string(bar.window.low) + " .. " + std::to_string(bar.window.high));
    // No verification is passed to AdMapOf, so no bar carries readings.
    EXPECT_FALSE(bar.readings.has_value());
  }
  const MapBar& idle = map.bars.back();
  EXPECT_EQ(idle.kind, MapBarKind::Idle);
  EXPECT_EQ(idle.window, model.idleWindow());
  EXPECT_EQ(idle.window, (KeyWindow{1021, 1023}));
  EXPECT_EQ(idle.fill, kMapIdleFill);
  // The title states the key count, the bits, the count range and how many keys overlap; the
  // worked example has none.
  EXPECT_EQ(map.title, "A/D map: 6 keys, 10-bit converter, counts 0 .. 1023, 0 keys overlap");
  EXPECT_TRUE(map.subtitle.empty());
}

TEST(AdMap, GapsHoldTheFreeCountsBetweenNeighbours) {
  // Both designs are run so the gap rules are checked with and without overlaps.
  for (const DesignData& design : {WorkedThreeByTwo(), CrowdedRows()}) {
    const AdMap map = AdMapOf(design);
    // There is one gap for each pair of neighbouring bars, with the idle bar counted, so seven
    // bars give six gaps.
    ASSERT_EQ(map.gaps.size(), map.bars.size() - 1);
    std::int64_t smallest = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < map.gaps.size(); ++i) {
      const MapGap& gap = map.gaps[i];
      const MapBar& lower = map.bars[i];
      const MapBar& upper = map.bars[i + 1];
      EXPECT_EQ(gap.below, i);
      EXPECT_LE(lower.window.low, upper.window.low);
      // Free counts are upper.low - lower.high - 1. Windows [0, 3] and [320, 335] leave 316 free,
      // and a negative result means the windows share counts.
      EXPECT_EQ(gap.free, upper.window.low - lower.window.high - 1);
      EXPECT_EQ(gap.overlap, gap.free < 0);
      if (!gap.overlap) {
        // The texts of overlap gaps are checked in MarkedKeysTakeTheOverlapColours.
        EXPECT_EQ(gap.text, std::to_string(gap.free) + " free");
      }
      // The smallest gap may be negative; it must equal the margin that SeparationOf finds.
      smallest = std::min(smallest, gap.free);
    }
    // The narrowest gap is the design's margin.
    const Separation separation =
        SeparationOf(WindowsOf(ModelOf(design), design.ladder, design.keys, ExtentOf(design.keys)),
                     ModelOf(design).idleWindow());
    ASSERT_TRUE(separation.margin.has_value());
    EXPECT_EQ(smallest, *separation.margin);
  }
}

TEST(AdMap, MarkedKeysTakeTheOverlapColours) {
  const DesignData design = CrowdedRows();
  // The asserts require some keys to be marked but not all of them, so both colour pairs are
  // exercised.
  const KeySet marked = OverlappingKeysOf(design);
  ASSERT_TRUE(marked.any());
  ASSERT_LT(marked.count(), design.keys.count());
  const AdMap map = AdMapOf(design);
  std::size_t overlapping = 0;
  for (const MapBar& bar : map.bars) {
    if (bar.kind == MapBarKind::Idle) continue;
    const bool isMarked = marked.test(static_cast<std::size_t>(bar.position));
    EXPECT_EQ(bar.kind == MapBarKind::Overlapping, isMarked) << bar.name;
    EXPECT_EQ(bar.fill, isMarked ? kMapOverlapFill : kMapGoodFill) << bar.name;
    EXPECT_EQ(bar.ink, isMarked ? kMapOverlapInk : kMapGoodInk) << bar.name;
    // The bool adds 0 or 1, so this counts the marked bars that were seen.
    overlapping += isMarked;
  }
  EXPECT_EQ(overlapping, marked.count());
  // The overlap itself: two neighbours that share counts, and how many.
  bool sawOverlap = false;
  for (const MapGap& gap : map.gaps) {
    if (!gap.overlap) continue;
    sawOverlap = true;
    const KeyWindow a = map.bars[gap.below].window;
    const KeyWindow b = map.bars[gap.below + 1].window;
    // Bars are ordered by low count, so b.low >= a.low. The shared counts run from b.low to the
    // lower of the two highs: [10, 20] and [15, 30] share 20 - 15 + 1 = 6 counts.
    const std::int64_t shared = std::min(a.high, b.high) - b.low + 1;
    EXPECT_EQ(gap.text,
              "overlap of " + std::to_string(shared) + (shared == 1 ? " count" : " counts"));
  }
  EXPECT_TRUE(sawOverlap);
}

TEST(AdMap, HoverTextNamesTheKeyItsPositionWindowAndVoltage) {
  DesignData design;
  design.conditions = {3.3, 10, 2, 1, 100, 40, 10, 5};
  design.ladder.top = 10e3;
  design.ladder.column[1] = 4.7e3;
  // Only two keys are set, so the map holds two key bars and the idle bar.
  design.keys.set(56);
  design.keys.set(57);
  design.names[56] = "Enter";
  design.names[57] = "Cancel";
  const AdMap map = AdMapOf(design);
  ASSERT_EQ(map.bars.size(), 3u);
  // Cancel: 4.7k pull-down, nominal 3.3 * 4.7 / 14.7 = 1.0551 V, window [320, 335] with the
  // contact resistance.
  const MapBar& cancel = map.bars[1];
  // 320 .. 335 is 0x140 .. 0x14F, which the hover text shows next to the decimal window.
  EXPECT_EQ(cancel.window, (KeyWindow{320, 335}));
  // A label is the name, two spaces, then "(row,column)".
  EXPECT_EQ(cancel.label, "Cancel  (0,1)");
  EXPECT_EQ(cancel.hover,
            "Cancel\nrow 0, column 1\nwindow 320 .. 335 (0x140 .. 0x14F)\nnominal 1.0551 V");
  // Enter's nominal voltage prints as 0.0000 V, and its window sits at the bottom of the range.
  EXPECT_EQ(map.bars[0].hover,
            "Enter\nrow 0, column 0\nwindow 0 .. 3 (0x0 .. 0x3)\nnominal 0.0000 V");
  // The idle hover has no row and column line, and its nominal voltage is the full 3.3 V.
  EXPECT_EQ(map.bars[2].hover,
            "no key pressed\nwindow 1021 .. 1023 (0x3FD .. 0x3FF)\nnominal "
            "3.3000 V");
}

TEST(AdMap, TicksSplitTheRangeInEighthsAndEndAtTheFullCount) {
  struct Row {
    std::int64_t bits;
    std::vector<std::int64_t> ticks;
  };
  // Ticks step by 2^bits / 8 and the last tick is the full count 2^bits - 1. Two bits give one
  // tick per count, zero bits give a single tick, and 63 bits step by 2^60 and end at the int64
  // maximum without overflowing.
  const Row rows[] = {
      {10, {0, 128, 256, 384, 512, 640, 768, 896, 1023}},
      {8, {0, 32, 64, 96, 128, 160, 192, 224, 255}},
      {2, {0, 1, 2, 3}},
      {0, {0}},
      {63,
       {0, std::int64_t{1} << 60, std::int64_t{2} << 60, std::int64_t{3} << 60,
        std::int64_t{4} << 60, std::int64_t{5} << 60, std::int64_t{6} << 60, std::int64_t{7} << 60,
        std::numeric_limits<std::int64_t>::max()}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bits);
    DesignData design;
    // The second field of Conditions holds the converter bits.
    design.conditions = {3.3, row.bits, 1, 1, 100, 40, 10, 5};
    design.ladder.top = 10e3;
    design.keys.set(56);
    const AdMap map = AdMapOf(design);
    std::vector<std::int64_t> ticks;
    for (const MapTick& t : map.ticks) {
      ticks.push_back(t.count);
      EXPECT_EQ(t.text, std::to_string(t.count));
    }
    EXPECT_EQ(ticks, row.ticks);
  }
}

TEST(AdMap, AVerificationAddsEachKeysReadings) {
  const DesignData design = CrowdedRows();
  VerifyOptions options;
  options.builds = 3000;
  // The verification simulates 3000 builds of the crowded design.
  const Verification v = VerifyDesign(design, options);
  const AdMap map = AdMapOf(design, &v);
  // The crowded rows must misread at least once so that the readings have something to show.
  ASSERT_FALSE(v.misreads() == 0);
  for (const MapBar& bar : map.bars) {
    SCOPED_TRACE(bar.name);
    // A bar that matches no key position takes the idle readings; this is how the idle bar is
    // checked.
    const KeyReadings* r = &v.idle;
    for (const KeyReadings& key : v.keys) {
      if (key.position == bar.position) r = &key;
    }
    ASSERT_TRUE(bar.readings.has_value());
    // The readings window spans the lowest and highest simulated counts for that key.
    EXPECT_EQ(*bar.readings, (KeyWindow{r->lowest, r->highest}));
    EXPECT_EQ(bar.misreads, r->misreads());
    const std::string readings =
        "\nreadings " + std::to_string(r->lowest) + " .. " + std::to_string(r->highest);
    EXPECT_NE(bar.hover.find(readings), std::string::npos) << bar.hover;
    // When every build misreads, the rate is 1e6 per million, printed with one decimal.
    if (bar.misreads == v.builds) {
      EXPECT_NE(bar.hover.find("3000 misreads (1000000.0 per million)"), std::string::npos);
    }
  }
  // The subtitle gives the build count and the total number of misreads.
  EXPECT_EQ(map.subtitle, "Readings of 3000 simulated builds (seed 1): " +
                              std::to_string(v.misreads()) + " misreads");
}

TEST(AdMap, PerMillionTextHasOneDecimal) {
  EXPECT_EQ(PerMillionText(0), "0.0");
  // 12.25 gives "12.2", so a tie in the second decimal is not rounded up.
  EXPECT_EQ(PerMillionText(12.25), "12.2");
  EXPECT_EQ(PerMillionText(1e6), "1000000.0");
}

TEST(AdMap, AnyFieldValuesGiveAMap) {
  const double big = std::numeric_limits<double>::max();
  // These cases use zero, negative and maximal doubles and 63 bits; AdMapOf must still return a
  // map.
  const Conditions cases[] = {
      {0, 10, 2, 1, 100, 40, 10, 5},
      {-3.3, -4, -2, -150, -100, -40, 10, -5},
      {big, 63, big, big, big, big, -big, big},
      {3.3, 63, -big, 1, 100, 40, 10, 5},
  };
  for (const Conditions& c : cases) {
    DesignData design;
    design.conditions = c;
    design.ladder = {-10e3, {0, big}, {-470}};
    // All 64 positions are set, so there are 64 key bars plus the idle bar.
    for (int k = 0; k < 64; ++k) design.keys.set(static_cast<std::size_t>(k));
    const AdMap map = AdMapOf(design);
    EXPECT_EQ(map.bars.size(), 65u);
    // Gaps lie between the windows that hold a count (converters this far off may give empty
    // windows, which take no place in the order), each between two bars.
    EXPECT_LE(map.gaps.size(), 64u);
    // The index in each gap's below field, plus one, must still name a bar.
    for (const MapGap& gap : map.gaps) EXPECT_LT(gap.below + 1, map.bars.size());
    // Even these degenerate ranges keep at least one tick.
    EXPECT_FALSE(map.ticks.empty());
  }
}

}  // namespace
}  // namespace tavlin
