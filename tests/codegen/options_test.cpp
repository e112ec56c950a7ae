// Tests of the code-style options window and of the generated lines that the styles change.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "codegen_helpers.h"
#include "design/codegeneratorwi.h"
#include "design/kbdcalcwi.h"

namespace tavlin {
namespace {

using codegen_test::CaseName;
using codegen_test::Lines;
using codegen_test::PartsOf;
using codegen_test::WorkedExample;

// A user action in the options window: a radio button turned on, or a combo box text.
struct Step {
  // The name is looked up with ui.at, as the controls are named in the window.
  const char* control;
  const char* text = nullptr;  // nullptr: turn the radio button on
};

// Steps run in order, and each setValue or setText runs that control's handler, which writes the
// design's style properties at once. Order matters: a later button in the same group replaces an
// earlier choice, as in Uint8ThenDefine.
void Apply(CodeGeneratorWI& options, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    // Control is taken by reference, so the change lands on the window's own control.
    Control& c = options.ui.at(step.control);
    if (step.text == nullptr) {
      options.ui.setValue(c, true);
    } else {
      options.ui.setText(c, step.text);
    }
  }
}

// The generator appends this capacitor note verbatim to the threshold constant, on the same line.
const std::string kThresholdComment =
    "    /* if a large capacitor is used on the A/D input pin, this number may have to be "
    "increased since the rise rate of the voltage may be so slow we could recognize it as the "
    "wrong key */";
// Tail of the LastKeyCode line after "static " and the return type; 127 is the KeyNONE value in
// every case.
const std::string kLastKeyCodeTail =
    " LastKeyCode = 127;  /* If you do not use startup code with a copy down initialization "
    "routine, you will have to make LastKeyCode a global and initialize after reset */";
// StableKeyCount stays char whatever return type is chosen, as the Uint24ReturnType case checks.
const std::string kStableKeyCountLine =
    "   static char StableKeyCount = 0;  /* If you do not use startup code with a copy down "
    "initialization routine, you will have to make StableKeyCount a global and initialize after "
    "reset */";

// Lines of the worked example that the code style changes, by their offset from a part.
struct StyleCase {
  const char* name;
  // Steps applied to a fresh window on the worked example; an empty list keeps the defaults.
  std::vector<Step> steps;
  std::string loLimit0;    // F: first limit constant
  std::string keyCode0;    // F + 2: first key code constant
  std::string threshold;   // G, without the capacitor comment
  std::string keyNone;     // G + 1
  std::string head;        // E + 5
  std::string returnType;  // type of LastKeyCode and KeyCode
};

class OptionsStyle : public ::testing::TestWithParam<StyleCase> {};

// Opens the window on the worked example, applies the steps, then regenerates the C code and
// compares the lines the style reaches. The handlers have already written into w, so GenCCode sees
// the choices without any apply step.
TEST_P(OptionsStyle, GeneratedLines) {
  KbdCalcWI w;
  WorkedExample(w);
  CodeGeneratorWI options(w);
  Apply(options, GetParam().steps);
  const auto lines = Lines(*w.GenCCode());
  // The offsets p.f, p.g and p.e are read relative to what PartsOf(2, 0) returns, as the StyleCase
  // field notes give them.
  const auto p = PartsOf(2, 0);
  const StyleCase& c = GetParam();
  EXPECT_EQ(lines[p.f], c.loLimit0);
  EXPECT_EQ(lines[p.f + 2], c.keyCode0);
  // Line G carries the threshold constant and the capacitor note together.
  EXPECT_EQ(lines[p.g], c.threshold + kThresholdComment);
  EXPECT_EQ(lines[p.g + 1], c.keyNone);
  EXPECT_EQ(lines[p.e + 5], c.head);
  // LastKeyCode and KeyCode take the return type, while the StableKeyCount line between them does
  // not.
  EXPECT_EQ(lines[p.g + 2], "static " + c.returnType + kLastKeyCodeTail);
  EXPECT_EQ(lines[p.g + 3], kStableKeyCountLine);
  EXPECT_EQ(lines[p.g + 4], c.returnType + " KeyCode;");
}

// In #define lines there is no "=", and KeyThreshold and KeyNONE are padded with three spaces.
// Constant lines read "name  = 0;" or "name  =  5;". The limit group governs LoLimit and
// KeyThreshold, and the key code group governs KeyCode and KeyNONE. Only the case that changes
// both combo boxes alters the DecodeKeys head.
INSTANTIATE_TEST_SUITE_P(
    Styles, OptionsStyle,
    ::testing::Values(
        StyleCase{"Untouched",
                  {},
                  "    #define  KeyPad_0_LoLimit  0",
                  "    #define  KeyPad_0_KeyCode  0",
                  "    #define  KeyThreshold   5",
                  "    #define  KeyNONE   127",
                  "char DecodeKeys( int ADValue)",
                  "char"},
        StyleCase{"Uint8ThenStaticConstChar",
                  {{"ConstantUint8RB"}, {"ConstantInt1"}},
                  "    static const uint8  KeyPad_0_LoLimit  = 0;",
                  "    static const char  KeyPad_0_KeyCode  = 0;",
                  "    static const uint8  KeyThreshold  =  5;",
                  "    static const char  KeyNONE  =  127;",
                  "char DecodeKeys( int ADValue)",
                  "char"},
        // Each group keeps the operator of its own style, whichever was chosen last.
        StyleCase{"Uint8ThenDefine",
                  {{"ConstantUint8RB"}, {"ConstantInt1"}, {"DefineRB1"}},
                  "    static const uint8  KeyPad_0_LoLimit  = 0;",
                  "    #define  KeyPad_0_KeyCode  0",
                  "    static const uint8  KeyThreshold  =  5;",
                  "    #define  KeyNONE   127",
                  "char DecodeKeys( int ADValue)",
                  "char"},
        // The other order: "#define" key codes stay without "=".
        StyleCase{"DefineKeyCodesThenUint8",
                  {{"ConstantUint8RB"}},
                  "    static const uint8  KeyPad_0_LoLimit  = 0;",
                  "    #define  KeyPad_0_KeyCode  0",
                  "    static const uint8  KeyThreshold  =  5;",
                  "    #define  KeyNONE   127",
                  "char DecodeKeys( int ADValue)",
                  "char"},
        StyleCase{"DefineThenStaticConstChar",
                  {{"ConstantInt1"}},
                  "    #define  KeyPad_0_LoLimit  0",
                  "    static const char  KeyPad_0_KeyCode  = 0;",
                  "    #define  KeyThreshold   5",
                  "    static const char  KeyNONE  =  127;",
                  "char DecodeKeys( int ADValue)",
                  "char"},
        StyleCase{"StaticConstCharThenDefineLimits",
                  {{"ConstantInt1"}, {"ConstantInt"}, {"DefineRB"}},
                  "    #define  KeyPad_0_LoLimit  0",
                  "    static const char  KeyPad_0_KeyCode  = 0;",
                  "    #define  KeyThreshold   5",
                  "    static const char  KeyNONE  =  127;",
                  "char DecodeKeys( int ADValue)",
                  "char"},
        // The button named ...Uint8RB2 chooses uint16.
        StyleCase{"Uint8RB2IsUint16",
                  {{"ConstantUint8RB2"}, {"ConstantUint8RB1"}},
                  "    static const uint16  KeyPad_0_LoLimit  = 0;",
                  "    static const uint8  KeyPad_0_KeyCode  = 0;",
                  "    static const uint16  KeyThreshold  =  5;",
                  "    static const uint8  KeyNONE  =  127;",
                  "char DecodeKeys( int ADValue)",
                  "char"},
        StyleCase{"ConstUnsignedIntThenDefine",
                  {{"ConstantInt"}, {"ConstantInt1"}, {"DefineRB1"}},
                  "    const unsigned int  KeyPad_0_LoLimit  = 0;",
                  "    #define  KeyPad_0_KeyCode  0",
                  "    const unsigned int  KeyThreshold  =  5;",
                  "    #define  KeyNONE   127",
                  "char DecodeKeys( int ADValue)",
                  "char"},
        // A 24-bit return type changes LastKeyCode and KeyCode; StableKeyCount stays char.
        StyleCase{"Uint24ReturnType",
                  {{"KeyCodeReturnTypeCB", "uint24"}, {"ADTypeCB", "unsigned int"}},
                  "    #define  KeyPad_0_LoLimit  0",
                  "    #define  KeyPad_0_KeyCode  0",
                  "    #define  KeyThreshold   5",
                  "    #define  KeyNONE   127",
                  "uint24 DecodeKeys( unsigned int ADValue)",
                  "uint24"}),
    CaseName());

// Properties set before the window opens decide what it shows. The uint8 keyword turns on
// ConstantUint8RB. The untouched key code group shows DefineRB1. The uint16 A/D type selects row 5
// of ADTypeCB. The default return type char is row 0.
TEST(CodeGeneratorWI, OpensShowingTheStyleInEffectAndAppliesNothing) {
  KbdCalcWI w;
  w.DataTypeFromAD = "uint16";
  w.ConstantKeyword = "  static const uint8";
  w.ConstantAssignmentOperator = " = ";
  CodeGeneratorWI options(w);
  EXPECT_TRUE(options.ui.at("ConstantUint8RB").value);
  EXPECT_FALSE(options.ui.at("DefineRB").value);
  EXPECT_TRUE(options.ui.at("DefineRB1").value);
  EXPECT_EQ(options.ui.at("ADTypeCB").text, "uint16");
  EXPECT_EQ(options.ui.at("ADTypeCB").row, 5);
  EXPECT_EQ(options.ui.at("KeyCodeReturnTypeCB").text, "char");
  EXPECT_EQ(options.ui.at("KeyCodeReturnTypeCB").row, 0);
  // Opening ran no handler: every property, the operator included, is as set.
  EXPECT_EQ(w.DataTypeFromAD, "uint16");
  EXPECT_EQ(w.ConstantKeyword, "  static const uint8");
  EXPECT_EQ(w.ConstantAssignmentOperator, " = ");
}

TEST(CodeGeneratorWI, OpensShowingTheTypeTheGeneratorWrites) {
  // At program start the generator declares the A/D value int; the window says so too, and
  // opening it changes no generated line.
  KbdCalcWI w;
  // The code generated before the window opens is the reference for the last check.
  WorkedExample(w);
  const std::optional<std::string> before = w.GenCCode();
  CodeGeneratorWI options(w);
  // int is row 2 of ADTypeCB.
  EXPECT_EQ(options.ui.at("ADTypeCB").text, "int");
  EXPECT_EQ(options.ui.at("ADTypeCB").row, 2);
  EXPECT_TRUE(options.ui.at("DefineRB").value);
  EXPECT_TRUE(options.ui.at("DefineRB1").value);
  // Showing both #define buttons and int matches what the generator already writes, so the output
  // is identical.
  EXPECT_EQ(w.GenCCode(), before);
}

// Choices made in one window stay in w after it is destroyed, and a second window reads them back
// from w.
TEST(CodeGeneratorWI, ReopenedWindowShowsTheChoicesInEffect) {
  KbdCalcWI w;
  {
    // The first window lives only in this block.
    CodeGeneratorWI options(w);
    Apply(options, {{"ConstantUint8RB2"},
                    {"ConstantInt1"},
                    {"ADTypeCB", "uint16"},
                    {"KeyCodeReturnTypeCB", "my_key_t"}});
  }
  CodeGeneratorWI reopened(w);
  // ConstantUint8RB2 made the limits uint16 and ConstantInt1 made the key codes static const char,
  // so neither #define button is on.
  EXPECT_FALSE(reopened.ui.at("DefineRB").value);
  EXPECT_TRUE(reopened.ui.at("ConstantUint8RB2").value);
  EXPECT_FALSE(reopened.ui.at("DefineRB1").value);
  EXPECT_TRUE(reopened.ui.at("ConstantInt1").value);
  EXPECT_EQ(reopened.ui.at("ADTypeCB").text, "uint16");
  // uint16 is row 5 of ADTypeCB.
  EXPECT_EQ(reopened.ui.at("ADTypeCB").row, 5);
  // A type of the user's own selects no row.
  EXPECT_EQ(reopened.ui.at("KeyCodeReturnTypeCB").text, "my_key_t");
  EXPECT_EQ(reopened.ui.at("KeyCodeReturnTypeCB").row, -1);
  EXPECT_EQ(w.ConstantKeyword, "  static const uint16");
  EXPECT_EQ(w.ConstantKeycodeKeyword, "  static const char");
  EXPECT_EQ(w.DataTypeFromAD, "uint16");
  // Choosing what it shows changes nothing, picking another style does.
  reopened.ui.setValue(reopened.ui.at("ConstantUint8RB2"), true);
  // Turning on the button that is already on leaves the keyword as it was.
  EXPECT_EQ(w.ConstantKeyword, "  static const uint16");
  reopened.ui.setValue(reopened.ui.at("DefineRB"), true);
  // DefineRB is a real change and rewrites the limit keyword.
  EXPECT_EQ(w.ConstantKeyword, "  #define");
}

// Properties written behind the window's back are shown after ShowDesignStyle re-reads them.
TEST(CodeGeneratorWI, ShowsAReplacedStyleWithoutApplyingIt) {
  KbdCalcWI w;
  CodeGeneratorWI options(w);
  // The design's style replaced as a design file opening does: properties written directly.
  w.ConstantKeyword = "  const unsigned int";
  w.ConstantKeycodeKeyword = "  static const uint8";
  w.ConstantAssignmentOperator = " ";
  w.DataTypeFromAD = "unsigned char";
  options.ShowDesignStyle();
  // "const unsigned int" maps to ConstantInt, and "static const uint8" in the key code group maps
  // to ConstantUint8RB1.
  EXPECT_TRUE(options.ui.at("ConstantInt").value);
  EXPECT_TRUE(options.ui.at("ConstantUint8RB1").value);
  EXPECT_EQ(options.ui.at("ADTypeCB").text, "unsigned char");
  // ConstantInt's handler writes " = " (see the OptionsRadio table), so an operator still " "
  // means it did not run.
  EXPECT_EQ(w.ConstantAssignmentOperator, " ");  // no handler ran
}

// One radio button, with the properties it must write: its group's keyword and line delimiter, and
// the assignment operator that both groups share.
struct RadioCase {
  const char* name;    // the radio button turned on
  const char* before;  // a button of the same group turned on first, so that the tested one
                       // goes from off to on even when it starts on
  bool limits;         // the limit group, else the key code group
  const char* keyword;
  const char* delimiter;
  const char* assignment;
};

class OptionsRadio : public ::testing::TestWithParam<RadioCase> {};

TEST_P(OptionsRadio, WritesItsGroupAndTheOperator) {
  const RadioCase& c = GetParam();
  KbdCalcWI w;
  CodeGeneratorWI options(w);
  options.ui.setValue(options.ui.at(c.before), true);
  // The sentinels are written after the before button, so any property the tested button leaves
  // alone still reads "unchanged".
  w.ConstantKeyword = w.ConstantKeycodeKeyword = "unchanged";
  w.ConstantLineDelimiter = w.KeycodeConstantLineDelim = "unchanged";
  w.ConstantAssignmentOperator = "unchanged";
  // Only this off-to-on change should write properties.
  options.ui.setValue(options.ui.at(c.name), true);
  EXPECT_EQ(c.limits ? w.ConstantKeyword : w.ConstantKeycodeKeyword, c.keyword);
  EXPECT_EQ(c.limits ? w.ConstantLineDelimiter : w.KeycodeConstantLineDelim, c.delimiter);
  // The operator is one property for both groups, so the button pressed last sets it.
  EXPECT_EQ(w.ConstantAssignmentOperator, c.assignment);
  const CodeStyle style = w.ReadCodeStyle();
  // ReadCodeStyle still gives each group its own assignment, and the tested group's must equal
  // what the button wrote.
  EXPECT_EQ((c.limits ? style.limits : style.keyCodes)->assignment, c.assignment);
  // The other group's keyword and delimiter stay at the sentinel.
  EXPECT_EQ(c.limits ? w.ConstantKeycodeKeyword : w.ConstantKeyword, "unchanged");
  EXPECT_EQ(c.limits ? w.KeycodeConstantLineDelim : w.ConstantLineDelimiter, "unchanged");
}

// #define buttons write an empty delimiter and " " as the operator; each constant button writes
// ";" and " = ".
INSTANTIATE_TEST_SUITE_P(
    Buttons, OptionsRadio,
    ::testing::Values(
        RadioCase{"DefineRB", "ConstantInt", true, "  #define", "", " "},
        RadioCase{"ConstantInt", "DefineRB", true, "  const unsigned int", ";", " = "},
        RadioCase{"ConstantUint8RB", "DefineRB", true, "  static const uint8", ";", " = "},
        RadioCase{"ConstantUint8RB2", "DefineRB", true, "  static const uint16", ";", " = "},
        RadioCase{"DefineRB1", "ConstantInt1", false, "  #define", "", " "},
        RadioCase{"ConstantInt1", "DefineRB1", false, "  static const char", ";", " = "},
        RadioCase{"ConstantUint8RB1", "DefineRB1", false, "  static const uint8", ";", " = "}),
    CaseName());

// Each combo box writes its property on every text change, with no check, and picking a row writes
// that row's text.
TEST(CodeGeneratorWI, ComboBoxesFollowEveryTextChange) {
  KbdCalcWI w;
  CodeGeneratorWI options(w);
  Control& ad = options.ui.at("ADTypeCB");
  // Typing: each intermediate text is taken.
  for (const char* typed : {"s", "sh", "sho", "shor", "short"}) {
    // Each partial text is written through as typed.
    options.ui.setText(ad, typed);
    EXPECT_EQ(w.DataTypeFromAD, typed);
  }
  // Picking a row.
  options.ui.setRow(ad, 3);
  // Row 3 of ADTypeCB is unsigned int.
  EXPECT_EQ(w.DataTypeFromAD, "unsigned int");
  options.ui.setRow(options.ui.at("KeyCodeReturnTypeCB"), 6);
  // Row 6 of KeyCodeReturnTypeCB is uint24.
  EXPECT_EQ(w.KeyCodeReturnType, "uint24");
  // An empty text goes through unchecked.
  options.ui.setText(ad, "");
  EXPECT_EQ(w.DataTypeFromAD, "");
}

// The OK button is PushButton1. Pressing it sets closeRequested and calls onClose exactly once.
TEST(CodeGeneratorWI, OkRequestsClose) {
  KbdCalcWI w;
  CodeGeneratorWI options(w);
  int closes = 0;
  options.onClose = [&closes] { ++closes; };
  EXPECT_FALSE(options.closeRequested);
  // press returns true here, and the close request is raised during that call.
  EXPECT_TRUE(options.ui.press(options.ui.at("PushButton1")));
  EXPECT_TRUE(options.closeRequested);
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace tavlin
