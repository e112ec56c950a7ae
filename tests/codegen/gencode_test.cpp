// Tests of the decoder generator: the golden file of the worked example, the decision tree,
// the key table, the resistor drawing and the parts built from field texts.
//
// Refresh the golden files after an intended change of the generated text, then review the
// diff of tests/data/:
//   TAVLIN_UPDATE_GOLDEN=1 <build dir>/tests/core_tests --gtest_filter='*GenCCodeGolden*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/keywindow.h"
#include "codegen_helpers.h"
#include "design/kbdcalcwi.h"
#include "support/files.h"
#include "values/numformat.h"

namespace tavlin {
namespace {

using codegen_test::CaseName;
using codegen_test::Lines;
using codegen_test::PartsOf;
using codegen_test::SetKeys;
using codegen_test::ThreeByTwo;
using codegen_test::Type;
using codegen_test::WorkedExample;
using tavlin::testing::ReadFile;

// The text padded with blanks to 90 bytes and closed with "*/".
std::string Box(std::string text) {
  text.resize(90, ' ');
  return text + "*/";
}

bool UpdateGolden() {
  const char* flag = std::getenv("TAVLIN_UPDATE_GOLDEN");
  return flag != nullptr && std::string(flag) == "1";
}

// ---- Golden files ----

struct GoldenCase {
  const char* name;
  const char* file;
  void (*build)(KbdCalcWI&);
};

class GenCCodeGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GenCCodeGolden, MatchesFileByteForByte) {
  KbdCalcWI w;
  GetParam().build(w);
  const std::optional<std::string> code = w.GenCCode();
  ASSERT_TRUE(code.has_value());
  const std::string path = std::string(TAVLIN_TEST_DATA) + "/" + GetParam().file;
  if (UpdateGolden()) {
    std::ofstream(path, std::ios::binary) << *code;
  }
  EXPECT_EQ(*code, ReadFile(path)) << "golden file " << path;
}

INSTANTIATE_TEST_SUITE_P(Designs, GenCCodeGolden,
                         ::testing::Values(GoldenCase{"WorkedExample", "worked_example.c",
                                                      &WorkedExample}),
                         CaseName());

// ---- Traces and limits of the worked example ----

TEST(GenCCode, WorkedExampleLeavesTracesOfTheLastKey) {
  KbdCalcWI w;
  WorkedExample(w);
  const std::string style = w.ConstantKeyword + w.ConstantKeycodeKeyword +
                            w.ConstantAssignmentOperator + w.KeyCodeReturnType + w.DataTypeFromAD;
  ASSERT_TRUE(w.GenCCode().has_value());
  EXPECT_EQ(w.text("ADOutputVoltageEF"), "1.0551");
  EXPECT_EQ(w.PullDownSum, 4700);
  // Limits as the key window gives them, contact resistance included: KeyPad_0 reaches 3.
  EXPECT_EQ(w.KeysInAssendingADValue[0], (std::array<std::int64_t, 4>{3, 0, 56, 0}));
  EXPECT_EQ(w.KeysInAssendingADValue[1], (std::array<std::int64_t, 4>{335, 320, 57, 0}));
  EXPECT_EQ(w.KeyNamesInAssendingADValue[0], "KeyPad_0");
  EXPECT_EQ(w.KeyNamesInAssendingADValue[1], "KeyPad_1");
  // Nothing else of the design changes.
  EXPECT_EQ(w.picture(56), Picture::KeySwitch);
  EXPECT_EQ(w.text("HiSideREF", 1), "4.7k");
  EXPECT_EQ(w.ConstantKeyword + w.ConstantKeycodeKeyword + w.ConstantAssignmentOperator +
                w.KeyCodeReturnType + w.DataTypeFromAD,
            style);
}

TEST(GenCCode, LimitsAreTheKeyWindows) {
  KbdCalcWI w;
  ThreeByTwo(w);
  ASSERT_TRUE(w.GenCCode().has_value());
  const WindowModel model = w.ReadWindowModel();
  const Ladder ladder = w.ReadLadder();
  // Decoder order: column 0 bottom up, then column 1.
  const int order[] = {56, 48, 40, 57, 49, 41};
  for (int n = 0; n < 6; ++n) {
    const int k = order[n];
    const KeyWindow window = model.window(PullDown(ladder, KeyRow(k), KeyColumn(k)));
    const auto& row = w.KeysInAssendingADValue[static_cast<std::size_t>(n)];
    EXPECT_EQ(row[0], window.high) << "key " << n;
    EXPECT_EQ(row[1], window.low) << "key " << n;
    EXPECT_EQ(row[2], k) << "key " << n;
  }
  // The last key visited is position 57 (row 0, column 1).
  EXPECT_EQ(w.PullDownSum, 4700);
}

TEST(GenCCode, RowsBeyondTheKeyCountKeepEarlierRuns) {
  KbdCalcWI w;
  ThreeByTwo(w);
  ASSERT_TRUE(w.GenCCode().has_value());
  SetKeys(w, {56, 57});
  ASSERT_TRUE(w.GenCCode().has_value());
  EXPECT_EQ(w.KeyNamesInAssendingADValue[2], "KeyPad_2");
  EXPECT_EQ(w.KeysInAssendingADValue[5][2], 41);
}

// ---- No key to decode ----

struct NoKeyCase {
  const char* name;
  void (*change)(KbdCalcWI&);  // applied to the 3 x 2 design
};

class GenCCodeNoKey : public ::testing::TestWithParam<NoKeyCase> {};

TEST_P(GenCCodeNoKey, GivesNothing) {
  KbdCalcWI w;
  ThreeByTwo(w);
  GetParam().change(w);
  EXPECT_FALSE(w.GenCCode().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Grids, GenCCodeNoKey,
    ::testing::Values(NoKeyCase{"Empty", [](KbdCalcWI& w) { SetKeys(w, {}); }},
                      // A 1-bit converter of +-2 counts reads every key as an idle keypad.
                      NoKeyCase{"AllOverlapping", [](KbdCalcWI& w) { Type(w, "ADResEF", "1"); }}),
    CaseName());

// ---- The keys decoded are those the fields tell apart, whatever the pictures show ----

struct StaleMarksCase {
  const char* name;
  Picture shown;       // what an earlier Check left on every key
  const char* column;  // HiSideREF(1) as typed afterwards
  std::vector<int> decoded;
};

class GenCCodeStaleMarks : public ::testing::TestWithParam<StaleMarksCase> {};

TEST_P(GenCCodeStaleMarks, TheFieldsDecide) {
  KbdCalcWI w;
  ThreeByTwo(w);
  for (int k : {40, 41, 48, 49, 56, 57}) w.ui.setPicture(w.KeyCA(k), GetParam().shown);
  Type(w, "HiSideREF", GetParam().column, 1);
  ASSERT_TRUE(w.GenCCode().has_value());
  std::vector<int> positions;
  for (const DecoderKey& key : w.DecodedKeys()) positions.push_back(key.position);
  EXPECT_EQ(positions, GetParam().decoded);
  for (std::size_t n = 0; n < positions.size(); ++n) {
    EXPECT_EQ(w.KeysInAssendingADValue[n][2], positions[n]) << n;
  }
  // The pictures stay as they were: only Check draws them.
  EXPECT_EQ(w.picture(57), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Designs, GenCCodeStaleMarks,
    ::testing::Values(
        // Marked by a Check of an earlier design, apart now: decoded, nothing is misread.
        StaleMarksCase{
            "MarkedKeysApartNow", Picture::KeySwitchHiLite, "4.7k", {56, 48, 40, 57, 49, 41}},
        // Shown as good, but column 1 now reads as an idle keypad: never written.
        StaleMarksCase{"GoodKeysOverlappingNow", Picture::KeySwitch, "4.7G", {56, 48, 40}}),
    CaseName());

// ---- Decision tree ----

struct TreeCase {
  const char* name;
  std::vector<std::int64_t> lows;  // low limits of keys 0, 1, ...
  std::vector<std::string> expected;
};

class GenCCodeTreeLines : public ::testing::TestWithParam<TreeCase> {};

TEST_P(GenCCodeTreeLines, WritesTheTree) {
  KbdCalcWI w;
  const auto& lows = GetParam().lows;
  for (std::size_t n = 0; n < lows.size(); ++n) {
    w.KeyNamesInAssendingADValue[n] = "K" + std::to_string(n);
    w.KeysInAssendingADValue[n][1] = lows[n];
  }
  std::array<std::string, 1401> lines;
  std::int64_t line = 100;
  EXPECT_EQ(w.GenCCodeTree(static_cast<std::int64_t>(lows.size()) - 1, 0, "    ", line, lines), 0);
  const auto& expected = GetParam().expected;
  ASSERT_EQ(line, 100 + static_cast<std::int64_t>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(lines[100 + i], expected[i]) << "tree line " << i;
  }
  EXPECT_EQ(lines[99], "");
  EXPECT_EQ(lines[100 + expected.size()], "");
}

// The validation block of a key, its lines beginning with s (the level's indent + 2 blanks).
std::vector<std::string> Validate(const std::string& s, const std::string& key, bool blanks) {
  std::vector<std::string> v = {
      s + "  /* Validate key " + key + "   (make sure we are also above the lower A/D limit)  */",
      s + "  if (ADValue >= " + key + "_LoLimit )",
      s + "    {",
      s + "      KeyCode = " + key + "_KeyCode;",
      s + "    }",
  };
  if (blanks) {
    v.push_back(s + "    ");
    v.push_back(s + "    ");
  }
  return v;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// One level of the tree around an upper and a lower part.
std::vector<std::string> Level(const std::string& s, const std::string& midKey,
                               const std::vector<std::string>& upper,
                               const std::vector<std::string>& lower) {
  return Join({{s + "if (ADValue > " + midKey + "_HiLimit )", s + "  {"},
               upper,
               {s + "   } ", s + "    else", s + "   { "},
               lower,
               {s + "   } "}});
}

const std::string s6(6, ' ');
const std::string s10(10, ' ');

INSTANTIATE_TEST_SUITE_P(
    KeyCounts, GenCCodeTreeLines,
    ::testing::Values(
        // One key: compared against its own high limit; the lower half repeats the key.
        TreeCase{"OneKeyLowZero",
                 {0},
                 Level(s6, "K0", Validate(s6, "K0", true), {s6 + "      KeyCode = K0_KeyCode;"})},
        TreeCase{"OneKeyLowAboveZero",
                 {7},
                 Level(s6, "K0", Validate(s6, "K0", true), Validate(s6, "K0", false))},
        TreeCase{"TwoKeys",
                 {0, 320},
                 Level(s6, "K0", Validate(s6, "K1", true), {s6 + "      KeyCode = K0_KeyCode;"})},
        // Three keys: key 2 validated at the outer level, keys 0 and 1 one level in.
        TreeCase{"ThreeKeys",
                 {0, 50, 100},
                 Level(s6, "K1", Validate(s6, "K2", true),
                       Level(s10, "K0", Validate(s10, "K1", true),
                             {s10 + "      KeyCode = K0_KeyCode;"}))},
        // Four keys: both halves are nested calls, 4 blanks further in.
        TreeCase{
            "FourKeys",
            {5, 50, 100, 150},
            Level(s6, "K1", Level(s10, "K2", Validate(s10, "K3", true), Validate(s10, "K2", false)),
                  Level(s10, "K0", Validate(s10, "K1", true), Validate(s10, "K0", false)))},
        // Five keys: the lower half (keys 0..2) has key 2 validated and keys 0, 1 nested.
        TreeCase{
            "FiveKeys",
            {0, 50, 100, 150, 200},
            Level(s6, "K2", Level(s10, "K3", Validate(s10, "K4", true), Validate(s10, "K3", false)),
                  Level(s10, "K1", Validate(s10, "K2", true),
                        Level(std::string(14, ' '), "K0",
                              Validate(std::string(14, ' '), "K1", true),
                              {std::string(14, ' ') + "      KeyCode = K0_KeyCode;"})))}),
    CaseName());

TEST(GenCCodeTree, StartOutsideTheTableWritesNothing) {
  KbdCalcWI w;
  std::array<std::string, 1401> lines;
  for (std::int64_t start : {std::int64_t{-5}, std::int64_t{1401}}) {
    std::int64_t line = start;
    w.GenCCodeTree(3, 0, "    ", line, lines);
    EXPECT_EQ(line, start);
  }
  // A range far larger than the table stops at its end instead of running on.
  std::int64_t line = 0;
  w.GenCCodeTree(INT64_MAX, INT64_MIN, "", line, lines);
  EXPECT_GT(line, 1400);
}

TEST(GenCCode, WholeTreeFollowsThePreamble) {
  KbdCalcWI w;
  ThreeByTwo(w);  // six keys
  const auto lines = Lines(*w.GenCCode());
  const auto p = PartsOf(6, 2);
  EXPECT_EQ(lines[p.g + 7], "  if (ADValue<= KeyPad_5_HiLimit)");
  EXPECT_EQ(lines[p.g + 8], "    {");
  EXPECT_EQ(lines[p.g + 9], "      if (ADValue > KeyPad_2_HiLimit )");
  // The tail starts with an empty line after the tree's closing brace.
  const auto tail = std::find(lines.begin() + static_cast<std::ptrdiff_t>(p.g), lines.end(),
                              "   StableKeyCount=0;");
  ASSERT_NE(tail, lines.end());
  EXPECT_EQ(*(tail - 4), "");
  EXPECT_EQ(*(tail - 5), "         } ");
}

// ---- Key table ----

struct KeyRowCase {
  const char* name;
  const char* bits;
  const char* accuracy;
  std::vector<std::string> rows;  // key table rows for KeyPad_0 and KeyPad_1
};

class GenCCodeKeyTable : public ::testing::TestWithParam<KeyRowCase> {};

TEST_P(GenCCodeKeyTable, RowForms) {
  KbdCalcWI w;
  WorkedExample(w);
  Type(w, "ADResEF", GetParam().bits);
  Type(w, "ADAccEF", GetParam().accuracy);
  const auto lines = Lines(*w.GenCCode());
  for (std::size_t n = 0; n < GetParam().rows.size(); ++n) {
    EXPECT_EQ(lines[13 + n], Box(GetParam().rows[n])) << "key " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Converters, GenCCodeKeyTable,
    ::testing::Values(
        // A high limit of 16 or more in the zero-low form pushes the key code to the right.
        KeyRowCase{"ZeroLowWideHex",
                   "10",
                   "40",
                   {"/*         0   0x0000     00041   0x29          00        KeyPad_0",
                    "/*     00282   0x011A     00373   0x0175       01        KeyPad_1"}},
        // 20 bits: counts above FFFF keep their last four hexadecimal digits, five decimal
        // digits grow to six.
        KeyRowCase{"TwentyBits",
                   "20",
                   "2",
                   {"/*         0   0x0000     00532   0x214          00        KeyPad_0",
                    "/*     330033   0x0931     340770   0x3322       01        KeyPad_1"}}),
    CaseName());

// ---- Parts built from field texts ----

TEST(GenCCode, LongContactResistanceIsCutAtByte90) {
  KbdCalcWI w;
  WorkedExample(w);
  // 5 ohms, written with 58 zeros: long enough to pass column 90, small enough that both keys
  // stay apart and are written.
  const std::string contact = "5." + std::string(58, '0');
  Type(w, "ContactREF", contact);
  const auto lines = Lines(*w.GenCCode());
  const std::string head = "/*    Keypad specifications:  Keyswitch max resistance of ";
  EXPECT_EQ(lines[4], head + contact.substr(0, 90 - head.size()) + "*/");
  EXPECT_EQ(lines[4].size(), 92u);
}

TEST(GenCCode, BoxLinesAreAllNinetyTwoBytes) {
  KbdCalcWI w;
  ThreeByTwo(w);
  Type(w, "RPercent", "0.5");
  Type(w, "TempMinEF", "-40");
  Type(w, "TempMaxEF", "85");
  const auto lines = Lines(*w.GenCCode());
  const auto p = PartsOf(6, 2);
  for (std::size_t i = 0; i < p.e + 5; ++i) {
    if (i == 1 || (i > p.s && i < p.e)) continue;  // the 94-column line and the drawing
    EXPECT_EQ(lines[i].size(), 92u) << "line " << i << ": " << lines[i];
  }
  EXPECT_EQ(lines[1].size(), 94u);
  EXPECT_EQ(lines[6], Box("/*       Using 0.5% resistors with a tempco of 100ppm"));
  EXPECT_EQ(lines[7], Box("/*       Operating over a temperature range of -40C to 85C"));
  EXPECT_EQ(lines[p.e + 3],
            "/*   Tavlin Keyboard 1.6.1b software from https://tavlin.example/Electronics"
            "              */");
}

struct GoalCase {
  const char* name;
  const char* radio;
  const char* text;
};

class GenCCodeGoal : public ::testing::TestWithParam<GoalCase> {};

TEST_P(GenCCodeGoal, Line8) {
  KbdCalcWI w;
  WorkedExample(w);
  w.ui.setValue(w.ui.at(GetParam().radio), true);
  EXPECT_EQ(Lines(*w.GenCCode())[8], Box(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Goals, GenCCodeGoal,
    ::testing::Values(
        GoalCase{"MinimumNumber", "MinNumValRB",
                 "/*       Resistors in keypad array were optimized for minimum number of "
                 "resistor values"},
        GoalCase{"MaximumDistinction", "MaxDistRB",
                 "/*       Resistors in keypad array were optimized for maximum key distinction"}),
    CaseName());

// ---- Resistor drawing and overlapping keys ----

TEST(GenCCode, DrawingOfThreeRowsLeavesOverlappingKeysOut) {
  KbdCalcWI w;
  ThreeByTwo(w);
  // 4.7G between the columns: every key of column 1 reads as an idle keypad and is left out.
  Type(w, "HiSideREF", "4.7G", 1);
  const std::string code = *w.GenCCode();
  const auto lines = Lines(code);
  const auto p = PartsOf(3, 2);
  EXPECT_EQ(lines[5].substr(0, 20), "/*       3 keys, 10 ");
  for (const char* name : {"KeyPad_3", "KeyPad_4", "KeyPad_5"}) {
    EXPECT_EQ(code.find(name), std::string::npos) << name;
  }
  EXPECT_EQ(lines[13].substr(57, 8), "KeyPad_0");
  EXPECT_EQ(lines[14].substr(57, 8), "KeyPad_1");
  EXPECT_EQ(lines[15].substr(57, 8), "KeyPad_2");
  EXPECT_EQ(lines[p.s], Box("/*    With resistors:"));
  EXPECT_EQ(lines[p.s + 1], "/*    To +3.3 --- 10k ---(To A/D input)--- 4.7G           */");
  const std::string x = " X        ";
  const std::string none(10, ' ');
  EXPECT_EQ(lines[p.s + 2], "/*" + std::string(39, ' ') + x + none + "*/");
  EXPECT_EQ(lines[p.s + 3],
            "/*" + std::string(17, ' ') + "1k" + std::string(19, ' ') + x + none + "*/");
  EXPECT_EQ(lines[p.s + 4],
            "/*" + std::string(17, ' ') + "470" + std::string(19, ' ') + x + none + "*/");
  EXPECT_EQ(lines[p.e], Box("/*"));
  EXPECT_EQ(lines[p.f], "    #define  KeyPad_0_LoLimit  0");
  EXPECT_EQ(lines[p.f + 3],
            "    #define  KeyPad_1_LoLimit  " + std::to_string(w.KeysInAssendingADValue[1][1]));
  EXPECT_EQ(w.KeysInAssendingADValue[1][2], 48);
  EXPECT_EQ(w.KeyNamesInAssendingADValue[1], "KeyPad_1");
}

TEST(GenCCode, OneRowDrawingHasOneLineOfKeyMarks) {
  KbdCalcWI w;
  WorkedExample(w);
  const auto lines = Lines(*w.GenCCode());
  const auto p = PartsOf(2, 0);
  EXPECT_EQ(lines[p.s + 1].substr(0, 10), "/*    To +");
  EXPECT_EQ(lines[p.s + 2], "/*" + std::string(39, ' ') + " X         X        */");
  EXPECT_EQ(lines[p.s + 3], Box("/*"));
  EXPECT_EQ(p.e, p.s + 3);
}

TEST(GenCCode, EndsWithClosingBraceAndTwoLineFeeds) {
  for (auto build : {&WorkedExample, &ThreeByTwo}) {
    KbdCalcWI w;
    build(w);
    const std::string code = *w.GenCCode();
    ASSERT_GE(code.size(), 5u);
    EXPECT_EQ(code.substr(code.size() - 6), "\n  }\n\n");
  }
}

TEST(GenCCode, FullGridFitsTheLineTable) {
  KbdCalcWI w;
  Type(w, "NumColEF", "8");
  Type(w, "NumRowEF", "8");
  Type(w, "ADResEF", "16");
  Type(w, "ADAccEF", "1");
  Type(w, "ADMaxImpEF", "10k");
  // E192 at 0.1 % and 25 ppm/degC, searched for distinction: all 64 keys stand apart.
  w.ui.setRow(w.ui.at("SeriesPU"), 5);
  Type(w, "RPercent", "0.1");
  Type(w, "RTempCoEF", "25");
  w.ui.setValue(w.ui.at("MaxDistRB"), true);
  w.ui.press(w.ui.at("PushButton1"));
  ASSERT_EQ(w.DecodedKeys().size(), 64u);
  const auto lines = Lines(*w.GenCCode());
  EXPECT_EQ(lines.size(), 1087u);  // the last one is the empty line after the last line feed
  EXPECT_EQ(lines[5].substr(0, 17), "/*       64 keys,");
  EXPECT_EQ(lines[lines.size() - 3], "  }");
}

}  // namespace
}  // namespace tavlin
