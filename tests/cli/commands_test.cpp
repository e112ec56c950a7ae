// The everyday commands' options: key positions, lists, and the order in which the options
// are typed into the windows.
#include "cli/commands.h"

#include <gtest/gtest.h>

#include <sstream>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace tavlin::cli {
namespace {

using tavlin::testing::CaseName;

// One parse case: the text given to ParseKeyAt and the key it must yield. A nullopt key means the
// text must be refused, and the name labels the instance through CaseName.
struct KeyCase {
  const char* name;
  const char* text;
  std::optional<KeyAt> key;
};

class KeyPositions : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyPositions, Parse) {
  // The whole optional is compared, so a refused text must give nullopt rather than some default
  // position.
  EXPECT_EQ(ParseKeyAt(GetParam().text), GetParam().key);
}

// The accepted form is two single digits from 0 to 7 joined by one comma, row first ("2,5" gives
// KeyAt{2, 5}). A blank, a leading zero, a sign, another separator, a missing number or a trailing
// comma each makes the text refused.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPositions,
    ::testing::Values(
        KeyCase{"BottomLeft", "0,0", KeyAt{0, 0}}, KeyCase{"TopRight", "7,7", KeyAt{7, 7}},
        KeyCase{"RowThenColumn", "2,5", KeyAt{2, 5}}, KeyCase{"RowTooLarge", "8,0", std::nullopt},
        KeyCase{"ColumnTooLarge", "0,8", std::nullopt}, KeyCase{"Negative", "-1,0", std::nullopt},
        KeyCase{"TwoDigits", "01,1", std::nullopt}, KeyCase{"Blank", "1, 1", std::nullopt},
        KeyCase{"Semicolon", "1;1", std::nullopt}, KeyCase{"OneNumber", "1", std::nullopt},
        KeyCase{"Empty", "", std::nullopt}, KeyCase{"Trailing", "1,1,", std::nullopt}),
    CaseName());

// Only the first '=' splits, so "2,1=A=B, C" keeps "A=B, C" whole as the name. An empty name is
// allowed, but a missing '=' or a position outside 0 to 7 refuses the text.
TEST(ParseKeyName, SplitsAtTheFirstEquals) {
  const auto parsed = ParseKeyName("2,1=A=B, C");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->first, (KeyAt{2, 1}));
  EXPECT_EQ(parsed->second, "A=B, C");
  EXPECT_EQ(ParseKeyName("0,0=")->second, "");
  EXPECT_FALSE(ParseKeyName("0,0").has_value());
  EXPECT_FALSE(ParseKeyName("9,0=X").has_value());
}

// Every comma splits, and empty items are kept in place. Even the empty text yields one empty
// item, not an empty list.
TEST(SplitList, KeepsEmptyItems) {
  EXPECT_EQ(SplitList("10k"), (std::vector<std::string>{"10k"}));
  EXPECT_EQ(SplitList("10k,,1k"), (std::vector<std::string>{"10k", "", "1k"}));
  EXPECT_EQ(SplitList(""), (std::vector<std::string>{""}));
  EXPECT_EQ(SplitList(",4.7k"), (std::vector<std::string>{"", "4.7k"}));
}

// An action as a short text: "type NumRowEF 4", "rclick KeyCA(22)", "select SeriesPU 1".
std::string Describe(const ScriptAction& a) {
  // The text is built from kind-specific fields: Type joins control and text, Select joins control
  // and row, and Open, Save and Ladder use only the text.
  switch (a.kind) {
    case ActionKind::Type:
      return "type " + a.control + " " + a.text;
    case ActionKind::Click:
      return "click " + a.control;
    case ActionKind::RightClick:
      return "rclick " + a.control;
    case ActionKind::Press:
      return "press " + a.control;
    case ActionKind::Select:
      return "select " + a.control + " " + std::to_string(a.row);
    case ActionKind::Choose:
      return "choose " + a.control;
    case ActionKind::Toggle:
      return "toggle " + a.control;
    case ActionKind::Dump:
      return "dump";
    case ActionKind::Code:
      return "code";
    case ActionKind::Open:
      return "open " + a.text;
    case ActionKind::Save:
      return "save " + a.text;
    case ActionKind::Best:
      return "best";
    case ActionKind::Ladder:
      return "ladder " + a.text;
  }
  // This is reached only for a kind outside the listed cases, and it yields an empty text.
  return {};
}

