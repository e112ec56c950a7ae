/*
 * Checks the state a freshly built KbdCalcWI shows: which of its 64 key cells hold a key and the
 * names they get, the extent in MaxRow and MaxColumn, the code-style and format defaults, and what
 * the open handlers leave in the fields. The Extent tests repaint cells directly with
 * ui.setPicture, then recount or reopen to see how the extent and the names follow.
 */
#include <gtest/gtest.h>

#include "design/kbdcalcwi.h"
#include "support/design_helpers.h"

namespace tavlin {
namespace {

using testing::KeysShowing;
using testing::Type;

TEST(WindowOpen, NamesTheStartKeysColumnByColumnFromTheBottom) {
  KbdCalcWI w;
  // Key numbers count rows from the bottom: row r, column c is key (7 - r) * 8 + c, so 56, 48 and
  // 40 climb column 0 and 57 starts column 1; names count up one column at a time.
  const std::pair<int, const char*> named[] = {
      {56, "KeyPad_0"}, {48, "KeyPad_1"}, {40, "KeyPad_2"},
      {57, "KeyPad_3"}, {49, "KeyPad_4"}, {41, "KeyPad_5"},
  };
  for (const auto& [k, name] : named) {
    EXPECT_EQ(w.KeyNameEF(k).text, name) << k;
    EXPECT_TRUE(w.KeyNameEF(k).visible) << k;
  }
  int placeholders = 0;
  for (int k = 0; k < 64; ++k) {
    EXPECT_TRUE(w.KeyNameEF(k).focusRing) << k;
    if (w.KeyCA(k).picture != Picture::qqqqq) continue;
    ++placeholders;
    EXPECT_EQ(w.KeyNameEF(k).text, "KeyPad_XX") << k;
    EXPECT_FALSE(w.KeyNameEF(k).visible) << k;
  }
  // Six keys are shown, so the other 58 of the 64 cells are hidden placeholders named KeyPad_XX.
  EXPECT_EQ(placeholders, 58);
  // The extent is zero-based: rows 0 to 2 and columns 0 to 1 hold the six keys.
  EXPECT_EQ(w.MaxRow, 2);
  EXPECT_EQ(w.MaxColumn, 1);
}

TEST(WindowOpen, LeavesTheDefineCodeStyleAndTheFieldsAsLaidOut) {
  KbdCalcWI w;
  EXPECT_EQ(w.ConstantKeyword, "  #define");
  EXPECT_EQ(w.ConstantKeycodeKeyword, "  #define");
  EXPECT_EQ(w.ConstantAssignmentOperator, " ");
  EXPECT_EQ(w.ReadCodeStyle(), CodeStyle{});
  EXPECT_EQ(w.ConstantLineDelimiter, "");
  EXPECT_EQ(w.KeycodeConstantLineDelim, "");
  EXPECT_EQ(w.KeyCodeReturnType, "char");
  EXPECT_EQ(w.DataTypeFromAD, "int");
  EXPECT_TRUE(w.NoKeysPressed);
  EXPECT_EQ(w.formatTables.Zeros, "0.00000000000000000000000");
  EXPECT_EQ(w.formatTables.DecadeDelta[3], 0);  // filled by the search, not at open
  // Open handlers: a blank in every high-side field, the size and contact fields selected.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(w.HiSideREF(i).text, " ") << i;
  for (int i = 0; i < 7; ++i) EXPECT_EQ(w.LoSideREF(i).text, "") << i;
  EXPECT_EQ(w.ui.at("NumColEF").selStart, 0);
  EXPECT_EQ(w.ui.at("NumColEF").selLength, 999);
  EXPECT_EQ(w.ui.at("ContactREF").selLength, 9);
  EXPECT_EQ(w.text("RPercent"), "1");
  EXPECT_EQ(w.EseriesPercent, 1);
  // Applying the layout's texts raised no handler: the results line is still empty and the
  // search button still disabled.
  EXPECT_EQ(w.text("WarningsST"), "");
  EXPECT_FALSE(w.ui.at("PushButton1").enabled);
  EXPECT_FALSE(w.ui.at("GenCodePB").enabled);
}

TEST(Extent, OverlapMarksCountAsKeysButAreNotNamedAtOpen) {
  KbdCalcWI w;
  for (int k = 0; k < 64; ++k) w.ui.setPicture(w.KeyCA(k), Picture::qqqqq);
  w.ui.setPicture(w.KeyCA(KeyPosition(4, 6)), Picture::KeySwitchHiLite);
  // Cell (4, 6) is key 30; a highlighted cell counts toward the extent like a plain key.
  w.RecountExtent();
  EXPECT_EQ(w.MaxRow, 4);
  EXPECT_EQ(w.MaxColumn, 6);
  w.Event_Open();
  EXPECT_TRUE(w.KeyNameEF(KeyPosition(4, 6)).visible);
  EXPECT_EQ(w.KeyNameEF(KeyPosition(4, 6)).text, "KeyPad_XX");
}

TEST(Extent, AnEmptyGridHasNoExtentAndOnlyPlaceholderNames) {
  KbdCalcWI w;
  for (int k = 0; k < 64; ++k) w.ui.setPicture(w.KeyCA(k), Picture::qqqqq);
  w.Event_Open();
  // An empty grid reads the same extent, 0 and 0, as a single key at row 0, column 0.
  EXPECT_EQ(w.MaxRow, 0);
  EXPECT_EQ(w.MaxColumn, 0);
  for (int k = 0; k < 64; ++k) {
    EXPECT_FALSE(w.KeyNameEF(k).visible);
    EXPECT_EQ(w.KeyNameEF(k).text, "KeyPad_XX");
  }
}

}  // namespace
}  // namespace tavlin
