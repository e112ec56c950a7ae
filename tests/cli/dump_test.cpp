// The state dump: which controls and members it lists, colours, booleans, integers and doubles
// that read back exactly.
#include "cli/dump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "support/case_name.h"

namespace tavlin::cli {
namespace {

using tavlin::testing::CaseName;

// Parses the single line that StateDumpLine writes for the window as it is at the moment of the
// call. Tests call it again after each change to `w` rather than keeping an earlier result. Text
// that is not valid JSON makes the parse throw, which fails the test.
nlohmann::json Parsed(const KbdCalcWI& w) {
  return nlohmann::json::parse(StateDumpLine(w));
}

// Collects the member names into a sorted set, so a comparison ignores the order in which the dump
// writes them.
std::set<std::string> Members(const nlohmann::json& object) {
  std::set<std::string> names;
  for (const auto& [name, value] : object.items()) names.insert(name);
  return names;
}

// The dump must be one line with no newline inside it. At its top level it holds exactly two
// members, and any extra member fails the comparison.
TEST(StateDump, IsOneLineWithControlsAndProperties) {
  KbdCalcWI w;
  const std::string line = StateDumpLine(w);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  const nlohmann::json dump = nlohmann::json::parse(line);
  EXPECT_EQ(Members(dump), (std::set<std::string>{"controls", "properties"}));
}

TEST(StateDump, ListsEveryControlOfTheLayoutButTheLines) {
  KbdCalcWI w;
  const nlohmann::json controls = Parsed(w)["controls"];
  // The expected names are built from the layout itself, leaving out every control of kind Line. A
  // control added to the layout is therefore expected in the dump without changing this test.
  std::set<std::string> expected;
  for (const Control& c : w.layout().controls) {
    if (c.kind != ControlKind::Line) expected.insert(c.id());
  }
  EXPECT_EQ(Members(controls), expected);
  // Indexed controls appear under ids such as "KeyCA(63)", with the index in parentheses.
  EXPECT_TRUE(controls.contains("KeyCA(63)"));
  EXPECT_TRUE(controls.contains("HiSideREF(7)"));
  EXPECT_TRUE(controls.contains("LoSideREF(6)"));
  EXPECT_TRUE(controls.contains("OptimizeGB"));
  EXPECT_FALSE(controls.contains("Line41"));
  // The options window is not part of the design window's dump.
  EXPECT_FALSE(controls.contains("ADTypeCB"));
}

// One row of the table: `name` labels the case, `id` is a control of that kind in the start
// layout, and `members` is the exact member set that control must have.
struct KindMembers {
  const char* name;
  const char* id;
  std::set<std::string> members;
};

class MembersByKind : public ::testing::TestWithParam<KindMembers> {};

TEST_P(MembersByKind, AreThoseItsKindHas) {
  KbdCalcWI w;
  // The set must match exactly, so adding a member to one kind means adding it to that kind's row
  // below.
  EXPECT_EQ(Members(Parsed(w)["controls"][GetParam().id]), GetParam().members);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MembersByKind,
    ::testing::Values(KindMembers{"TextField", "NumRowEF", {"text", "color", "visible", "enabled"}},
                      KindMembers{"Label", "WarningsST", {"text", "color", "visible", "enabled"}},
                      KindMembers{"PushButton", "GenCodePB", {"text", "visible", "enabled"}},
                      KindMembers{
                          "RadioButton", "MaxDistRB", {"text", "visible", "enabled", "value"}},
                      KindMembers{"CheckBox", "ADHexCB", {"text", "visible", "enabled", "value"}},
                      KindMembers{"PopupMenu", "SeriesPU", {"visible", "enabled", "row"}},
                      KindMembers{"GroupBox", "OptimizeGB", {"text", "visible", "enabled"}},
                      KindMembers{"Canvas", "KeyCA(56)", {"visible", "enabled", "picture"}}),
    CaseName());

TEST(StateDump, StartState) {
  KbdCalcWI w;
  const nlohmann::json d = Parsed(w);
  const auto& c = d["controls"];
  // Checks values as a newly built window holds them, with no action run on it.
  EXPECT_EQ(c["KeyCA(56)"]["picture"], "KeySwitch");
  EXPECT_EQ(c["KeyCA(0)"]["picture"], "qqqqq");
  EXPECT_EQ(c["KeyNameEF(57)"]["text"], "KeyPad_3");
  EXPECT_EQ(c["KeyNameEF(0)"]["visible"], false);
  EXPECT_EQ(c["PushButton1"]["enabled"], false);
  EXPECT_EQ(c["MinNumValRB"]["value"], true);
  EXPECT_EQ(c["MaxDistRB"]["value"], false);
  EXPECT_EQ(c["SeriesPU"]["row"], 4);
  EXPECT_EQ(c["WorstST"]["visible"], false);
  // The text of HiSideREF(0) is a single space, not an empty string.
  EXPECT_EQ(c["HiSideREF(0)"]["text"], " ");
  EXPECT_EQ(c["WarningsST"]["color"], "#ff0000");

  const auto& p = d["properties"];
  const std::set<std::string> names = {"MaxRow",
                                       "MaxColumn",
                                       "PullDownSum",
                                       "LastLow",
                                       "LastHigh",
                                       "EseriesPercent",
                                       "DisableKeyRedrawRow",
                                       "DisableKeyRedrawCol",
                                       "ADCountMin",
                                       "ADCountMax",
                                       "WorstKeyIndex",
                                       "NoKeysPressed",
                                       "ConstantKeyword",
                                       "ConstantLineDelimiter",
                                       "ConstantKeycodeKeyword",
                                       "KeycodeConstantLineDelim",
                                       "KeyCodeReturnType",
                                       "DataTypeFromAD",
                                       "ConstantAssignmentOperator",
                                       "UnitsSuffix",
                                       "Zeros"};
  // The property names must match this list exactly: a property added to the dump fails the test
  // until it is named here.
  EXPECT_EQ(Members(p), names);
  // is_number_integer separates 2 from 2.0, so MaxRow must be written as an integer. PullDownSum
  // must be written as a floating number even at start.
  EXPECT_TRUE(p["MaxRow"].is_number_integer());
  EXPECT_EQ(p["MaxRow"], 2);
  EXPECT_EQ(p["MaxColumn"], 1);
  EXPECT_TRUE(p["ADCountMin"].is_number_integer());
  EXPECT_TRUE(p["WorstKeyIndex"].is_number_integer());
  EXPECT_TRUE(p["NoKeysPressed"].is_boolean());
  EXPECT_EQ(p["NoKeysPressed"], true);
  EXPECT_TRUE(p["DisableKeyRedrawRow"].is_boolean());
  EXPECT_TRUE(p["PullDownSum"].is_number_float());
  // EseriesPercent is the tolerance that goes with E96, set when the popup opens.
  EXPECT_EQ(p["EseriesPercent"], 1.0);
  EXPECT_EQ(p["ConstantKeyword"], "  #define");
  EXPECT_EQ(p["ConstantAssignmentOperator"], " ");
  EXPECT_EQ(p["Zeros"], "0.00000000000000000000000");
  EXPECT_EQ(p["UnitsSuffix"], "");
}

TEST(StateDump, ColoursOfStaleAndCheckedValues) {
  KbdCalcWI w;
  // After ClearResistors, HiSideREF(7) is grey (#999999) while HiSideREF(0) stays black. After
  // ADResEF is set to "10" and the check runs, LoSideREF(6) is black.
  w.ClearResistors();
  EXPECT_EQ(Parsed(w)["controls"]["HiSideREF(7)"]["color"], "#999999");
  EXPECT_EQ(Parsed(w)["controls"]["HiSideREF(0)"]["color"], "#000000");
  w.ui.setText(w.ui.at("ADResEF"), "10");
  w.CheckPB_Action();
  EXPECT_EQ(Parsed(w)["controls"]["LoSideREF(6)"]["color"], "#000000");
}

struct ColourCase {
  const char* name;
  Rgb colour;
  const char* text;
};

class ColourText : public ::testing::TestWithParam<ColourCase> {};

// Each channel becomes two lower-case hex digits, clamped to 0..255 first. For example, {190, 38,
// 30} gives be 26 1e, and {-5, 300, 171} clamps to 0 and 255, giving "#00ffab".
TEST_P(ColourText, IsLowerCaseHex) {
  EXPECT_EQ(ColorText(GetParam().colour), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Colours, ColourText,
                         ::testing::Values(ColourCase{"Black", kBlack, "#000000"},
                                           ColourCase{"Grey", kGrey, "#999999"},
                                           ColourCase{"Red", kRed, "#ff0000"},
                                           ColourCase{"Mixed", Rgb{190, 38, 30}, "#be261e"},
                                           ColourCase{"OutOfRange", Rgb{-5, 300, 171}, "#00ffab"}),
                         CaseName());

struct DoubleCase {
  const char* name;
  double value;
};

class DoublesRoundTrip : public ::testing::TestWithParam<DoubleCase> {};

// EXPECT_EQ compares doubles exactly, so the dump must write enough digits to read back the same
// bits. For example, 0.1 + 0.2 is 0.30000000000000004, which "0.3" would not reproduce. LastLow
// gets the negated value, so signs are checked too; negating Zero gives -0.0, which compares equal
// to 0.0.
TEST_P(DoublesRoundTrip, ReadBackToTheSameDouble) {
  KbdCalcWI w;
  w.PullDownSum = GetParam().value;
  w.LastLow = -GetParam().value;
  const nlohmann::json p = Parsed(w)["properties"];
  ASSERT_TRUE(p["PullDownSum"].is_number());
  EXPECT_EQ(p["PullDownSum"].get<double>(), GetParam().value);
  EXPECT_EQ(p["LastLow"].get<double>(), -GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Doubles, DoublesRoundTrip,
    ::testing::Values(DoubleCase{"Zero", 0.0}, DoubleCase{"Whole", 2210.0},
                      DoubleCase{"Tenth", 0.1}, DoubleCase{"SumOfTenths", 0.1 + 0.2},
                      DoubleCase{"OpenChain", 9e33}, DoubleCase{"FourOpenChains", 4 * 9e33 + 1},
                      DoubleCase{"Largest", std::numeric_limits<double>::max()},
                      DoubleCase{"Smallest", std::numeric_limits<double>::denorm_min()},
                      DoubleCase{"Third", 1.0 / 3.0}),
    CaseName());

// JSON has no number for infinity or NaN, so the dump writes null for each. This keeps the line
// parseable.
TEST(StateDump, NonFiniteDoublesStayValidJson) {
  KbdCalcWI w;
  w.PullDownSum = std::numeric_limits<double>::infinity();
  w.LastLow = -std::numeric_limits<double>::infinity();
  w.LastHigh = std::numeric_limits<double>::quiet_NaN();
  const nlohmann::json p = Parsed(w)["properties"];
  EXPECT_TRUE(p["PullDownSum"].is_null());
  EXPECT_TRUE(p["LastLow"].is_null());
  EXPECT_TRUE(p["LastHigh"].is_null());
}

TEST(StateDump, TextThatIsNotUtf8StaysValidJson) {
  KbdCalcWI w;
  // The bytes 0xff and 0xfe are not valid UTF-8. Each one is replaced by U+FFFD, which is written
  // as EF BF BD.
  w.ui.setText(w.KeyNameEF(56), std::string("Key\xff\xfe"));
  const nlohmann::json c = Parsed(w)["controls"];
  EXPECT_EQ(c["KeyNameEF(56)"]["text"], "Key\xef\xbf\xbd\xef\xbf\xbd");
}

TEST(StateDump, Utf8TextAndEscapesReadBack) {
  KbdCalcWI w;
  // A quote, a tab and a backslash must be escaped, and a two-byte UTF-8 sequence must pass
  // through unchanged. The parsed text must equal the original byte for byte.
  const std::string name = "\"Enter\"\t\\ \xc2\xb5";
  w.ui.setText(w.KeyNameEF(56), name);
  EXPECT_EQ(Parsed(w)["controls"]["KeyNameEF(56)"]["text"], name);
  // The start text of Ohm1 is a two-byte UTF-8 sequence, and it reads back unchanged.
  EXPECT_EQ(Parsed(w)["controls"]["Ohm1"]["text"], "\xce\xa9");
}

}  // namespace
}  // namespace tavlin::cli
