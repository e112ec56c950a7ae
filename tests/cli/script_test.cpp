// Session scripts through the library: the line syntax, the errors with their line numbers,
// message boxes, disabled buttons and the decoder text.
#include "cli/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"

#include "support/case_name.h"

namespace tavlin::cli {
namespace {

using tavlin::testing::CaseName;

// Gathers what one script run left behind, so a test can check the exit status, both streams and
// the state of the final dump together; status stays -1 only if RunScript is never reached.
struct ScriptRun {
  int status = -1;
  std::string out;
  std::string err;
  nlohmann::json lastDump;  // the last line of out that is JSON, if any
};

// Each call builds its own Session, so no test sees the state of another; out and err are captured
// whole before the dump lines are picked out of out.
ScriptRun RunText(const std::string& script) {
  std::ostringstream out, err;
  Session session(out, err);
  std::istringstream in(script);
  ScriptRun run;
  // The same err stream gets the session's own messages and RunScript's line errors and notes, so
  // run.err holds both in the order they were written.
  run.status = RunScript(in, session, err);
  run.out = out.str();
  run.err = err.str();
  std::istringstream lines(run.out);
  std::string line;
  // Only lines starting with '{' are parsed, and each replaces the one before, so lastDump is the
  // final dump; decoder text printed by code is skipped; with no dump at all lastDump stays a null
  // JSON value.
  while (std::getline(lines, line)) {
    if (!line.empty() && line.front() == '{') run.lastDump = nlohmann::json::parse(line);
  }
  return run;
}

// ---- The syntax of single lines ----

struct GoodLine {
  // One accepted line and the Action it must give: text holds the decoded literal, hasPath is true
  // only for a path after press, and row is used only by select, zero elsewhere; open and save
  // carry their path in text with hasPath false.
  const char* name;
  const char* line;
  ActionKind kind;
  const char* control;
  const char* text;
  bool hasPath;
  int row;
};

// Adds nothing to the base fixture; each GoodLine below becomes one case.
class ParseGoodLine : public ::testing::TestWithParam<GoodLine> {};

TEST_P(ParseGoodLine, GivesTheAction) {
  const GoodLine& c = GetParam();
  const ParsedLine parsed = ParseScriptLine(c.line);
  // The error must be empty and the action present before its fields are read, since dereferencing
  // an empty optional is undefined.
  ASSERT_EQ(parsed.error, "");
  ASSERT_TRUE(parsed.action.has_value());
  EXPECT_EQ(parsed.action->kind, c.kind);
  EXPECT_EQ(parsed.action->control, c.control);
  EXPECT_EQ(parsed.action->text, c.text);
  EXPECT_EQ(parsed.action->hasPath, c.hasPath);
  EXPECT_EQ(parsed.action->row, c.row);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ParseGoodLine,
    ::testing::Values(
        GoodLine{"TypeText", "type NumRowEF \"4\"", ActionKind::Type, "NumRowEF", "4", false, 0},
        GoodLine{"TypeEmpty", "type NumRowEF \"\"", ActionKind::Type, "NumRowEF", "", false, 0},
        GoodLine{"TypeArrayMember", "type HiSideREF(0) \"10k\"", ActionKind::Type, "HiSideREF(0)",
                 "10k", false, 0},
        GoodLine{"TypeEscapes", "type KeyNameEF(56) \"a \\\"b\\\" \\u00b5\"", ActionKind::Type,
                 "KeyNameEF(56)", "a \"b\" \xc2\xb5", false, 0},
        GoodLine{"TypeBlanksInside", "type ADTypeCB \"unsigned int\"", ActionKind::Type, "ADTypeCB",
                 "unsigned int", false, 0},
        GoodLine{"TabsAndCrlf", "\ttype\tNumColEF\t\"5\"  \r", ActionKind::Type, "NumColEF", "5",
                 false, 0},
        GoodLine{"Click", "click KeyCA(56)", ActionKind::Click, "KeyCA(56)", "", false, 0},
        GoodLine{"RightClick", "rclick KeyCA(0)", ActionKind::RightClick, "KeyCA(0)", "", false, 0},
        GoodLine{"Press", "press CheckPB", ActionKind::Press, "CheckPB", "", false, 0},
        GoodLine{"PressWithPath", "press GenCodePB \"/tmp/a b.c\"", ActionKind::Press, "GenCodePB",
                 "/tmp/a b.c", true, 0},
        GoodLine{"Select", "select SeriesPU 1", ActionKind::Select, "SeriesPU", "", false, 1},
        GoodLine{"Choose", "choose ConstantInt1", ActionKind::Choose, "ConstantInt1", "", false, 0},
        GoodLine{"Toggle", "toggle ADHexCB", ActionKind::Toggle, "ADHexCB", "", false, 0},
        GoodLine{"Dump", "dump", ActionKind::Dump, "", "", false, 0},
        GoodLine{"Code", "  code  ", ActionKind::Code, "", "", false, 0},
        GoodLine{"Open", "open \"designs/keypad.tkd\"", ActionKind::Open, "", "designs/keypad.tkd",
                 false, 0},
        GoodLine{"SaveWithEscapes", "save \"a \\\"b\\\".tkd\"", ActionKind::Save, "", "a \"b\".tkd",
                 false, 0}),
    CaseName());

// Blank, whitespace-only, CR-only and '#' lines, indented or not, give neither an error nor an
// action, so a script runner can pass over them without failing.
TEST(ParseScriptLine, SkipsBlankAndCommentLines) {
  for (const char* line : {"", "   ", "\t", "\r", "# a comment", "  # indented comment"}) {
    const ParsedLine parsed = ParseScriptLine(line);
    EXPECT_EQ(parsed.error, "") << line;
    EXPECT_FALSE(parsed.action.has_value()) << line;
  }
}

// A bad line and a piece of the message it must produce; error is matched with find, so the words
// around it are free to change.
struct BadLine {
  const char* name;
  const char* line;
  const char* error;  // a part of the message
};

class ParseBadLine : public ::testing::TestWithParam<BadLine> {};

// A line with an error never carries an action as well.
TEST_P(ParseBadLine, SaysWhatIsWrong) {
  const ParsedLine parsed = ParseScriptLine(GetParam().line);
  EXPECT_FALSE(parsed.action.has_value());
  EXPECT_NE(parsed.error.find(GetParam().error), std::string::npos) << parsed.error;
}

// The cases split two messages: text that is valid JSON but not a string, such as 4 or ["4"],
// gives "expected a JSON string literal", while text that does not parse, such as '4', an unclosed
// quote, a bad escape or a second literal, gives "malformed"; actions are case-sensitive and rows
// must be non-negative whole numbers that fit.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseBadLine,
    ::testing::Values(
        BadLine{"UnknownAction", "push CheckPB", "unknown action push"},
        BadLine{"ActionIsCaseSensitive", "Type NumRowEF \"4\"", "unknown action Type"},
        BadLine{"TypeWithoutText", "type NumRowEF", "type needs a control name and a text"},
        BadLine{"TypeWithoutAnything", "type", "type needs a control name and a text"},
        BadLine{"UnquotedText", "type NumRowEF 4", "expected a JSON string literal"},
        BadLine{"UnterminatedLiteral", "type NumRowEF \"4", "malformed JSON string literal"},
        BadLine{"SingleQuotes", "type NumRowEF '4'", "malformed JSON string literal"},
        BadLine{"BadEscape", "type NumRowEF \"\\q\"", "malformed JSON string literal"},
        BadLine{"TextAfterLiteral", "type NumRowEF \"4\" \"5\"", "malformed JSON string literal"},
        BadLine{"ArrayLiteral", "type NumRowEF [\"4\"]", "expected a JSON string literal"},
        BadLine{"PathForOtherButton", "press CheckPB \"x.c\"", "only press GenCodePB"},
        BadLine{"UnquotedPath", "press GenCodePB x.c", "malformed JSON string literal"},
        BadLine{"PressWithoutButton", "press", "press needs a button name"},
        BadLine{"SelectWithoutRow", "select SeriesPU", "select needs a popup menu and a row"},
        BadLine{"SelectWordRow", "select SeriesPU E12", "row must be a whole number"},
        BadLine{"SelectNegativeRow", "select SeriesPU -1", "row must be a whole number"},
        BadLine{"SelectHugeRow", "select SeriesPU 99999999999999999999", "out of range"},
        BadLine{"SelectTwoRows", "select SeriesPU 1 2", "nothing more"},
        BadLine{"ClickTwoKeys", "click KeyCA(1) KeyCA(2)", "nothing more"},
        BadLine{"ChooseNothing", "choose", "choose needs a control name"},
        BadLine{"DumpWithArgument", "dump all", "dump takes nothing after it"},
        BadLine{"CodeWithArgument", "code \"x.c\"", "code takes nothing after it"},
        BadLine{"OpenWithoutPath", "open", "open needs a path: open \"PATH\""},
        BadLine{"SaveUnquotedPath", "save keypad.tkd", "malformed JSON string literal"},
        BadLine{"OpenTwoPaths", "open \"a.tkd\" \"b.tkd\"", "malformed JSON string literal"}),
    CaseName());

// 1000 '[' characters do not parse, so the message is "malformed" and quotes only the first 60 of
// them followed by "...".
TEST(ParseScriptLine, LongLiteralIsCutInTheMessage) {
  const ParsedLine parsed = ParseScriptLine("type NumRowEF " + std::string(1000, '['));
  EXPECT_EQ(parsed.error, "malformed JSON string literal " + std::string(60, '[') + "...");
}

// ---- Runs that stop at a wrong line ----

struct WrongScript {
  // A script that holds one wrong line, and the exact text the run must write to err.
  const char* name;
  const char* script;
  const char* error;  // the whole error output
};

class StopsAtWrongLine : public ::testing::TestWithParam<WrongScript> {};

// Status 2 marks a run stopped by a wrong line, as opposed to 0 for a run that finished.
TEST_P(StopsAtWrongLine, NamesTheLineAndRunsNothingAfterIt) {
  const ScriptRun run = RunText(GetParam().script);
  EXPECT_EQ(run.status, 2);
  // err is compared whole, so the "line N:" prefix and the full message must match exactly.
  EXPECT_EQ(run.err, GetParam().error);
  // Every script below types 4 rows before the wrong line and dumps after it.
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, StopsAtWrongLine,
    ::testing::Values(
        WrongScript{"UnknownAction", "type NumRowEF \"4\"\n\nfrobnicate\ndump\n",
                    "line 3: unknown action frobnicate (expected type, click, rclick, press, "
                    "select, choose, toggle, dump, code, open, save, best or ladder)\n"},
        WrongScript{"UnknownControl", "# rows\ntype NumRowEF \"4\"\npress FindPB\ndump\n",
                    "line 3: unknown control FindPB\n"},
        WrongScript{"IndexOutOfRange", "type NumRowEF \"4\"\nclick KeyCA(64)\ndump\n",
                    "line 2: bad index in KeyCA(64): KeyCA has members 0 to 63\n"},
        WrongScript{"MalformedIndex", "type NumRowEF \"4\"\ntype HiSideREF(x) \"1k\"\ndump\n",
                    "line 2: bad index in HiSideREF(x): HiSideREF has members 0 to 7\n"},
        WrongScript{"MissingIndex", "type NumRowEF \"4\"\ntype LoSideREF \"1k\"\ndump\n",
                    "line 2: LoSideREF is a control array: name one member, LoSideREF(0) to "
                    "LoSideREF(6)\n"},
        WrongScript{"IndexOnSingleControl", "type NumRowEF \"4\"\npress CheckPB(0)\ndump\n",
                    "line 2: CheckPB is not a control array: write it without an index\n"},
        WrongScript{"MalformedLiteral", "type NumRowEF \"4\"\ntype NumColEF \"3\ndump\n",
                    "line 2: malformed JSON string literal \"3\n"},
        WrongScript{"TypeIntoButton", "type NumRowEF \"4\"\ntype CheckPB \"x\"\ndump\n",
                    "line 2: CheckPB is not a text field or a combo box\n"},
        WrongScript{"TypeIntoOutputField", "type NumRowEF \"4\"\ntype ADCntMinEF \"1\"\ndump\n",
                    "line 2: ADCntMinEF is an output field and cannot be typed into\n"},
        WrongScript{"TypeIntoLabel", "type NumRowEF \"4\"\ntype WarningsST \"\"\ndump\n",
                    "line 2: WarningsST is not a text field or a combo box\n"},
        WrongScript{"ClickField", "type NumRowEF \"4\"\nclick KeyNameEF(56)\ndump\n",
                    "line 2: KeyNameEF(56) is not a key canvas\n"},
        WrongScript{"PressRadio", "type NumRowEF \"4\"\npress MaxDistRB\ndump\n",
                    "line 2: MaxDistRB is not a push button\n"},
        WrongScript{"ChooseCheckBox", "type NumRowEF \"4\"\nchoose ADHexCB\ndump\n",
                    "line 2: ADHexCB is not a radio button\n"},
        WrongScript{"ToggleRadio", "type NumRowEF \"4\"\ntoggle MinNumValRB\ndump\n",
                    "line 2: MinNumValRB is not a check box\n"},
        WrongScript{"SelectRowOutOfRange", "type NumRowEF \"4\"\nselect SeriesPU 6\ndump\n",
                    "line 2: row 6 out of range: SeriesPU has rows 0 to 5\n"},
        WrongScript{"SelectField", "type NumRowEF \"4\"\nselect RPercent 1\ndump\n",
                    "line 2: RPercent is not a popup menu\n"}),
    CaseName());

// Effects made before the wrong line stay in place, and the run stops right at that line.
TEST(RunScript, KeepsWhatRanBeforeTheWrongLine) {
  const ScriptRun run =
      RunText("type NumRowEF \"4\"\ndump\npress Nothing\ntype NumRowEF \"5\"\ndump\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "line 3: unknown control Nothing\n");
  // The one dump before the error shows the 4-row grid; the edit to 5 rows never ran.
  EXPECT_EQ(run.lastDump["controls"]["NumRowEF"]["text"], "4");
  // MaxRow is zero-based: typing 4 rows gives 3.
  EXPECT_EQ(run.lastDump["properties"]["MaxRow"], 3);
  // Each dump prints one line, so a single newline in out proves the second dump never ran.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
}

// A script made only of comment and blank lines ends with status 0 and writes nothing to either
// stream.
TEST(RunScript, EmptyScriptSucceedsSilently) {
  const ScriptRun run = RunText("# nothing to do\n\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

// ---- What the window does, through the script ----

TEST(RunScript, TypingARowCountRebuildsTheGrid) {
  const ScriptRun run = RunText("type NumRowEF \"4\"\ndump\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto& controls = run.lastDump["controls"];
  // Rows 0 to 3 in columns 0 and 1; every position named in this file fits 8 × (7 − row) + column,
  // so row 3, column 1 is 8 × 4 + 1 = 33.
  for (int k : {32, 33, 40, 41, 48, 49, 56, 57}) {
    EXPECT_EQ(controls["KeyCA(" + std::to_string(k) + ")"]["picture"], "KeySwitch") << k;
  }
  EXPECT_EQ(controls["KeyNameEF(33)"]["text"], "KeyPad_7");
  EXPECT_EQ(run.lastDump["properties"]["MaxRow"], 3);
  // With no column count typed, the grid keeps two columns, so MaxColumn is 1.
  EXPECT_EQ(run.lastDump["properties"]["MaxColumn"], 1);
}

// Each type, select and choose line raises its event once, also when the text, row or choice
// does not change: the user did the action.
TEST(RunScript, RetypingTheSameTextRaisesItsChangeOnce) {
  // The start grid already holds 3 rows: the change still rebuilds the grid over the hand-removed
  // key and greys the resistor fields.
  const ScriptRun run = RunText("rclick KeyCA(40)\ntype NumRowEF \"3\"\ndump\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // #999999 is the grey the resistor fields take once the grid changes.
  EXPECT_EQ(run.lastDump["controls"]["HiSideREF(1)"]["color"], "#999999");
  EXPECT_EQ(run.lastDump["controls"]["KeyCA(40)"]["picture"], "KeySwitch");
}

TEST(RunScript, PickingTheShownSeriesAppliesItsToleranceAgain) {
  // Row 4 is the series shown from the start, yet selecting it again still overwrites the typed 7
  // with the series' own tolerance.
  const ScriptRun run = RunText("type RPercent \"7\"\nselect SeriesPU 4\ndump\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.lastDump["controls"]["SeriesPU"]["row"], 4);
  EXPECT_EQ(run.lastDump["controls"]["RPercent"]["text"], "1");
  EXPECT_EQ(run.lastDump["properties"]["EseriesPercent"], 1.0);
}

TEST(RunScript, ChoosingTheButtonThatIsOnRaisesItsAction) {
  // MaxDistRB greys the resistor fields each time it is chosen, checked in between.
  const ScriptRun run = RunText("choose MaxDistRB\npress CheckPB\nchoose MaxDistRB\ndump\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // Checking in between does not stop the second choice from greying the fields again.
  EXPECT_EQ(run.lastDump["controls"]["LoSideREF(0)"]["color"], "#999999");
}

// Both buttons are disabled at the start; pressing one writes a note naming the line to err,
// leaves the status at 0 and lets the script go on.
TEST(RunScript, PressOfDisabledButtonWritesANoteAndGoesOn) {
  const ScriptRun run = RunText("press PushButton1\npress GenCodePB \"x.c\"\ndump\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "note: line 1: PushButton1 is disabled; nothing happens\n"
            "note: line 2: GenCodePB is disabled; nothing happens\n");
  EXPECT_EQ(run.lastDump["controls"]["WarningsST"]["text"], "");
  // The empty warnings and the single-space resistor text show that neither press ran its action.
  EXPECT_EQ(run.lastDump["controls"]["HiSideREF(0)"]["text"], " ");
}

// A failed file write shows up as a "message:" line on err while the run goes on: the first path
// lies in a directory that does not exist and the second is the directory itself.
TEST(RunScript, MessageBoxGoesToStandardErrorAndTheRunGoesOn) {
  cli_test::TempDir dir;
  const std::string missing = dir.file("missing/x.c");
  const ScriptRun run = RunText(
      "type ADResEF \"10\"\ntype ADAccEF \"2\"\ntype ADMaxImpEF \"10k\"\npress PushButton1\n"
      "press GenCodePB \"" +
      missing + "\"\npress GenCodePB \"" + dir.path().string() + "\"\ndump\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "message: The text file could not be created.\n"
            "message: The text file could not be created.\n");
  EXPECT_FALSE(run.lastDump.is_null());
  EXPECT_FALSE(std::filesystem::exists(missing));
  // Neither press left a file behind, not even a partial one.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The GenCodePB press shows the message box, and the code line repeats the text as a note with its
// line, since GenCCode has no decoder to give.
TEST(RunScript, DesignWithoutGoodKeyShowsTheMessageAndWritesNothing) {
  cli_test::TempDir dir;
  const std::string file = dir.file("x.c");
  // A 1-bit converter cannot tell six keys apart: the search marks every key overlapping.
  const ScriptRun run =
      RunText("type ADResEF \"1\"\ntype ADMaxImpEF \"10k\"\npress PushButton1\npress GenCodePB \"" +
              file + "\"\ncode\ndump\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "message: There is no key without overlapping A/D ranges, so there is no decoder to "
            "generate.\n"
            "note: line 5: There is no key without overlapping A/D ranges, so there is no decoder "
            "to generate.\n");
  EXPECT_FALSE(std::filesystem::exists(file));
  // The start grid of 3 rows and 2 columns holds the 6 keys that all overlap.
  EXPECT_EQ(run.lastDump["controls"]["WarningsST"]["text"],
            "0 good keys and 6 keys with overlapping A/D ranges.");
}

// No dump runs, so out holds only what code printed, and the file must match it byte for byte.
TEST(RunScript, GenerateCodeWritesTheFileThatCodePrints) {
  cli_test::TempDir dir;
  const std::string file = dir.file("decoder.c");
  const ScriptRun run = RunText(
      "type ADResEF \"10\"\ntype ADAccEF \"2\"\ntype ADMaxImpEF \"10k\"\npress PushButton1\n"
      "press GenCodePB \"" +
      file + "\"\ncode\npress GenCodePB\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(cli_test::ReadFile(file), run.out);
}

TEST(RunScript, CodePrintsExactlyWhatTheGeneratorReturns) {
  const std::string script =
      "type NumColEF \"3\"\ntype ADResEF \"12\"\ntype ADAccEF \"3\"\ntype ADMaxImpEF \"22k\"\n"
      "choose MaxDistRB\nselect SeriesPU 2\npress PushButton1\nrclick KeyCA(58)\n"
      "type KeyNameEF(56) \"Enter\"\nchoose ConstantUint8RB\nchoose ConstantInt1\n"
      "type KeyCodeReturnTypeCB \"uint24\"\ncode\n";
  // The script runs in its own Session; the window built below must reach the same decoder through
  // direct calls.
  const ScriptRun run = RunText(script);
  ASSERT_EQ(run.status, 0) << run.err;

  // The same edits made directly on a window and its options window.
  KbdCalcWI w;
  // The options window is built on w, so its radio buttons and combo box shape the code that w
  // generates.
  CodeGeneratorWI options(w);
  // An index of -1 names a single control; any other value names that member of an array.
  auto type = [&w](const char* name, const char* text, int index = -1) {
    w.ui.setText(w.ui.at(name, index), text);
  };
  type("NumColEF", "3");
  type("ADResEF", "12");
  type("ADAccEF", "3");
  type("ADMaxImpEF", "22k");
  w.ui.setValue(w.ui.at("MaxDistRB"), true);
  w.ui.setRow(w.ui.at("SeriesPU"), 2);
  w.ui.press(w.ui.at("PushButton1"));
  // The last argument set to true is what rclick turns into, a right-click that adds or removes
  // the key.
  w.ui.mouseDown(w.KeyCA(58), 0, 0, true);
  type("KeyNameEF", "Enter", 56);
  options.ui.setValue(options.ui.at("ConstantUint8RB"), true);
  options.ui.setValue(options.ui.at("ConstantInt1"), true);
  options.ui.setText(options.ui.at("KeyCodeReturnTypeCB"), "uint24");
  // GenCCode gives no value when there is no good key, so the assertion first proves this design
  // has one.
  const std::optional<std::string> expected = w.GenCCode();
  ASSERT_TRUE(expected.has_value());
  // code prints the generator's text with nothing added, not even a trailing newline.
  EXPECT_EQ(run.out, *expected);
  // The return type typed into KeyCodeReturnTypeCB appears in the decoder's signature.
  EXPECT_NE(run.out.find("uint24 DecodeKeys( int ADValue)"), std::string::npos);
}

TEST(RunScript, OptionsWindowWritesTheCodeStyleProperties) {
  const ScriptRun run =
      RunText("choose ConstantUint8RB2\ntype ADTypeCB \"uint16\"\nchoose DefineRB1\ndump\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto& p = run.lastDump["properties"];
  // ConstantUint8RB2 combines the AD type typed afterwards into the keyword, with two leading
  // blanks.
  EXPECT_EQ(p["ConstantKeyword"], "  static const uint16");
  EXPECT_EQ(p["ConstantLineDelimiter"], ";");
  EXPECT_EQ(p["DataTypeFromAD"], "uint16");
  // DefineRB1 is on from the start; choosing it raises its action all the same, so the
  // operator chosen last is its " ".
  EXPECT_EQ(p["ConstantAssignmentOperator"], " ");
  // DefineRB1 sets the keycode keyword to a #define.
  EXPECT_EQ(p["ConstantKeycodeKeyword"], "  #define");
}

TEST(RunScript, OpeningTheOptionsWindowAppliesNothing) {
  // A script with only a dump shows the defaults, so creating the options window sets none of its
  // choices.
  const ScriptRun run = RunText("dump\n");
  const auto& p = run.lastDump["properties"];
  EXPECT_EQ(p["DataTypeFromAD"], "int");
  EXPECT_EQ(p["KeyCodeReturnType"], "char");
  EXPECT_EQ(p["ConstantAssignmentOperator"], " ");
}

TEST(RunScript, SeriesPopupSetsTheTolerance) {
  const ScriptRun run = RunText("select SeriesPU 1\ndump\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.lastDump["controls"]["SeriesPU"]["row"], 1);
  // Row 1 of the series menu sets a 10 percent tolerance, shown both as text and as a number.
  EXPECT_EQ(run.lastDump["controls"]["RPercent"]["text"], "10");
  EXPECT_EQ(run.lastDump["properties"]["EseriesPercent"], 10.0);
}

TEST(RunScript, ContextualClickAddsAKeyBeyondTheTypedSize) {
  // Row 5, column 6 is position 22.
  const ScriptRun run = RunText("type NumColEF \"4\"\nrclick KeyCA(22)\ndump\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto& d = run.lastDump;
  EXPECT_EQ(d["controls"]["KeyCA(22)"]["picture"], "KeySwitch");
  EXPECT_EQ(d["controls"]["KeyNameEF(22)"]["visible"], true);
  EXPECT_EQ(d["properties"]["DisableKeyRedrawRow"], true);
  EXPECT_EQ(d["properties"]["DisableKeyRedrawCol"], true);
  EXPECT_EQ(d["properties"]["MaxRow"], 5);
  EXPECT_EQ(d["properties"]["MaxColumn"], 6);
  EXPECT_EQ(d["controls"]["LoSideREF(0)"]["color"], "#999999");
}

TEST(RunScript, HexCheckBoxRedisplaysTheCounts) {
  const ScriptRun run = RunText(
      "type ADResEF \"10\"\ntype ADAccEF \"2\"\ntype ADMaxImpEF \"10k\"\npress PushButton1\n"
      "click KeyCA(57)\ntoggle ADHexCB\ndump\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // Row 0, column 1: counts 395 to 411.
  EXPECT_EQ(run.lastDump["controls"]["ADHexCB"]["value"], true);
  EXPECT_EQ(run.lastDump["controls"]["ADCntMinEF"]["text"], "18B");
  EXPECT_EQ(run.lastDump["controls"]["ADCntMaxEF"]["text"], "19B");
}

// ---- The fixture of the resistor search ----

TEST(RunScript, FindSessionFixture) {
  // The script comes from TAVLIN_TEST_DATA, so the test depends on that directory holding
  // find_session.tks.
  std::ifstream file(std::string(TAVLIN_TEST_DATA) + "/find_session.tks");
  ASSERT_TRUE(file) << "find_session.tks";
  std::ostringstream out, err;
  Session session(out, err);
  ASSERT_EQ(RunScript(file, session, err), 0) << err.str();
  // The search must raise no message box and leave no notes.
  EXPECT_EQ(err.str(), "");

  std::istringstream lines(out.str());
  std::string first, second, extra;
  ASSERT_TRUE(std::getline(lines, first));
  ASSERT_TRUE(std::getline(lines, second));
  // Exactly two dumps: the first after the search, the second after a key was inspected.
  EXPECT_FALSE(std::getline(lines, extra));

  const nlohmann::json found = nlohmann::json::parse(first);
  const auto& c = found["controls"];
  // Only the first two high-side and low-side fields are filled; the rest stay empty.
  EXPECT_EQ(c["HiSideREF(0)"]["text"], "10.0k");
  EXPECT_EQ(c["HiSideREF(1)"]["text"], "6.49k");
  EXPECT_EQ(c["HiSideREF(2)"]["text"], "");
  EXPECT_EQ(c["LoSideREF(0)"]["text"], "2.21k");
  EXPECT_EQ(c["LoSideREF(1)"]["text"], "2.21k");
  EXPECT_EQ(c["LoSideREF(2)"]["text"], "");
  EXPECT_EQ(c["HiSideREF(1)"]["color"], "#000000");
  EXPECT_EQ(c["WarningsST"]["text"], "6 good keys and 0 keys with overlapping A/D ranges.");
  EXPECT_EQ(c["GenCodePB"]["enabled"], true);
  EXPECT_EQ(c["PushButton1"]["enabled"], true);
  // NoKeysPressed is true after the search and false once a key is clicked.
  EXPECT_EQ(found["properties"]["NoKeysPressed"], true);

  // Key 56 (row 0, column 0) gives counts 0 to 3, key 48 (row 1, column 0) 180 to 191:
  // the gap between them is 180 - 3.
  const nlohmann::json inspected = nlohmann::json::parse(second);
  const auto& i = inspected["controls"];
  EXPECT_EQ(i["ADOutputVoltageEF"]["text"], "0.5973");
  EXPECT_EQ(i["ADCntMinEF"]["text"], "180");
  EXPECT_EQ(i["ADCntMaxEF"]["text"], "191");
  EXPECT_EQ(i["DeltaEF"]["text"], "177");
  EXPECT_EQ(i["KeyNameEF(56)"]["text"], "Enter");
  const auto& p = inspected["properties"];
  EXPECT_EQ(p["NoKeysPressed"], false);
  // 2210.0 is the 2.21k of the low-side fields written in ohms.
  EXPECT_EQ(p["PullDownSum"], 2210.0);
  EXPECT_EQ(p["LastLow"], 180.0);
  EXPECT_EQ(p["LastHigh"], 191.0);
  // ADCountMin and ADCountMax are the same window as LastLow and LastHigh, as integers rather than
  // doubles.
  EXPECT_EQ(p["ADCountMin"], 180);
  EXPECT_EQ(p["ADCountMax"], 191);
}

}  // namespace
}  // namespace tavlin::cli
