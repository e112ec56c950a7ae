/*
 * Checks the layouts of the Design, Options and About windows as data: each layout function
 * returns a WindowLayout, and Built turns it into a ControlModel so controls can be found by name
 * and index. The parameterised WindowTest applies the same rules to all three windows: title bar,
 * unique ids, parent order, bounds and tab order. The DesignLayoutTest fixture and the parameter
 * tables pin the Design window's texts, grid geometry, ladder lines and start state. Smaller plain
 * tests do the same for the Options and About windows.
 */
#include "design/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "model/appinfo.h"

namespace tavlin {
namespace {

// A layout together with the model built from it, so controls can be looked up by id.
struct Built {
  // Members are initialised in declaration order, so `layout` holds the moved-in value before the
  // body runs. The body must pass the member `layout`, not `l`, because `l` has already been moved
  // from.
  explicit Built(WindowLayout l) : layout(std::move(l)) { BuildControls(layout, model); }
  // Forwards to the model; the default index -1 looks up a control that is not an array element,
  // such as "CheckPB".
  const Control& at(std::string_view name, int index = -1) const { return model.at(name, index); }
  WindowLayout layout;
  ControlModel model;
};

// Builds the id form used for array elements, so Id("KeyCA", 40) gives "KeyCA(40)".
// ContainersComeBeforeTheirContents compares this with what it records from Control::id().
std::string Id(std::string_view name, int index) {
  return std::string(name) + "(" + std::to_string(index) + ")";
}

// Both edges are inclusive: a control with left 700 and width 65 in a 765-wide area ends at
// exactly 765 and still counts as inside.
bool Inside(const Control& c, int left, int top, int width, int height) {
  return c.left >= left && c.top >= top && c.left + c.width <= left + width &&
         c.top + c.height <= top + height;
}

// Only these kinds may appear in a tab order; labels, canvases, lines, group boxes and any other
// kind fall to the default and return false.
bool TakesFocus(ControlKind kind) {
  switch (kind) {
    case ControlKind::TextField:
    case ControlKind::PushButton:
    case ControlKind::PopupMenu:
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
    case ControlKind::ComboBox:
      return true;
    default:
      return false;
  }
}

// ---- Properties shared by all three windows ----

struct WindowCase {
  const char* name;
  // Builds a fresh layout on each call, so every test gets its own copy.
  WindowLayout (*make)();
  const char* className;
  const char* title;
  int width, height;
  bool resizable;
  // Expected total of entries in the layout's controls list, array elements and lines included.
  std::size_t controlCount;
  // Controls that stick out of the container they belong to, as laid out.
  std::set<std::string> outsideParent;
};

// Each test below runs once per WindowCase row listed in INSTANTIATE_TEST_SUITE_P.
class WindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowTest, HasItsTitleSizeAndTitleBarButtons) {
  const WindowCase& p = GetParam();
  const WindowLayout w = p.make();
  EXPECT_EQ(w.className, p.className);
  EXPECT_EQ(w.title, p.title);
  EXPECT_EQ(w.width, p.width);
  EXPECT_EQ(w.height, p.height);
  EXPECT_EQ(w.resizable, p.resizable);
  // Every window keeps close and minimise but offers neither maximise nor full screen, whatever
  // its `resizable` flag.
  EXPECT_TRUE(w.closeBox);
  EXPECT_TRUE(w.minimiseBox);
  EXPECT_FALSE(w.maximiseBox);
  EXPECT_FALSE(w.fullScreenBox);
}

TEST_P(WindowTest, EveryControlHasAUniqueId) {
  const WindowCase& p = GetParam();
  const WindowLayout w = p.make();
  ControlModel m;
  ASSERT_NO_THROW(BuildControls(w, m));  // the model refuses a name and index twice
  EXPECT_EQ(w.controls.size(), p.controlCount);
  std::set<std::string> ids;
  // insert() returns false in .second for an id already present, so each repeated id fails
  // separately and is printed.
  for (const Control& c : w.controls) EXPECT_TRUE(ids.insert(c.id()).second) << c.id();
}

TEST_P(WindowTest, ContainersComeBeforeTheirContents) {
  const WindowLayout w = GetParam().make();
  std::set<std::string> seen;
  for (const Control& c : w.controls) {
    if (!c.parent.empty()) {
      // A negative parentIndex means the container is a single control whose id is its bare name.
      // Otherwise the parent is an array element: KeyNameEF(40) has parent "KeyCA" with index 40,
      // so it looks for "KeyCA(40)".
      const std::string parentId = c.parentIndex < 0 ? c.parent : Id(c.parent, c.parentIndex);
      EXPECT_TRUE(seen.contains(parentId)) << c.id() << " before " << parentId;
    }
    // A control is recorded only after its own check, so a control naming itself as parent fails.
    seen.insert(c.id());
  }
}

TEST_P(WindowTest, EveryControlLiesInsideTheContentArea) {
  const WindowLayout w = GetParam().make();
  for (const Control& c : w.controls) {
    EXPECT_TRUE(Inside(c, 0, 0, w.width, w.height))
        << c.id() << " at " << c.left << "," << c.top << " " << c.width << "x" << c.height;
  }
}

// The overhangs are compared as a whole set, so a new control sticking out fails, and so does a
// listed one that now fits.
TEST_P(WindowTest, ContentsLieInsideTheirContainerExceptKnownOverhangs) {
  const WindowCase& p = GetParam();
  const Built b(p.make());
  std::set<std::string> outside;
  for (const Control& c : b.layout.controls) {
    if (c.parent.empty()) continue;
    // at() with the parent's index resolves array containers such as KeyCA(k) as well as plain
    // ones.
    const Control& parent = b.at(c.parent, c.parentIndex);
    if (!Inside(c, parent.left, parent.top, parent.width, parent.height)) outside.insert(c.id());
  }
  EXPECT_EQ(outside, p.outsideParent);
}

// Checks both directions: every tab-order entry resolves to a focusable tab stop and appears once,
// and every focusable tab stop appears in the order.
TEST_P(WindowTest, TabOrderHoldsEveryFocusableControlOnce) {
  Built b(GetParam().make());
  std::set<std::string> inOrder;
  for (const std::string& id : b.layout.tabOrder) {
    const Control* c = b.model.findById(id);
    // findById returns null for an unknown id; ASSERT ends the test before the dereference below.
    ASSERT_NE(c, nullptr) << id;
    EXPECT_TRUE(c->tabStop) << id;
    EXPECT_TRUE(TakesFocus(c->kind)) << id;
    EXPECT_TRUE(inOrder.insert(id).second) << id << " twice";
  }
  for (const Control& c : b.layout.controls) {
    if (TakesFocus(c.kind) && c.tabStop) {
      EXPECT_TRUE(inOrder.contains(c.id())) << c.id();
    }
  }
}

// Design is the only window whose list has an expected overhang (MaxDistRB) and the only resizable
// one is Options. The lambda names each instance after the row, e.g. ".../Design".
INSTANTIATE_TEST_SUITE_P(Layouts, WindowTest,
                         ::testing::Values(WindowCase{"Design",
                                                      KbdCalcWILayout,
                                                      "KbdCalcWI",
                                                      "Tavlin Keyboard Calculator",
                                                      765,
                                                      569,
                                                      false,
                                                      228,
                                                      {"MaxDistRB"}},
                                           WindowCase{"Options",
                                                      CodeGeneratorWILayout,
                                                      "CodeGeneratorWI",
                                                      "Code Generator Options",
                                                      600,
                                                      400,
                                                      true,
                                                      14,
                                                      {}},
                                           WindowCase{"About",
                                                      AboutTavlinLayout,
                                                      "AboutTavlin",
                                                      "About Tavlin Keyboard",
                                                      381,
                                                      234,
                                                      false,
                                                      5,
                                                      {}}),
                         [](const ::testing::TestParamInfo<WindowCase>& row) {
                           return std::string(row.param.name);
                         });

// ---- Design window ----

class DesignLayoutTest : public ::testing::Test {
 protected:
  // Built per test, so a test that changes the model with setValue leaves the other tests
  // unaffected.
  Built b{KbdCalcWILayout()};
};

struct TextCase {
  const char* id;
  ControlKind kind;
  const char* text;
  Align align;
};

// Initial texts are byte-exact (UTF-8 for the omega, plus-minus and degree signs).
class DesignTextTest : public ::testing::TestWithParam<TextCase> {};

// Parameterised tests cannot share the DesignLayoutTest fixture, so each builds its own Design
// layout.
TEST_P(DesignTextTest, HasItsInitialTextKindAndAlignment) {
  const TextCase& p = GetParam();
  Built b(KbdCalcWILayout());
  // Ids with an index, such as "LoSideREF(6)", find a single array element.
  const Control* c = b.model.findById(p.id);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->kind, p.kind);
  EXPECT_EQ(c->text, p.text);
  EXPECT_EQ(c->alignment, p.align);
}