// The actions are described in the order ActionsFor returns them, so the tests compare the whole
// sequence, order included.
std::vector<std::string> Described(const DesignOptions& options) {
  std::vector<std::string> texts;
  for (const ScriptAction& a : ActionsFor(options)) texts.push_back(Describe(a));
  return texts;
}

// The expected order is grid, converter, series, tolerance and temperatures, toggled keys, names,
// ladder kind, then high-side, low-side and chain values, then styles and type boxes. A key's
// control index is (7 - row) * 8 + column: KeyAt{0,0} gives 56, KeyAt{5,6} gives 22 and KeyAt{0,1}
// gives 57. Series "E12" selects row 1.
TEST(ActionsFor, TypesEveryOptionInTheFixedOrder) {
  DesignOptions o;
  // Filled in reverse order: the order of the actions does not follow it.
  o.returnType = "uint24";
  o.adType = "uint16";
  o.keycodeStyle = "char";
  o.limitStyle = "uint16";
  o.enhanced = true;
  o.chain = "10k,330";
  o.ladder = "chain";
  o.lo = "470,1k";
  o.hi = "10k,4.7k";
  // Names and toggled keys keep the order given: KeyAt{5,6} comes first in both, and so does index
  // 22.
  o.names = {{KeyAt{0, 0}, "Enter"}, {KeyAt{5, 6}, "Far"}};
  o.toggleKeys = {KeyAt{5, 6}, KeyAt{0, 1}};
  o.tempco = "50";
  o.tempMin = "-20";
  o.tempMax = "70";
  o.tolerance = "2";
  o.series = "E12";
  o.impedance = "10k";
  o.accuracy = "2";
  o.bits = "10";
  o.vref = "5";
  o.rows = "4";
  o.cols = "3";
  o.contact = "100";
  EXPECT_EQ(Described(o), (std::vector<std::string>{
                              "type ContactREF 100",
                              "type NumColEF 3",
                              "type NumRowEF 4",
                              "type EVoltageEF 5",
                              "type ADResEF 10",
                              "type ADAccEF 2",
                              "type ADMaxImpEF 10k",
                              "select SeriesPU 1",
                              "type RPercent 2",
                              "type TempMaxEF 70",
                              "type TempMinEF -20",
                              "type RTempCoEF 50",
                              "rclick KeyCA(22)",
                              "rclick KeyCA(57)",
                              "type KeyNameEF(56) Enter",
                              "type KeyNameEF(22) Far",
                              "ladder chain",
                              "type HiSideREF(0) 10k",
                              "type HiSideREF(1) 4.7k",
                              "type LoSideREF(0) 470",
                              "type LoSideREF(1) 1k",
                              "type ChainREF(0) 10k",
                              "type ChainREF(1) 330",
                              "choose MaxDistRB",
                              "choose ConstantUint8RB2",
                              "choose ConstantInt1",
                              "type ADTypeCB uint16",
                              "type KeyCodeReturnTypeCB uint24",
                          }));
}

