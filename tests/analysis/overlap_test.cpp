#include <gtest/gtest.h>

#include "design/kbdcalcwi.h"
#include "support/design_helpers.h"

namespace tavlin {
namespace {

using testing::ExampleConverter;
using testing::KeysShowing;
using testing::Press;
using testing::Type;

// Two columns of three rows (the start grid) with the example converter.
struct TwoByThree {
  KbdCalcWI w;
  explicit TwoByThree(const char* column1) {
    ExampleConverter(w);
    Type(w, "HiSideREF", column1, 1);
    Type(w, "LoSideREF", "1k", 0);
    Type(w, "LoSideREF", "1k", 1);
  }
};

TEST(CheckDiff, TouchingWindowsInOneColumnAreMarkedAndScored) {
  TwoByThree d("10k");
  EXPECT_EQ(d.w.CheckDiff(2, 3), 20008);
  // Rows 1 and 2 of column 1 (positions 49 and 41) touch at count 137.
  EXPECT_EQ(KeysShowing(d.w, Picture::KeySwitchHiLite), (std::vector<int>{41, 49}));
  EXPECT_EQ(KeysShowing(d.w, Picture::KeySwitch), (std::vector<int>{40, 48, 56, 57}));
  // The pull-down of the last key of the pass (row 2, column 1) stays behind.
  EXPECT_EQ(d.w.PullDownSum, 12000);
}

TEST(CheckDiff, SeparateWindowsScoreZeroAndClearOldMarks) {
  TwoByThree d("10k");
  d.w.CheckDiff(2, 3);
  Type(d.w, "HiSideREF", "3.3k", 1);
  EXPECT_EQ(d.w.CheckDiff(2, 3), 0);
  EXPECT_TRUE(KeysShowing(d.w, Picture::KeySwitchHiLite).empty());
  EXPECT_EQ(KeysShowing(d.w, Picture::KeySwitch).size(), 6u);
}

TEST(CheckDiff, OneRowPairIsComparedUnderThreeRules) {
  KbdCalcWI w;
  ExampleConverter(w);
  Type(w, "NumRowEF", "1");
  Type(w, "NumColEF", "3");
  ASSERT_EQ(w.MaxRow, 0);
  ASSERT_EQ(w.MaxColumn, 2);
  Type(w, "HiSideREF", "100", 1);
  Type(w, "HiSideREF", "10k", 2);
  // Rule 3 from column 0 (10000 each), rules 2 and 4 from column 1 (10003 each).
  EXPECT_EQ(w.CheckDiff(3, 1), 60012);
  EXPECT_EQ(KeysShowing(w, Picture::KeySwitchHiLite), (std::vector<int>{56, 57}));
  EXPECT_EQ(KeysShowing(w, Picture::KeySwitch), (std::vector<int>{58}));
}

TEST(CheckDiff, EmptyChainsPutEveryKeyButTheFirstAtFullScale) {
  KbdCalcWI w;
  ExampleConverter(w);
  // Every chain field is empty: all keys but row 0, column 0 read [255, 255] and overlap.
  EXPECT_GT(w.CheckDiff(2, 3), 0);
  EXPECT_EQ(KeysShowing(w, Picture::KeySwitch), (std::vector<int>{56}));
  EXPECT_EQ(KeysShowing(w, Picture::KeySwitchHiLite).size(), 5u);
  EXPECT_GE(w.PullDownSum, 9e33);
}

// Keys (0,1) and (1,0) have the same pull-down (1k) and so the same window, but the classic
// walk never compares them: every pair is now tested.
TEST(CheckDiff, MarksEveryPairThatSharesCounts) {
  KbdCalcWI w;
  Type(w, "ADResEF", "10");
  Type(w, "ADAccEF", "2");
  Type(w, "ADMaxImpEF", "10k");
  Type(w, "HiSideREF", "10k", 0);
  Type(w, "HiSideREF", "1k", 1);
  Type(w, "LoSideREF", "1k", 0);
  Type(w, "LoSideREF", "1k", 1);
  Press(w, "CheckPB");
  // The classic walk finds (1,1) against (2,0) only (rule 4); 48 and 57 share their window.
  EXPECT_EQ(KeysShowing(w, Picture::KeySwitchHiLite), (std::vector<int>{40, 48, 49, 57}));
  EXPECT_EQ(w.text("WarningsST"), "2 good keys and 4 keys with overlapping A/D ranges.");
}

// A key added by hand beyond the ladder (its chain fields are empty) reads at full scale, the
// level of an idle keypad: it cannot be told from no key and is marked.
TEST(CheckDiff, MarksAKeyThatReachesTheIdleLevel) {
  KbdCalcWI w;
  Type(w, "NumRowEF", "4");
  Type(w, "ADResEF", "10");
  Type(w, "ADAccEF", "2");
  Type(w, "ADMaxImpEF", "10k");
  Press(w, "PushButton1");
  ASSERT_EQ(w.text("WarningsST"), "8 good keys and 0 keys with overlapping A/D ranges.");
  w.ui.mouseDown(w.KeyCA(KeyPosition(5, 5)), 10, 10, true);
  Press(w, "CheckPB");
  EXPECT_EQ(w.text("WarningsST"), "8 good keys and 1 keys with overlapping A/D ranges.");
  EXPECT_EQ(KeysShowing(w, Picture::KeySwitchHiLite), (std::vector<int>{KeyPosition(5, 5)}));
  w.ui.mouseDown(w.KeyCA(KeyPosition(5, 5)), 10, 10, false);
  EXPECT_EQ(w.text("ADCntMinEF"), "1022");
  EXPECT_EQ(w.text("ADCntMaxEF"), "1023");
  // The decoder leaves the key out, so an idle reading decodes as no key.
  ASSERT_TRUE(w.GenCCode().has_value());
  EXPECT_TRUE(w.DecodedKeysAreApart());
  EXPECT_EQ(w.KeysInAssendingADValue[7][2], KeyPosition(3, 1));
  EXPECT_LT(w.KeysInAssendingADValue[7][0], 1021);
}

TEST(CheckDiff, RepeatingTheAnalysisChangesNothing) {
  TwoByThree d("10k");
  d.w.WorstKeyIndex = 99;
  const auto first = d.w.CheckDiff(2, 3);
  const auto pictures = KeysShowing(d.w, Picture::KeySwitchHiLite);
  const auto worst = d.w.WorstKeyIndex;
  EXPECT_EQ(d.w.CheckDiff(2, 3), first);
  EXPECT_EQ(KeysShowing(d.w, Picture::KeySwitchHiLite), pictures);
  EXPECT_EQ(d.w.WorstKeyIndex, worst);
}

TEST(CheckDiff, KeysOutsideTheRectangleKeepTheirPictures) {
  TwoByThree d("10k");
  d.w.ui.setPicture(d.w.KeyCA(0), Picture::KeySwitchHiLite);  // row 7, column 0
  d.w.CheckDiff(2, 3);
  EXPECT_EQ(d.w.KeyCA(0).picture, Picture::KeySwitchHiLite);
}

TEST(KeyCount, CountsGoodAndOverlappingKeys) {
  KbdCalcWI w;
  for (int k = 0; k < 64; ++k) {
    w.ui.setPicture(w.KeyCA(k), k < 11 ? Picture::KeySwitch
                                       : (k == 20 ? Picture::KeySwitchHiLite : Picture::qqqqq));
  }
  std::int64_t good = -1, overlapping = -1;
  w.KeyCount(good, overlapping);
  EXPECT_EQ(good, 11);
  EXPECT_EQ(overlapping, 1);
  EXPECT_EQ(ReportLine(11, 1), "11 good keys and 1 keys with overlapping A/D ranges.");
}

TEST(CheckCommand, ReportsAndTurnsTheResistorsBlack) {
  TwoByThree d("10k");
  d.w.ClearResistors();
  Press(d.w, "CheckPB");
  EXPECT_EQ(d.w.text("WarningsST"), "4 good keys and 2 keys with overlapping A/D ranges.");
  for (int i = 1; i < 8; ++i) EXPECT_EQ(d.w.HiSideREF(i).textColor, kBlack) << i;
  for (int i = 0; i < 7; ++i) EXPECT_EQ(d.w.LoSideREF(i).textColor, kBlack) << i;
  // Check enables nothing.
  EXPECT_FALSE(d.w.ui.at("GenCodePB").enabled);

  Type(d.w, "HiSideREF", "3.3k", 1);
  Press(d.w, "CheckPB");
  EXPECT_EQ(d.w.text("WarningsST"), "6 good keys and 0 keys with overlapping A/D ranges.");
}

TEST(ClearResistors, GreysTheChainsButNeverTheTopResistor) {
  KbdCalcWI w;
  w.ui.setTextColor(w.HiSideREF(0), Rgb{1, 2, 3});
  w.ClearResistors();
  EXPECT_EQ(w.HiSideREF(0).textColor, (Rgb{1, 2, 3}));
  for (int i = 1; i < 8; ++i) EXPECT_EQ(w.HiSideREF(i).textColor, kGrey);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(w.LoSideREF(i).textColor, kGrey);
}

TEST(CheckCalcRs, ValidatesSizeImpedanceAndVoltage) {
  const std::string message =
      "Number of Columns must be from 2 to 8, Number of Rows must be from 1 to 8, and A/D "
      "parameters must be filled in with positive numbers.";
  struct Case {
    const char* name;
    const char *rows, *columns, *impedance, *voltage;
    bool valid;
  } cases[] = {
      {"full grid", "8", "8", "10k", "3.3", true},
      {"impedance 10k reads as 10", "3", "2", "10k", "3.3", true},
      {"rows 2.5 pass", "2.5", "2", "1", "5", true},
      {"rows 9", "9", "2", "10k", "3.3", false},
      {"columns 1", "3", "1", "10k", "3.3", false},
      {"rows 0", "0", "2", "10k", "3.3", false},
      {"impedance empty", "3", "2", "", "3.3", false},
      {"impedance not a number", "3", "2", "k10", "3.3", false},
      {"voltage 0", "3", "2", "10k", "0", false},
      {"voltage negative", "3", "2", "10k", "-3", false},
  };
  for (const Case& c : cases) {
    KbdCalcWI w;
    Type(w, "NumRowEF", c.rows);
    Type(w, "NumColEF", c.columns);
    Type(w, "ADMaxImpEF", c.impedance);
    Type(w, "EVoltageEF", c.voltage);
    // The resolution does not take part.
    Type(w, "ADResEF", "");
    EXPECT_EQ(w.CheckCalcRs(), c.valid) << c.name;
    EXPECT_EQ(w.ui.at("PushButton1").enabled, c.valid) << c.name;
    EXPECT_EQ(w.text("WarningsST"), c.valid ? "" : message) << c.name;
  }
}

}  // namespace
}  // namespace tavlin