INSTANTIATE_TEST_SUITE_P(
    Design, DesignTextTest,
    ::testing::Values(
        TextCase{"ContactResistance", ControlKind::Label, "Contact resistance", Align::Right},
        TextCase{"ContactREF", ControlKind::TextField, "5", Align::Left},
        TextCase{"Ohm1", ControlKind::Label, "\xCE\xA9", Align::Left},
        TextCase{"NumColEF", ControlKind::TextField, "2", Align::Left},
        TextCase{"NumRowEF", ControlKind::TextField, "3", Align::Left},
        TextCase{"ADResEF", ControlKind::TextField, "", Align::Left},
        TextCase{"StaticText2", ControlKind::Label, "A/D accuracy  \xC2\xB1:", Align::Right},
        TextCase{"RPercent", ControlKind::TextField, "1", Align::Left},
        TextCase{"TempMaxEF", ControlKind::TextField, "40", Align::Left},
        TextCase{"StaticText20", ControlKind::Label, "to", Align::Center},
        TextCase{"TempMinEF", ControlKind::TextField, "10", Align::Left},
        TextCase{"StaticText21", ControlKind::Label,
                 "\xC2\xB0"
                 "C",
                 Align::Left},
        TextCase{"RTempCoEF", ControlKind::TextField, "100", Align::Left},
        TextCase{"StaticText17", ControlKind::Label,
                 "ppm/\xC2\xB0"
                 "C",
                 Align::Left},
        TextCase{"StaticText22", ControlKind::Label, "to", Align::Center},
        TextCase{"ADHexCB", ControlKind::CheckBox, "Hex", Align::Left},
        TextCase{"EVoltageEF", ControlKind::TextField, "3.3", Align::Left},
        TextCase{"StaticText13", ControlKind::Label, "Vref", Align::Right},
        TextCase{"OptimizeGB", ControlKind::GroupBox, "Optimize for:", Align::Left},
        TextCase{"WarningsST", ControlKind::Label, "", Align::Left},
        TextCase{"HiSideREF(0)", ControlKind::TextField, "", Align::Left},
        TextCase{"LoSideREF(6)", ControlKind::TextField, "", Align::Left},
        TextCase{"KeyNameEF(40)", ControlKind::TextField, "", Align::Right}),
    [](const ::testing::TestParamInfo<TextCase>& row) {
      // Test names may hold only letters, digits and underscores, so everything else is dropped:
      // "HiSideREF(0)" becomes "HiSideREF0". The cast keeps isalnum defined for bytes above 127.
      std::string name;
      for (const char* s = row.param.id; *s != '\0'; ++s) {
        if (std::isalnum(static_cast<unsigned char>(*s))) name += *s;
      }
      return name;
    });