// The options window shows "#define" and "char" without applying them: asking for exactly
// those must still give them, since choosing or typing what a control shows raises its handler.
TEST(ActionsFor, StylesTheOptionsWindowAlreadyShowsStillTakeEffect) {
  DesignOptions o;
  o.limitStyle = "define";
  o.keycodeStyle = "define";
  o.adType = "char";
  o.returnType = "char";
  EXPECT_EQ(Described(o), (std::vector<std::string>{
                              "choose DefineRB",
                              "choose DefineRB1",
                              "type ADTypeCB char",
                              "type KeyCodeReturnTypeCB char",
                          }));
  // ConstantKeyword is set to another value first, so the final check proves that choosing
  // DefineRB applied the style. Without that, it could merely have left the starting value
  // unchanged.
  std::ostringstream out, err;
  Session session(out, err);
  session.design().ConstantKeyword = "changed";
  // ASSERT_FALSE requires perform to return a false value for each action, and it stops at the
  // first action that does not.
  for (const ScriptAction& action : ActionsFor(o)) ASSERT_FALSE(session.perform(action));
  // The applied keyword carries two leading spaces, as the design stores it.
  EXPECT_EQ(session.design().ConstantKeyword, "  #define");
  EXPECT_EQ(session.design().DataTypeFromAD, "char");
  EXPECT_EQ(session.design().KeyCodeReturnType, "char");
}

// With every option left empty, no option produces an action.
TEST(ActionsFor, NoOptionsNoActions) {
  EXPECT_TRUE(ActionsFor(DesignOptions{}).empty());
}

// An empty limit or keycode text stands for an option left unset, not for an empty style.
struct StyleCase {
  const char* name;
  const char* limit;
  const char* keycode;
  std::vector<std::string> actions;
};

class Styles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(Styles, ChooseTheirRadioButtons) {
  DesignOptions o;
  // Testing the first character leaves the option untouched when the case gives "".
  if (*GetParam().limit) o.limitStyle = GetParam().limit;
  if (*GetParam().keycode) o.keycodeStyle = GetParam().keycode;
  EXPECT_EQ(Described(o), GetParam().actions);
}

// Each style maps to one radio button. When both are set, the limit choice comes before the
// keycode choice.
INSTANTIATE_TEST_SUITE_P(
    Options, Styles,
    ::testing::Values(StyleCase{"LimitDefine", "define", "", {"choose DefineRB"}},
                      StyleCase{"LimitUint", "uint", "", {"choose ConstantInt"}},
                      StyleCase{"LimitUint8", "uint8", "", {"choose ConstantUint8RB"}},
                      StyleCase{"LimitUint16", "uint16", "", {"choose ConstantUint8RB2"}},
                      StyleCase{"KeycodeDefine", "", "define", {"choose DefineRB1"}},
                      StyleCase{"KeycodeChar", "", "char", {"choose ConstantInt1"}},
                      StyleCase{"KeycodeUint8", "", "uint8", {"choose ConstantUint8RB1"}},
                      StyleCase{"LimitsBeforeKeycodes",
                                "uint",
                                "define",
                                {"choose ConstantInt", "choose DefineRB1"}}),
    CaseName());

// One refused case: ActionsFor must throw std::invalid_argument for these options.
struct RefusedCase {
  const char* name;
  DesignOptions options;
};

class Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, Throws) {
  EXPECT_THROW(ActionsFor(GetParam().options), std::invalid_argument);
}

// A captureless lambda converts to this function pointer. Each case can therefore build its
// options inline as one changed default.
DesignOptions With(void (*set)(DesignOptions&)) {
  DesignOptions o;
  set(o);
  return o;
}

// Each style is checked against its own list, so "char" is refused as a limit style and "uint16"
// as a keycode style even though the other option accepts each. Nine high-side values and eight
// low-side values are both refused.
INSTANTIATE_TEST_SUITE_P(
    Options, Refused,
    ::testing::Values(RefusedCase{"UnknownSeries", With([](DesignOptions& o) { o.series = "E7"; })},
                      RefusedCase{"UnknownLimitStyle",
                                  With([](DesignOptions& o) { o.limitStyle = "char"; })},
                      RefusedCase{"UnknownKeycodeStyle",
                                  With([](DesignOptions& o) { o.keycodeStyle = "uint16"; })},
                      RefusedCase{"NineHighSideValues",
                                  With([](DesignOptions& o) { o.hi = "1,2,3,4,5,6,7,8,9"; })},
                      RefusedCase{"EightLowSideValues",
                                  With([](DesignOptions& o) { o.lo = "1,2,3,4,5,6,7,8"; })}),
    CaseName());

}  // namespace
}  // namespace tavlin::cli
