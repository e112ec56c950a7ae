/*
 * Drives the design window the way a user does and checks what the resistor search writes into its
 * fields. Each test builds a fresh KbdCalcWI, fills the converter fields through Converter, shapes
 * the keypad by typing row and column counts or right-clicking keys, picks a series and the
 * enhanced mode, then presses PushButton1. It reads back the eight high-side and seven low-side
 * resistor texts, the report line and the gap field. Expected texts are either fixed or recomputed
 * with Evalue and the window's own formatting, so a test pins the step arithmetic and not only the
 * output.
 */
#include <gtest/gtest.h>

#include "design/kbdcalcwi.h"
#include "support/design_helpers.h"
#include "values/eseries.h"

namespace tavlin {
namespace {

using testing::Click;
using testing::KeysShowing;
using testing::Press;
using testing::RightClick;
using testing::Type;

// The everyday converter: 10 bits, +-2 counts, 10k impedance.
void Converter(KbdCalcWI& w) {
  Type(w, "ADResEF", "10");
  Type(w, "ADAccEF", "2");
  Type(w, "ADMaxImpEF", "10k");
}

// Reads all eight high-side fields, blanks included, so a comparison also proves that unused
// positions stay empty.
std::vector<std::string> HiTexts(const KbdCalcWI& w) {
  std::vector<std::string> texts;
  for (int i = 0; i < 8; ++i) texts.push_back(w.ui.at("HiSideREF", i).text);
  return texts;
}

std::vector<std::string> LoTexts(const KbdCalcWI& w) {
  std::vector<std::string> texts;
  for (int i = 0; i < 7; ++i) texts.push_back(w.ui.at("LoSideREF", i).text);
  return texts;
}

// With only the converter set, the start grid gets two values on each side and six good keys; the
// search also clears the gap field and paints every written field black.
TEST(FindResistorValues, EvenLadderOfTheStartGrid) {
  KbdCalcWI w;
  Converter(w);
  ASSERT_TRUE(w.ui.at("PushButton1").enabled);
  Press(w, "PushButton1");
  EXPECT_EQ(HiTexts(w), (std::vector<std::string>{"10.0k", "6.49k", "", "", "", "", "", ""}));
  EXPECT_EQ(LoTexts(w), (std::vector<std::string>{"2.21k", "2.21k", "", "", "", "", ""}));
  EXPECT_EQ(w.text("WarningsST"), "6 good keys and 0 keys with overlapping A/D ranges.");
  EXPECT_TRUE(w.ui.at("GenCodePB").enabled);
  EXPECT_EQ(w.text("DeltaEF"), "");
  EXPECT_TRUE(w.NoKeysPressed);
  EXPECT_EQ(w.text("WorstST"), std::to_string(w.WorstKeyIndex));
  for (int i = 1; i < 8; ++i) EXPECT_EQ(w.HiSideREF(i).textColor, kBlack);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(w.LoSideREF(i).textColor, kBlack);
  EXPECT_EQ(w.formatTables.DecadeDelta[26], 24);
  EXPECT_EQ(w.formatTables.SuffixTxt[21], "E");
}

TEST(FindResistorValues, TheGapFactorCountsMissingKeysBelowTheTopOfTheLastColumn) {
  struct Case {
    const char* name;
    std::vector<int> removedRows;  // of the last column (3), top row 2 stays
    const char* rowStep;           // Evalue(10000 / (12 - f) - 2.5, 96, down)
  } cases[] = {
      {"f 1.5: full grid", {}, "931"},
      {"f 2.5: row 1 missing", {1}, "1.05k"},
      {"f 3.5: rows 1 and 0 missing", {1, 0}, "1.15k"},
      {"f 1.5: only row 0 missing", {0}, "931"},
  };
  for (const Case& c : cases) {
    KbdCalcWI w;
    Converter(w);
    Type(w, "NumColEF", "4");
    for (int r : c.removedRows) RightClick(w, KeyPosition(r, 3));
    Press(w, "PushButton1");
    // Four columns get the top, three equal column resistors and two equal row steps, and the next
    // field on each side stays blank.
    EXPECT_EQ(w.HiSideREF(0).text, "10.0k") << c.name;
    EXPECT_EQ(w.LoSideREF(0).text, c.rowStep) << c.name;
    EXPECT_EQ(w.LoSideREF(1).text, c.rowStep) << c.name;
    EXPECT_EQ(w.LoSideREF(2).text, "") << c.name;
    EXPECT_NE(w.HiSideREF(1).text, "") << c.name;
    EXPECT_EQ(w.HiSideREF(2).text, w.HiSideREF(1).text) << c.name;
    EXPECT_EQ(w.HiSideREF(3).text, w.HiSideREF(1).text) << c.name;
    EXPECT_EQ(w.HiSideREF(4).text, "") << c.name;
  }
}

// Removing these five keys leaves one key at row 0, column 0, as the two assertions require; both
// the plain and the enhanced path then write only the top resistor.
TEST(FindResistorValues, ASingleKeyGetsOnlyTheTopResistor) {
  for (bool enhanced : {false, true}) {
    KbdCalcWI w;
    Converter(w);
    for (int k : {48, 40, 57, 49, 41}) RightClick(w, k);
    ASSERT_EQ(w.MaxRow, 0);
    ASSERT_EQ(w.MaxColumn, 0);
    if (enhanced) w.ui.setValue(w.ui.at("MaxDistRB"), true);
    Press(w, "PushButton1");
    EXPECT_EQ(HiTexts(w), (std::vector<std::string>{"10.0k", "", "", "", "", "", "", ""}));
    EXPECT_EQ(LoTexts(w), (std::vector<std::string>(7, "")));
    EXPECT_EQ(w.text("WarningsST"), "1 good keys and 0 keys with overlapping A/D ranges.");
  }
}

TEST(FindResistorValues, KeysOnlyInColumnZeroKeepTheEvenLadderWhenEnhanced) {
  KbdCalcWI w;
  Converter(w);
  for (int k : {57, 49, 41}) RightClick(w, k);
  Press(w, "PushButton1");
  const auto even = LoTexts(w);
  ASSERT_NE(even[0], "");
  w.ui.setValue(w.ui.at("MaxDistRB"), true);
  Press(w, "PushButton1");
  EXPECT_EQ(LoTexts(w), even);
  EXPECT_EQ(w.text("WarningsST"), "3 good keys and 0 keys with overlapping A/D ranges.");
}

TEST(FindResistorValues, TiesKeepTheFirstTrialWithTheLargestSpreads) {
  // One row of two keys far apart: every trial scores 0, so R = 14 and U = 20 win.
  KbdCalcWI w;
  Converter(w);
  Type(w, "NumRowEF", "1");
  w.ui.setValue(w.ui.at("MaxDistRB"), true);
  Press(w, "PushButton1");
  // y = Evalue(10000 / (2 - 1.5) - 2.5, 96, down) = 19600; Zc = Evalue(21560, 96, sqrt).
  const double zc = Evalue(1 * 19600 * 1.1, 96, kEvalueNearestSqrt);
  // The high-side step is Zc less 28 per cent, snapped to E96 again; two keys in one row need only
  // one column resistor, so the next field stays blank.
  EXPECT_EQ(w.HiSideREF(1).text,
            w.Double2HumanValue(Evalue(zc - zc * 0.28, 96, kEvalueNearestSqrt), 3));
  EXPECT_EQ(w.HiSideREF(2).text, "");

  // Two rows of two keys: the row chain takes the widest spread, u0 = 0.40, too.
  KbdCalcWI w2;
  Converter(w2);
  Type(w2, "NumRowEF", "2");
  w2.ui.setValue(w2.ui.at("MaxDistRB"), true);
  Press(w2, "PushButton1");
  ASSERT_EQ(w2.text("WarningsST"), "4 good keys and 0 keys with overlapping A/D ranges.");
  // b is recovered from the written column resistor; the first row step is 0.96 b - 0.40 b = 0.56
  // b, snapped to E96 and formatted with three digits.
  const double c1 = Human2Double(w2.HiSideREF(1).text);
  const double b = c1 / (2 * 0.96);
  EXPECT_EQ(w2.LoSideREF(0).text,
            w2.Double2HumanValue(Evalue(0.96 * b - b * 0.40, 96, kEvalueNearestSqrt), 3));
}

TEST(FindResistorValues, EnhancedSearchWritesThreeDigitsWhateverTheSeries) {
  KbdCalcWI w;
  Converter(w);
  w.ui.setRow(w.ui.at("SeriesPU"), 0);  // E6
  EXPECT_EQ(w.text("RPercent"), "20");
  Type(w, "RPercent", "1");
  auto digits = [](const std::string& text) {
    std::size_t n = 0;
    for (char ch : text) n += ch >= '0' && ch <= '9';
    return n;
  };
  // Phase 1 formats by the series, two digits for E6; switching to the enhanced mode greys the old
  // text until the next search, which writes three digits.
  Press(w, "PushButton1");
  EXPECT_EQ(w.HiSideREF(1).text, "4.7k");  // phase 1: two digits for E6
  w.ui.setValue(w.ui.at("MaxDistRB"), true);
  EXPECT_EQ(w.HiSideREF(1).textColor, kGrey);
  Press(w, "PushButton1");
  EXPECT_EQ(digits(w.HiSideREF(1).text), 3u) << w.HiSideREF(1).text;
  EXPECT_EQ(digits(w.LoSideREF(0).text), 3u) << w.LoSideREF(0).text;
  EXPECT_EQ(w.HiSideREF(0).text, "10k");  // the top resistor keeps its phase 1 text
}

TEST(FindResistorValues, EnhancedEightByEightSeparatesEveryKey) {
  KbdCalcWI w;
  Converter(w);
  Type(w, "ADResEF", "12");
  Type(w, "ADAccEF", "1");
  Type(w, "NumRowEF", "8");
  Type(w, "NumColEF", "8");
  w.ui.setRow(w.ui.at("SeriesPU"), 5);  // E192, 0.5 %
  w.ui.setValue(w.ui.at("MaxDistRB"), true);
  Press(w, "PushButton1");
  std::int64_t good = 0, overlapping = 0;
  w.KeyCount(good, overlapping);
  EXPECT_EQ(good + overlapping, 64);
  EXPECT_EQ(w.text("WarningsST"), ReportLine(good, overlapping));
  for (int i = 1; i < 8; ++i) EXPECT_NE(w.HiSideREF(i).text, "") << i;
  for (int i = 0; i < 7; ++i) EXPECT_NE(w.LoSideREF(i).text, "") << i;
}

TEST(SeriesPopup, SetsTheToleranceWhichTheUserMayOverride) {
  KbdCalcWI w;
  Converter(w);
  const char* tolerances[] = {"20", "10", "5", "2", "1", "0.5"};
  for (int row = 0; row < 6; ++row) {
    w.ui.setRow(w.ui.at("SeriesPU"), row);
    EXPECT_EQ(w.text("RPercent"), tolerances[row]);
  }
  // Choosing E12 sets the tolerance to 10 per cent; a typed 7 must survive the search rather than
  // be reset by it.
  w.ui.setRow(w.ui.at("SeriesPU"), 1);  // E12
  EXPECT_EQ(w.EseriesPercent, 10);
  Type(w, "RPercent", "7");
  Press(w, "PushButton1");
  EXPECT_EQ(w.text("RPercent"), "7");
  // E12 values with two digits: 10k top, rows Evalue(2219.7) = 2.2k, column Evalue(6600) = 5.6k.
  EXPECT_EQ(HiTexts(w)[0], "10k");
  EXPECT_EQ(HiTexts(w)[1], "5.6k");
  EXPECT_EQ(LoTexts(w)[0], "2.2k");
}

TEST(FindResistorValues, TheFirstInspectionAfterASearchShowsNoGap) {
  KbdCalcWI w;
  Converter(w);
  Click(w, 56);
  Click(w, 57);
  ASSERT_NE(w.text("DeltaEF"), "");
  Press(w, "PushButton1");
  EXPECT_EQ(w.text("DeltaEF"), "");
  // No earlier reading exists after a search, so the first click shows no gap; the second shows
  // its ADCountMin minus the first key's ADCountMax.
  Click(w, KeyPosition(1, 0));
  EXPECT_EQ(w.text("DeltaEF"), "");
  const auto first = w.ADCountMax;
  Click(w, KeyPosition(2, 0));
  EXPECT_EQ(w.text("DeltaEF"), std::to_string(w.ADCountMin - first));
}

}  // namespace
}  // namespace tavlin