TEST_F(DesignLayoutTest, TabOrderStartsWithTheInputs) {
  const std::vector<std::string> inputs = {
      "ContactREF", "NumColEF", "NumRowEF",  "EVoltageEF", "ADResEF",   "ADAccEF",    "ADMaxImpEF",
      "SeriesPU",   "RPercent", "TempMaxEF", "TempMinEF",  "RTempCoEF", "PushButton1"};
  // Guards the iterator arithmetic below, which would run past the end of a shorter tab order.
  ASSERT_GE(b.layout.tabOrder.size(), inputs.size());
  // Only the first 13 entries are pinned, in this exact order; what follows them is left to the
  // window-wide tab-order test.
  EXPECT_EQ(std::vector<std::string>(
                b.layout.tabOrder.begin(),
                b.layout.tabOrder.begin() + static_cast<std::ptrdiff_t>(inputs.size())),
            inputs);
}

TEST_F(DesignLayoutTest, ArraysHaveTheirSizesAndNoLowSideField7) {
  // 64 canvases and name fields form an 8 by 8 grid; the low side has one field fewer than the
  // high side.
  EXPECT_EQ(b.model.arraySize("KeyCA"), 64);
  EXPECT_EQ(b.model.arraySize("KeyNameEF"), 64);
  EXPECT_EQ(b.model.arraySize("HiSideREF"), 8);
  EXPECT_EQ(b.model.arraySize("LoSideREF"), 7);
  // Indices run 0 to 6, so index 7 is absent and find returns null.
  EXPECT_EQ(b.model.find("LoSideREF", 7), nullptr);
}

