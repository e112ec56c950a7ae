/*
 * Drives the KbdCalcWI field handlers through the Type and RightClick helpers. The size fields
 * rebuild the key grid and renumber the default names, and they turn red on a size above eight. A
 * hand-edited grid survives because DisableKeyRedrawRow and DisableKeyRedrawCol let one edit of
 * each size field pass. The voltage field recomputes the divider output, and the converter fields
 * clear the shown counts and decide whether the search button is enabled.
 */
#include <gtest/gtest.h>

#include "design/kbdcalcwi.h"
#include "support/design_helpers.h"

namespace tavlin {
namespace {

using testing::KeysShowing;
using testing::RightClick;
using testing::Type;

TEST(SizeChange, FourRowsRebuildTheGridAndRenameTheKeys) {
  KbdCalcWI w;
  Type(w, "NumRowEF", "4");
  // Four rows by the start two columns give eight keys, listed by ascending key number: 32 and 33
  // are row 3.
  EXPECT_EQ(KeysShowing(w, Picture::KeySwitch), (std::vector<int>{32, 33, 40, 41, 48, 49, 56, 57}));
  const std::pair<int, const char*> named[] = {
      {56, "KeyPad_0"}, {48, "KeyPad_1"}, {40, "KeyPad_2"}, {32, "KeyPad_3"},
      {57, "KeyPad_4"}, {49, "KeyPad_5"}, {41, "KeyPad_6"}, {33, "KeyPad_7"},
  };
  for (const auto& [k, name] : named) {
    EXPECT_EQ(w.KeyNameEF(k).text, name);
    EXPECT_TRUE(w.KeyNameEF(k).visible);
  }
  EXPECT_EQ(w.MaxRow, 3);
  EXPECT_EQ(w.MaxColumn, 1);
  EXPECT_EQ(w.ui.at("NumRowEF").textColor, kBlack);
  // The resistor values are stale now.
  EXPECT_EQ(w.HiSideREF(1).textColor, kGrey);
}

TEST(SizeChange, ASizeAboveEightTurnsTheFieldRedAndKeepsTheGrid) {
  KbdCalcWI w;
  Type(w, "NumRowEF", "4");
  // KeyPosition(3, 1) is key 33, the one missing from the list below.
  RightClick(w, KeyPosition(3, 1));  // remove the top key of column 1
  Type(w, "NumColEF", "9");
  EXPECT_EQ(w.ui.at("NumColEF").textColor, kRed);
  EXPECT_EQ(KeysShowing(w, Picture::KeySwitch), (std::vector<int>{32, 40, 41, 48, 49, 56, 57}));
  EXPECT_EQ(w.MaxColumn, 1);
  EXPECT_EQ(w.MaxRow, 3);
  // A valid size rebuilds four rows by three columns, 12 keys, and key 33 comes back.
  Type(w, "NumColEF", "3");
  EXPECT_EQ(w.ui.at("NumColEF").textColor, kBlack);
  EXPECT_EQ(KeysShowing(w, Picture::KeySwitch).size(), 12u);
  EXPECT_EQ(w.MaxColumn, 2);
}

TEST(SizeChange, AnEmptySizeRemovesEveryKeyButKeepsTheNames) {
  KbdCalcWI w;
  Type(w, "NumRowEF", "");
  EXPECT_TRUE(KeysShowing(w, Picture::KeySwitch).empty());
  for (int k = 0; k < 64; ++k) EXPECT_FALSE(w.KeyNameEF(k).visible);
  EXPECT_EQ(w.MaxRow, 0);
  EXPECT_EQ(w.MaxColumn, 0);
  // The hidden name field of key 57 still holds its earlier text, KeyPad_3.
  EXPECT_EQ(w.KeyNameEF(57).text, "KeyPad_3");
  EXPECT_FALSE(w.ui.at("PushButton1").enabled);
}

TEST(SizeChange, AUserNameSurvivesAndKeepsItsNumber) {
  KbdCalcWI w;
  Type(w, "KeyNameEF", "Enter", 48);  // row 1, column 0
  Type(w, "NumRowEF", "4");
  EXPECT_EQ(w.KeyNameEF(48).text, "Enter");
  // Key 48 keeps the user's text, and the default numbers around it stay in place: 40 is still
  // KeyPad_2 and is not shifted to fill the gap.
  EXPECT_EQ(w.KeyNameEF(56).text, "KeyPad_0");
  EXPECT_EQ(w.KeyNameEF(40).text, "KeyPad_2");
  EXPECT_EQ(w.KeyNameEF(33).text, "KeyPad_7");
}

TEST(SizeChange, SizeTextsAreTruncatedAndNeverOverflow) {
  struct Case {
    const char* rows;
    std::size_t keys;
  } cases[] = {{"8.9", 16}, {"1e1", 2},   {"-2", 0},
               {"abc", 0},  {"1e400", 0}, {"99999999999999999999999", 2}};
  for (const Case& c : cases) {
    KbdCalcWI w;
    Type(w, "NumRowEF", c.rows);
    // Values above 8 only turn the field red and keep the start grid of six keys.
    const std::size_t expected = c.keys == 2 ? 6 : c.keys;
    EXPECT_EQ(KeysShowing(w, Picture::KeySwitch).size(), expected) << c.rows;
  }
}

TEST(RedrawFlags, AHandMadeGridSurvivesOneEditOfItsOwnSizeField) {
  KbdCalcWI w;
  Type(w, "NumColEF", "4");
  // After four columns, KeyPosition(5, 6) is key 22, which lies beyond both size counts;
  // right-clicking it adds a key and sets both redraw flags.
  RightClick(w, KeyPosition(5, 6));
  ASSERT_TRUE(w.DisableKeyRedrawRow);
  ASSERT_TRUE(w.DisableKeyRedrawCol);
  const auto handMade = KeysShowing(w, Picture::KeySwitch);

  // A change of the other field clears only its own flag.
  Type(w, "NumColEF", "9");
  EXPECT_FALSE(w.DisableKeyRedrawCol);
  EXPECT_TRUE(w.DisableKeyRedrawRow);
  EXPECT_EQ(w.ui.at("NumColEF").textColor, kBlack);  // not recoloured while the flag was set
  EXPECT_EQ(KeysShowing(w, Picture::KeySwitch), handMade);

  Type(w, "NumRowEF", "9");
  EXPECT_FALSE(w.DisableKeyRedrawRow);
  EXPECT_EQ(w.ui.at("NumRowEF").textColor, kBlack);
  EXPECT_EQ(KeysShowing(w, Picture::KeySwitch), handMade);
  // The extent comes from the hand-added key at row 5, column 6.
  EXPECT_EQ(w.MaxRow, 5);
  EXPECT_EQ(w.MaxColumn, 6);

  // With both flags used up, edits rebuild again: columns still read 9, so every column fills.
  Type(w, "NumRowEF", "2");
  // Two rows fill all eight columns while the column text still reads 9, giving 16 keys.
  EXPECT_EQ(KeysShowing(w, Picture::KeySwitch).size(), 16u);
  Type(w, "NumColEF", "2");
  EXPECT_EQ(KeysShowing(w, Picture::KeySwitch), (std::vector<int>{48, 49, 56, 57}));
}

TEST(VoltageField, ShowsTheDividerOfTheLastKey) {
  struct Case {
    const char* name;
    double pullDown;
    const char *top, *volts, *shown;
  } cases[] = {
      {"3300 ohms", 3300, "10k", "3.30", "0.8188"},
      {"10k ohms", 10000, "10k", "3.30", "1.6500"},
      {"no top resistor and no pull-down: undefined", 0, "", "3.30", ""},
  };
  // The shown value is the supply times PullDownSum over the top resistor plus PullDownSum, to
  // four places. For example, 3.30 × 3300 / 13300 = 0.8188 and 3.30 × 10000 / 20000 = 1.6500. With
  // both at zero the ratio is undefined and the field is cleared.
  for (const Case& c : cases) {
    KbdCalcWI w;
    Type(w, "ADOutputVoltageEF", "untouched");
    Type(w, "HiSideREF", c.top, 0);
    w.PullDownSum = c.pullDown;
    Type(w, "EVoltageEF", c.volts);
    EXPECT_EQ(w.text("ADOutputVoltageEF"), c.shown) << c.name;
  }
  KbdCalcWI w;
  Type(w, "ADOutputVoltageEF", "untouched");
  // A zero supply leaves the voltage field as it was and the search button disabled.
  Type(w, "EVoltageEF", "0");
  EXPECT_EQ(w.text("ADOutputVoltageEF"), "untouched");
  EXPECT_FALSE(w.ui.at("PushButton1").enabled);
}

TEST(ConverterFields, ClearTheShownCountsAndRevalidate) {
  KbdCalcWI w;
  Type(w, "ADCntMinEF", "1");
  Type(w, "ADCntMaxEF", "2");
  Type(w, "ADResEF", "10");
  // Setting the resolution cleared both count fields typed before it.
  EXPECT_EQ(w.text("ADCntMinEF"), "");
  EXPECT_EQ(w.text("ADCntMaxEF"), "");
  EXPECT_FALSE(w.ui.at("PushButton1").enabled);
  Type(w, "ADMaxImpEF", "10k");
  // The maximum impedance is the last input the search needs here; it enables the search and greys
  // the row resistors as stale.
  EXPECT_TRUE(w.ui.at("PushButton1").enabled);
  EXPECT_EQ(w.LoSideREF(0).textColor, kGrey);
  Type(w, "ADCntMinEF", "1");
  Type(w, "ADAccEF", "2");
  // An accuracy edit clears the count field again, and the results line stays empty.
  EXPECT_EQ(w.text("ADCntMinEF"), "");
  EXPECT_EQ(w.text("WarningsST"), "");
}

}  // namespace
}  // namespace tavlin
