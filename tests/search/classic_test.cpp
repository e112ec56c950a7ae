// The classic search on plain data: the winners of the spread search pinned as golden values,
// and the same result through the design window.
#include "search/classic.h"

#include <gtest/gtest.h>

#include "design/kbdcalcwi.h"
#include "support/case_name.h"
#include "support/design_helpers.h"

namespace tavlin {
namespace {

struct GoldenSearch {
  const char* name;
  int rows, columns;
  const char* bits;
  const char* accuracy;
  int seriesRow;
  int columnSpread, rowSpread;  // the winner's indices R and U
  LadderTexts texts;
  const char* report;
  std::int64_t worstKey;
};

class ClassicSearchGolden : public ::testing::TestWithParam<GoldenSearch> {};

TEST_P(ClassicSearchGolden, WinnerAndFieldTexts) {
  const GoldenSearch& g = GetParam();
  // Through the design window, as a user runs it.
  KbdCalcWI w;
  testing::Type(w, "NumRowEF", std::to_string(g.rows));
  testing::Type(w, "NumColEF", std::to_string(g.columns));
  testing::Type(w, "ADResEF", g.bits);
  testing::Type(w, "ADAccEF", g.accuracy);
  testing::Type(w, "ADMaxImpEF", "10k");
  w.ui.pick(w.ui.at("SeriesPU"), g.seriesRow);
  w.ui.choose(w.ui.at("MaxDistRB"));
  testing::Press(w, "PushButton1");
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(w.text("HiSideREF", static_cast<int>(i)), g.texts.hi[i]) << i;
  }
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(w.text("LoSideREF", static_cast<int>(i)), g.texts.lo[i]) << i;
  }
  EXPECT_EQ(w.text("WarningsST"), g.report);
  EXPECT_EQ(w.WorstKeyIndex, g.worstKey);

  // On plain data, with the spread indices of the winner.
  ClassicSearchInput input;
  input.seriesRow = g.seriesRow;
  input.keys = w.PresentKeys();
  input.extent = w.DesignExtent();
  input.impedance = 10000;
  input.enhanced = true;
  input.conditions = w.ReadConditions();
  const ClassicSearchResult found = FindResistorValues(input);
  EXPECT_TRUE(found.searched);
  EXPECT_EQ(found.columnSpread, g.columnSpread);
  EXPECT_EQ(found.rowSpread, g.rowSpread);
  EXPECT_EQ(found.texts, g.texts);
  EXPECT_EQ(found.ladder, LadderOfTexts(g.texts));
}

INSTANTIATE_TEST_SUITE_P(
    Enhanced, ClassicSearchGolden,
    ::testing::Values(GoldenSearch{"FourByFourE96",
                                   4,
                                   4,
                                   "10",
                                   "2",
                                   4,
                                   6,
                                   6,
                                   {{"10.0k", "2.67k", "3.01k", "3.40k", "", "", "", ""},
                                    {"590", "665", "750", "", "", "", ""}},
                                   "16 good keys and 0 keys with overlapping A/D ranges.",
                                   0},
                      GoldenSearch{
                          "EightByEightE192",
                          8,
                          8,
                          "12",
                          "1",
                          5,
                          3,
                          11,
                          {{"10.0k", "1.29k", "1.32k", "1.35k", "1.37k", "1.40k", "1.42k", "1.45k"},
                           {"124", "137", "149", "162", "174", "187", "198"}},
                          "35 good keys and 29 keys with overlapping A/D ranges.",
                          63}),
    tavlin::testing::CaseName());

// Every value written reads back as the field shows it, prefixes beyond G included: with an
// impedance of 10 T ohms the top resistor is 10.0T and reads back as 1e13 ohms.
TEST(ClassicSearch, HugeImpedanceReadsBackFromItsFields) {
  ClassicSearchInput input;
  input.keys = KeySet().set(KeyPosition(0, 0)).set(KeyPosition(1, 0)).set(KeyPosition(0, 1));
  input.extent = ExtentOf(input.keys);
  input.impedance = 1e13;
  const ClassicSearchResult found = FindResistorValues(input);
  EXPECT_EQ(found.texts.hi[0], "10.0T");
  EXPECT_EQ(found.ladder.top, 1e13);
  EXPECT_GT(found.ladder.column[1], 1e12);
}

}  // namespace
}  // namespace tavlin