// With field 7 at 607, field 0 sits at 607 - 6*68 - 88 = 111, the x2 that Line41 must reach.
TEST_F(DesignLayoutTest, HighSideFieldsAreSpaced88ThenBy68) {
  EXPECT_EQ(b.at("HiSideREF", 1).left - b.at("HiSideREF", 0).left, 88);
  for (int c = 1; c < 7; ++c) {
    EXPECT_EQ(b.at("HiSideREF", c + 1).left - b.at("HiSideREF", c).left, 68) << c;
  }
  for (int c = 0; c < 8; ++c) {
    const Control& f = b.at("HiSideREF", c);
    EXPECT_EQ(f.top, 162);
    EXPECT_EQ(f.width, 56);
    EXPECT_EQ(f.height, 22);
  }
  EXPECT_EQ(b.at("HiSideREF", 7).left, 607);
}

TEST_F(DesignLayoutTest, LowSideFieldsRunUpwardsFromField0) {
  struct Row {
    int j, top;
  };
  // The top drops by 40 per index from 470: field 3 is at 470 - 120 = 350 and field 6 at 470 - 240
  // = 230.
  for (const Row& r : {Row{0, 470}, Row{3, 350}, Row{6, 230}}) {
    const Control& f = b.at("LoSideREF", r.j);
    EXPECT_EQ(f.top, r.top) << r.j;
    EXPECT_EQ(f.left, 78) << r.j;
    EXPECT_EQ(f.width, 56) << r.j;
    EXPECT_EQ(f.height, 22) << r.j;
  }
}

TEST_F(DesignLayoutTest, ResistorFieldsAreBorderedBlackOnWhite) {
  for (const char* name : {"HiSideREF", "LoSideREF"}) {
    for (int i = 0; i < b.model.arraySize(name); ++i) {
      const Control& f = b.at(name, i);
      EXPECT_TRUE(f.border) << f.id();
      EXPECT_FALSE(f.readOnly) << f.id();
      EXPECT_EQ(f.textColor, kBlack) << f.id();
      EXPECT_FALSE(f.hasBackColor) << f.id();
    }
  }
}

TEST_F(DesignLayoutTest, KeyCanvasesFollowTheGridRule) {
  struct Row {
    const char* name;
    int k, left, top;
  };
  // The grid rule is left = 137 + 68*(k % 8) and top = 190 + 40*(k / 8). Row numbers count from
  // the bottom, so k = (7 - row)*8 + column: row 2, column 0 is 40, and row 0, column 1 is 57 at
  // 205, 470.
  const Row rows[] = {{"TopLeft", 0, 137, 190},      {"TopRight", 7, 613, 190},
                      {"SecondLine", 8, 137, 230},   {"Row2Column0", 40, 137, 390},
                      {"Row0Column1", 57, 205, 470}, {"BottomRight", 63, 613, 470}};
  for (const Row& r : rows) {
    const Control& key = b.at("KeyCA", r.k);
    EXPECT_EQ(key.left, r.left) << r.name;
    EXPECT_EQ(key.top, r.top) << r.name;
  }
  for (int k = 0; k < 64; ++k) {
    const Control& key = b.at("KeyCA", k);
    EXPECT_EQ(key.kind, ControlKind::Canvas);
    EXPECT_EQ(key.width, 70);
    EXPECT_EQ(key.height, 40);
    // Canvases are never tab stops, so the tab-order test skips them even if their kind were
    // focusable.
    EXPECT_FALSE(key.tabStop) << k;
  }
}

