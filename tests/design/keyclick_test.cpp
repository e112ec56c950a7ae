#include <gtest/gtest.h>

#include "design/kbdcalcwi.h"
#include "support/design_helpers.h"

namespace tavlin {
namespace {

using testing::Click;
using testing::ExampleConverter;
using testing::KeysShowing;
using testing::RightClick;
using testing::Type;

TEST(AddOrRemoveKey, AddingAKeyBeyondTheTypedSizeSetsBothRedrawFlags) {
  KbdCalcWI w;
  Type(w, "NumColEF", "4");
  Type(w, "WarningsST", "old");
  Type(w, "DeltaEF", "7");
  const int k = KeyPosition(5, 6);
  RightClick(w, k);
  EXPECT_EQ(w.KeyCA(k).picture, Picture::KeySwitch);
  EXPECT_TRUE(w.KeyNameEF(k).visible);
  EXPECT_TRUE(w.DisableKeyRedrawRow);
  EXPECT_TRUE(w.DisableKeyRedrawCol);
  EXPECT_EQ(w.MaxRow, 5);
  EXPECT_EQ(w.MaxColumn, 6);
  EXPECT_EQ(w.text("WarningsST"), "");
  EXPECT_EQ(w.text("DeltaEF"), "");
  for (int i = 1; i < 8; ++i) EXPECT_EQ(w.HiSideREF(i).textColor, kGrey);
  // The placeholder name of the new key becomes an automatic name: the last in ladder order.
  EXPECT_EQ(w.KeyNameEF(k).text, "KeyPad_12");
}

TEST(AddOrRemoveKey, RemovingAKeyRenumbersAndShrinksTheExtent) {
  KbdCalcWI w;
  Type(w, "KeyNameEF", "Enter", 48);  // row 1, column 0: a user's name
  RightClick(w, 56);                  // remove row 0, column 0
  EXPECT_EQ(w.KeyCA(56).picture, Picture::qqqqq);
  EXPECT_FALSE(w.KeyNameEF(56).visible);
  EXPECT_EQ(w.KeyNameEF(48).text, "Enter");
  EXPECT_EQ(w.KeyNameEF(40).text, "KeyPad_1");  // after "Enter", which keeps number 0
  EXPECT_EQ(w.KeyNameEF(57).text, "KeyPad_2");
  EXPECT_EQ(w.KeyNameEF(41).text, "KeyPad_4");
  RightClick(w, 41);  // the outermost key: row 2, column 1
  RightClick(w, 40);  // row 2, column 0
  EXPECT_EQ(w.MaxRow, 1);
  EXPECT_EQ(w.MaxColumn, 1);
  EXPECT_FALSE(w.DisableKeyRedrawRow);
}

TEST(Inspection, ShowsVoltageWindowAndTheGapToThePreviousKey) {
  KbdCalcWI w;
  ExampleConverter(w);
  Type(w, "HiSideREF", "3.3k", 1);
  Type(w, "LoSideREF", "1k", 0);
  Type(w, "LoSideREF", "1k", 1);
  Click(w, KeyPosition(0, 1));  // pull-down 3300: window [61, 66]
  EXPECT_EQ(w.text("ADOutputVoltageEF"), "0.8188");
  EXPECT_EQ(w.text("ADCntMinEF"), "61");
  EXPECT_EQ(w.text("ADCntMaxEF"), "66");
  EXPECT_EQ(w.text("DeltaEF"), "");  // first inspection: nothing to compare with
  EXPECT_EQ(w.PullDownSum, 3300);

  Click(w, KeyPosition(1, 1));  // 4300: [75, 79], above the previous key
  EXPECT_EQ(w.text("ADCntMinEF"), "75");
  EXPECT_EQ(w.text("DeltaEF"), "9");

  Click(w, KeyPosition(0, 1));  // back down: gap 75 - 66
  EXPECT_EQ(w.text("DeltaEF"), "9");
  Click(w, KeyPosition(0, 1));  // the same key again: minus the window's width
  EXPECT_EQ(w.text("DeltaEF"), "-5");
  EXPECT_EQ(w.ADCountMin, 61);
  EXPECT_EQ(w.ADCountMax, 66);
  // The inspection changes no picture.
  EXPECT_EQ(KeysShowing(w, Picture::KeySwitch).size(), 6u);
}

TEST(Inspection, TheBottomLeftKeyHasNoPullDown) {
  KbdCalcWI w;
  ExampleConverter(w);
  Click(w, KeyPosition(0, 0));
  EXPECT_EQ(w.text("ADOutputVoltageEF"), "0.0000");
  EXPECT_EQ(w.text("ADCntMinEF"), "0");
  EXPECT_EQ(w.text("ADCntMaxEF"), "1");
}

TEST(Inspection, EmptyChainsReadAsAnOpenCircuitAndEmptyPositionsCanBeInspected) {
  KbdCalcWI w;
  ExampleConverter(w);
  Click(w, KeyPosition(7, 7));  // no key there, no chain values: the top of the range
  EXPECT_EQ(w.text("ADCntMinEF"), "255");
  EXPECT_EQ(w.text("ADCntMaxEF"), "255");
  EXPECT_EQ(w.text("ADOutputVoltageEF"), "3.3000");
}

TEST(Inspection, InvalidInputsStopAfterClearingTheGap) {
  KbdCalcWI w;
  Type(w, "DeltaEF", "5");
  Click(w, 56);  // no impedance typed: the input test fails
  EXPECT_EQ(w.text("DeltaEF"), "");
  EXPECT_EQ(w.text("ADCntMinEF"), "");
  EXPECT_TRUE(w.NoKeysPressed);
  EXPECT_NE(w.text("WarningsST"), "");
}

TEST(HexBox, SwitchesTheCountsBetweenDecimalAndHexadecimal) {
  KbdCalcWI w;
  Control& hex = w.ui.at("ADHexCB");
  w.ui.click(hex);  // before any inspection
  EXPECT_EQ(w.text("ADCntMinEF"), "0");
  EXPECT_EQ(w.text("ADCntMaxEF"), "0");
  w.ADCountMin = 255;
  w.ADCountMax = 300;
  w.ui.click(hex);
  EXPECT_EQ(w.text("ADCntMaxEF"), "300");
  w.ui.click(hex);
  EXPECT_EQ(w.text("ADCntMinEF"), "FF");
  EXPECT_EQ(w.text("ADCntMaxEF"), "12C");
  // An inspection with the box checked shows hexadecimal too.
  ExampleConverter(w);
  Type(w, "HiSideREF", "10k", 1);
  Click(w, KeyPosition(0, 1));  // pull-down 10000: [126, 131]
  EXPECT_EQ(w.text("ADCntMinEF"), "7E");
  EXPECT_EQ(w.text("ADCntMaxEF"), "83");
}

}  // namespace
}  // namespace tavlin