TEST_F(DesignLayoutTest, SixKeysShowAKeySwitchAtStart) {
  // Under the grid rule these are rows 0 to 2 and columns 0 and 1, matching the starting NumRowEF
  // "3" and NumColEF "2".
  const std::set<int> keys = {40, 41, 48, 49, 56, 57};
  for (int k = 0; k < 64; ++k) {
    EXPECT_EQ(b.at("KeyCA", k).picture, keys.contains(k) ? Picture::KeySwitch : Picture::qqqqq)
        << k;
  }
}

// Each name field is a child of its own canvas, one point in from the left and flush with the top;
// only 39 and 55 are 4 points wider.
TEST_F(DesignLayoutTest, NameFieldsSitInTheirCanvasAnd39And55AreWider) {
  for (int k = 0; k < 64; ++k) {
    const Control& name = b.at("KeyNameEF", k);
    const Control& key = b.at("KeyCA", k);
    EXPECT_EQ(name.width, (k == 39 || k == 55) ? 55 : 51) << k;
    EXPECT_EQ(name.height, 16) << k;
    EXPECT_EQ(name.left, key.left + 1) << k;
    EXPECT_EQ(name.top, key.top) << k;
    EXPECT_EQ(name.parent, "KeyCA") << k;
    EXPECT_EQ(name.parentIndex, k) << k;
    EXPECT_FALSE(name.border) << k;
    EXPECT_TRUE(name.hasBackColor) << k;
    EXPECT_EQ(name.backColor, (Rgb{254, 255, 248})) << k;
    EXPECT_EQ(name.fontSize, 8) << k;
    EXPECT_TRUE(name.visible) << k;
    EXPECT_FALSE(name.readOnly) << k;
  }
}

TEST_F(DesignLayoutTest, OnlyCheckIsEnabledAmongTheCommandsAtStart) {
  struct Row {
    const char* name;
    bool enabled, isDefault;
  };
  // Only CheckPB starts enabled and as the default button; PushButton1 and GenCodePB start
  // disabled.
  for (const Row& r : {Row{"CheckPB", true, true}, Row{"PushButton1", false, false},
                       Row{"GenCodePB", false, false}}) {
    const Control& button = b.at(r.name);
    EXPECT_EQ(button.kind, ControlKind::PushButton) << r.name;
    EXPECT_EQ(button.enabled, r.enabled) << r.name;
    EXPECT_EQ(button.isDefault, r.isDefault) << r.name;
  }
  EXPECT_EQ(b.at("PushButton1").tooltip,
            "You must fill in Rows, Columns, and A/D specifications to find resistor values");
}

TEST_F(DesignLayoutTest, SeriesPopupSelectsE96) {
  const Control& series = b.at("SeriesPU");
  EXPECT_EQ(series.kind, ControlKind::PopupMenu);
  EXPECT_EQ(series.rows, (std::vector<std::string>{"E6", "E12", "E24", "E48", "E96", "E192"}));
  // The row is a zero-based index into rows, so 4 selects "E96".
  EXPECT_EQ(series.row, 4);
}

TEST_F(DesignLayoutTest, MinimumNumberOfValuesIsOnAndTheTwoOptionsExcludeEachOther) {
  // Non-const access through the model, since this test changes a value.
  Control& minimum = b.model.at("MinNumValRB");
  Control& distinct = b.model.at("MaxDistRB");
  EXPECT_TRUE(minimum.value);
  EXPECT_FALSE(distinct.value);
  EXPECT_EQ(minimum.parent, "OptimizeGB");
  EXPECT_EQ(distinct.parent, "OptimizeGB");
  // Both buttons share the OptimizeGB parent, so turning one on through the model turns the other
  // off.
  b.model.setValue(distinct, true);
  EXPECT_FALSE(minimum.value);
}

TEST_F(DesignLayoutTest, OutputFieldsAreReadOnlyWithoutBorder) {
  for (const char* name : {"ADOutputVoltageEF", "ADCntMinEF", "ADCntMaxEF"}) {
    EXPECT_TRUE(b.at(name).readOnly) << name;
    EXPECT_FALSE(b.at(name).border) << name;
  }
  const Control& delta = b.at("DeltaEF");
  // Unlike the three result fields, DeltaEF stays editable, though it too has no border.
  EXPECT_FALSE(delta.readOnly);
  EXPECT_FALSE(delta.border);
  EXPECT_EQ(delta.tooltip,
            "This shows the worst case difference between the last two key presses.");
  EXPECT_FALSE(b.at("ADHexCB").value);
  EXPECT_EQ(b.at("ContactREF").placeholder, "Maximum resistance of the key switch.");
}

TEST_F(DesignLayoutTest, MessageLineIsRedAndWorstStaysHidden) {
  const Control& warnings = b.at("WarningsST");
  EXPECT_TRUE(warnings.multiline);
  EXPECT_EQ(warnings.fontSize, 11);
  EXPECT_EQ(warnings.textColor, kRed);
  const Control& worst = b.at("WorstST");
  EXPECT_FALSE(worst.visible);
  // The hidden label still carries a placeholder text.
  EXPECT_EQ(worst.text, "Untitled");
}

TEST_F(DesignLayoutTest, LadderHas38DarkRedLinesWithTheirBoxes) {
  int lines = 0;
  for (const Control& c : b.layout.controls) {
    if (c.kind != ControlKind::Line) continue;
    ++lines;
    EXPECT_EQ(c.textColor, kLadderRed) << c.id();
    EXPECT_EQ(c.lineWidth, 1) << c.id();
    EXPECT_EQ(c.index, -1) << c.id();
    // Each line's box starts at its smaller endpoint and must reach its larger one. Line21 from
    // (97,515) to (104,524) needs left 97 and top 515, with right and bottom at least 104 and 524.
    EXPECT_EQ(c.left, std::min(c.x1, c.x2)) << c.id();
    EXPECT_EQ(c.top, std::min(c.y1, c.y2)) << c.id();
    EXPECT_GE(c.left + c.width, std::max(c.x1, c.x2)) << c.id();
    EXPECT_GE(c.top + c.height, std::max(c.y1, c.y2)) << c.id();
  }
  // The count covers every Line control in the layout, including those not named in the tables
  // below.
  EXPECT_EQ(lines, 38);
}

struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
};

class LadderLineTest : public ::testing::TestWithParam<LineCase> {};

// Endpoint order is checked exactly, so a line whose endpoints are swapped fails even if it draws
// the same segment.
TEST_P(LadderLineTest, RunsBetweenItsPoints) {
  const LineCase& p = GetParam();
  const Built b(KbdCalcWILayout());
  const Control& line = b.at(p.name);
  EXPECT_EQ(line.kind, ControlKind::Line);
  EXPECT_EQ(line.x1, p.x1);
  EXPECT_EQ(line.y1, p.y1);
  EXPECT_EQ(line.x2, p.x2);
  EXPECT_EQ(line.y2, p.y2);
}

// Named after the line, e.g. ".../Line41", because each name is unique in the layout.
INSTANTIATE_TEST_SUITE_P(
    Design, LadderLineTest,
    ::testing::Values(LineCase{"Line41", 87, 175, 111, 175}, LineCase{"Line1", 663, 175, 669, 175},
                      LineCase{"Line19", 193, 175, 193, 189},
                      LineCase{"Line12", 669, 175, 669, 189},
                      LineCase{"Line40", 173, 152, 173, 175}, LineCase{"Line2", 104, 220, 104, 230},
                      LineCase{"Line396", 104, 492, 104, 515},
                      LineCase{"Line4", 104, 220, 136, 220}, LineCase{"Line11", 104, 500, 136, 500},
                      LineCase{"Line20", 97, 515, 111, 515}, LineCase{"Line21", 97, 515, 104, 524},
                      LineCase{"Line22", 104, 524, 111, 515},
                      LineCase{"Line23", 104, 524, 111, 515}),
    [](const ::testing::TestParamInfo<LineCase>& row) { return std::string(row.param.name); });

// The wire pieces join the resistor fields end to end: each top piece runs from the right edge
// of one field to the left edge of the next, each left piece from the foot of one low-side field
// to the head of the one below.
TEST_F(DesignLayoutTest, WirePiecesMeetTheResistorFields) {
  // Piece c joins high-side field c to field c+1. Line42 runs from field 0's right edge, 111 + 56
  // = 167, to field 1's left edge, 199, all at height 175.
  const char* top[] = {"Line42", "Line39", "Line28", "Line27", "Line26", "Line24", "Line25"};
  for (int c = 0; c < 7; ++c) {
    const Control& piece = b.at(top[c]);
    const Control& before = b.at("HiSideREF", c);
    EXPECT_EQ(piece.x1, before.left + before.width) << top[c];
    EXPECT_EQ(piece.x2, b.at("HiSideREF", c + 1).left) << top[c];
    EXPECT_EQ(piece.y1, 175) << top[c];
  }
  const Control& vref = b.at("EVoltageEF");
  // Line41 runs from the Vref field's right edge (87 in the table) to field 0's left edge (111).
  EXPECT_EQ(b.at("Line41").x1, vref.left + vref.width);
  EXPECT_EQ(b.at("Line41").x2, b.at("HiSideREF", 0).left);

  // Pieces run top-down from field 6. Line388 spans from 230 + 22 = 252, the foot of field 6, to
  // 270, the head of field 5.
  const char* left[] = {"Line388", "Line311", "Line322", "Line333", "Line323", "Line395"};
  for (int i = 0; i < 6; ++i) {
    const Control& upper = b.at("LoSideREF", 6 - i);
    const Control& lower = b.at("LoSideREF", 5 - i);
    EXPECT_EQ(b.at(left[i]).y1, upper.top + upper.height) << left[i];
    EXPECT_EQ(b.at(left[i]).y2, lower.top) << left[i];
  }
  // Column drops end one point above the grid, inside the canvas column they feed.
  const char* drops[] = {"Line19", "Line18", "Line17", "Line16",
                         "Line15", "Line14", "Line13", "Line12"};
  // Drop c feeds canvas c in the top grid line, whose top is 190, so each drop ends at 189. Line19
  // at x 193 lies within KeyCA(0), from 137 to 207, and Line12 at x 669 within KeyCA(7), from 613
  // to 683.
  for (int c = 0; c < 8; ++c) {
    const Control& key = b.at("KeyCA", c);
    const Control& drop = b.at(drops[c]);
    EXPECT_GT(drop.x1, key.left) << drops[c];
    EXPECT_LT(drop.x1, key.left + key.width) << drops[c];
    EXPECT_EQ(drop.y2 + 1, key.top) << drops[c];
  }
}

// ---- Options window ----

TEST(CodeGeneratorLayout, StartsWithDefineAndCharEverywhere) {
  // The Options window has two radio groups and two type combo boxes; each group starts with its
  // define option on.
  Built b(CodeGeneratorWILayout());
  struct Row {
    const char* name;
    const char* group;
    bool on;
  };
  const Row radios[] = {{"DefineRB", "ConstantsGB", true},
                        {"ConstantInt", "ConstantsGB", false},
                        {"ConstantUint8RB", "ConstantsGB", false},
                        {"ConstantUint8RB2", "ConstantsGB", false},
                        {"DefineRB1", "ConstantsKeyCodeG1", true},
                        {"ConstantInt1", "ConstantsKeyCodeG1", false},
                        {"ConstantUint8RB1", "ConstantsKeyCodeG1", false}};
  for (const Row& r : radios) {
    const Control& radio = b.at(r.name);
    EXPECT_EQ(radio.kind, ControlKind::RadioButton) << r.name;
    EXPECT_EQ(radio.parent, r.group) << r.name;
    EXPECT_EQ(radio.value, r.on) << r.name;
  }
  EXPECT_EQ(b.at("ConstantUint8RB2").text, "Use static const uint16... for constants");
  const std::vector<std::string> types = {"char",  "unsigned char", "int",   "unsigned int",
                                          "uint8", "uint16",        "uint24"};
  for (const char* name : {"ADTypeCB", "KeyCodeReturnTypeCB"}) {
    const Control& combo = b.at(name);
    EXPECT_EQ(combo.kind, ControlKind::ComboBox) << name;
    // Both combo boxes offer the same seven type names and start on row 0, whose text "char" is
    // also shown.
    EXPECT_EQ(combo.rows, types) << name;
    EXPECT_EQ(combo.row, 0) << name;
    EXPECT_EQ(combo.text, "char") << name;
  }
  // In this window PushButton1 is an enabled OK button, a different control from the Design
  // window's PushButton1.
  const Control& ok = b.at("PushButton1");
  EXPECT_EQ(ok.text, "OK");
  EXPECT_TRUE(ok.enabled);
  EXPECT_FALSE(ok.isDefault);
}

TEST(CodeGeneratorLayout, TheTwoRadioGroupsAreIndependent) {
  Built b(CodeGeneratorWILayout());
  // ConstantInt belongs to ConstantsGB, so only that group's DefineRB is cleared; DefineRB1 in
  // ConstantsKeyCodeG1 keeps its value.
  b.model.setValue(b.model.at("ConstantInt"), true);
  EXPECT_FALSE(b.at("DefineRB").value);
  EXPECT_TRUE(b.at("DefineRB1").value);
}

// ---- About window ----

TEST(AboutLayout, ShowsItsTextsAndAPlaceholderLink) {
  const Built b(AboutTavlinLayout());
  const Control& intro = b.at("StaticText1");
  EXPECT_EQ(intro.text,
            "Tavlin Keyboard aids in the design of small keyboards connected to a single A/D "
            "channel. For more information go to:");
  EXPECT_TRUE(intro.multiline);
  const Control& link = b.at("TextField1");
  EXPECT_EQ(link.kind, ControlKind::TextField);
  EXPECT_EQ(link.text, "web link here");
  EXPECT_EQ(link.fontSize, 10);
  EXPECT_TRUE(link.border);
  EXPECT_FALSE(link.tabStop);
  const Control& terms = b.at("StaticText2");
  EXPECT_TRUE(terms.multiline);
  EXPECT_EQ(terms.fontSize, 10);
  // Only the presence of a line break is required, not the exact wording of the terms.
  EXPECT_NE(terms.text.find('\n'), std::string::npos);  // several lines
  // The version, as tavlin-kbd --version prints it, between the link and the terms.
  const Control& version = b.at("VersionST");
  EXPECT_EQ(version.kind, ControlKind::Label);
  EXPECT_EQ(version.text, "Tavlin Keyboard Calculator 1.6.1b");
  // Ties the label to the shared kVersionText constant as well as to the literal, so the two
  // cannot drift apart.
  EXPECT_EQ(version.text, kVersionText);
  // The version label must fit vertically between the bottom of the link field and the top of the
  // terms text.
  EXPECT_GE(version.top, link.top + link.height);
  EXPECT_LE(version.top + version.height, terms.top);
  // Close, inside the window: Return and Escape press it.
  const Control& close = b.at("CloseAboutPB");
  EXPECT_EQ(close.kind, ControlKind::PushButton);
  EXPECT_EQ(close.text, "Close");
  EXPECT_TRUE(close.isDefault);
  EXPECT_TRUE(close.isCancel);
  // 381 by 234 is the About window's size from its WindowCase row; the button must end within it.
  EXPECT_LE(close.left + close.width, 381);
  EXPECT_LE(close.top + close.height, 234);
}

}  // namespace
}  // namespace tavlin
