// Design files from the command line: open and save in session scripts, --design and --save on
// the everyday commands, a design saved by one run and opened by another, and files that are no
// sound design refused without changing anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/dump.h"
#include "cli/script.h"
#include "design/designapply.h"
#include "process.h"
#include "support/case_name.h"
#include "support/window_compare.h"

namespace tavlin::cli_test {
namespace {

using tavlin::testing::CaseName;
using Json = nlohmann::json;

const std::string kProgram = TAVLIN_KBD;

ProcessResult Kbd(const std::vector<std::string>& args, const std::string& input = {}) {
  return RunProcess(kProgram, args, input);
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A JSON string literal for a script line.
std::string Literal(const std::string& text) {
  return Json(text).dump();
}

// The last line of `out` that is a state dump.
Json LastDump(const std::string& out) {
  std::istringstream lines(out);
  std::string line;
  Json dump;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.front() == '{') dump = Json::parse(line);
  }
  return dump;
}

// A dump without what the inspection and the search leave behind, which an opened design
// shows as a window just opened does.
Json Settled(Json dump) {
  std::vector<std::string> transient;
  for (const auto& [id, state] : dump["controls"].items()) {
    if (tavlin::testing::IsTransient(id.substr(0, id.find('(')))) transient.push_back(id);
  }
  for (const std::string& id : transient) dump["controls"].erase(id);
  for (std::string_view name : tavlin::testing::kTransientProperties) {
    dump["properties"].erase(std::string(name));
  }
  return dump;
}

// A dump without the view that a design file does not keep: the hexadecimal display, the names
// of the positions without a key, and the results line (an opened design shows Check's).
Json WithoutView(Json dump) {
  dump["controls"].erase("ADHexCB");
  dump["controls"].erase("WarningsST");
  for (int k = 0; k < 64; ++k) {
    const std::string name = "KeyNameEF(" + std::to_string(k) + ")";
    if (dump["controls"][name]["visible"] == false) dump["controls"].erase(name);
  }
  return dump;
}

// What differs between two dumps, as JSON patches (empty when they are equal).
std::string Differences(const Json& a, const Json& b) {
  const Json patch = Json::diff(a, b);
  return patch.empty() ? std::string() : patch.dump(1);
}

// A session that leaves much to save: a 4 x 3 grid on an 8-bit converter at 2.5 % (Find marks
// overlapping keys), keys added and removed by hand, names, a name left on a removed key, the
// E24 series, hexadecimal counts, a code style, an inspected key.
const char* const kRichSession =
    "type ADResEF \"8\"\n"
    "type ADAccEF \"1\"\n"
    "type ADMaxImpEF \"10k\"\n"
    "type NumRowEF \"4\"\n"
    "type NumColEF \"3\"\n"
    "select SeriesPU 2\n"
    "type RPercent \"2.5\"\n"
    "type KeyNameEF(48) \"Enter\"\n"
    "type KeyNameEF(34) \"Spare\"\n"
    "rclick KeyCA(34)\n"
    "rclick KeyCA(8)\n"
    "type KeyNameEF(8) \"Fn \\u00b5\"\n"
    "press PushButton1\n"
    "choose ConstantUint8RB2\n"
    "choose ConstantInt1\n"
    "type ADTypeCB \"uint16_t\"\n"
    "type KeyCodeReturnTypeCB \"uint24\"\n"
    "toggle ADHexCB\n"
    "click KeyCA(49)\n";

// A session of the program's windows with its own output and error streams.
struct Windows {
  std::ostringstream out, err;
  cli::Session session{out, err};

  // Runs script lines; returns the exit status.
  int lines(const std::string& script) {
    std::istringstream in(script);
    return cli::RunScript(in, session, err);
  }
  Json dump() { return cli::StateDump(session.design()); }
};

TEST(OpenInScript, ReplacesTheDesignAndTheOptionsWindowShowsIt) {
  TempDir dir;
  const std::string file = dir.file("keypad.tkd");
  Windows saving;
  ASSERT_EQ(saving.lines(std::string(kRichSession) + "save " + Literal(file) + "\n"), 0);
  ASSERT_EQ(saving.err.str(), "");
  const Json saved = saving.dump();
  // The session reaches what it is meant to: a hand-added key beyond the typed rows, marks.
  ASSERT_NE(saved["controls"]["KeyCA(8)"]["picture"], "qqqqq");
  ASSERT_EQ(saved["properties"]["DisableKeyRedrawRow"], true);
  ASSERT_TRUE(Contains(saved.dump(), "KeySwitchHiLite"));

  Windows opening;
  opening.lines("type NumRowEF \"6\"\nrclick KeyCA(0)\nchoose ConstantInt\nclick KeyCA(56)\n");
  ASSERT_EQ(opening.lines("open " + Literal(file) + "\n"), 0);
  EXPECT_EQ(opening.err.str(), "");
  const Json opened = opening.dump();
  // The window shows what Check shows of the saved values: the marks and results the saving
  // window showed after Find.
  EXPECT_EQ(Differences(WithoutView(Settled(saved)), WithoutView(Settled(opened))), "");
  EXPECT_EQ(opened["controls"]["KeyNameEF(34)"]["text"], "KeyPad_XX");
  EXPECT_EQ(opened["controls"]["WarningsST"]["text"],
            "4 good keys and 8 keys with overlapping A/D ranges.");
  // What the inspection showed starts afresh.
  Windows start;
  const Json startDump = start.dump();
  for (std::string_view name : tavlin::testing::kTransientControls) {
    EXPECT_EQ(opened["controls"][std::string(name)], startDump["controls"][std::string(name)])
        << name;
  }
  EXPECT_EQ(opened["properties"]["NoKeysPressed"], true);

  // The options window shows the opened style.
  ControlModel& options = opening.session.options().ui;
  EXPECT_TRUE(options.at("ConstantUint8RB2").value);
  EXPECT_FALSE(options.at("ConstantInt").value);
  EXPECT_TRUE(options.at("ConstantInt1").value);
  EXPECT_EQ(options.at("ADTypeCB").text, "uint16_t");
  EXPECT_EQ(options.at("KeyCodeReturnTypeCB").text, "uint24");
  EXPECT_EQ(opening.session.design().GenCCode(), saving.session.design().GenCCode());
}

// A file that is no sound design: its content, and a part of the message after the path.
struct BadFile {
  const char* name;
  std::string content;  // "<folder>" for a folder, "<none>" for no file at all
  std::string message;
};

class OpenBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(OpenBadFile, ChangesNothingAndSaysWhy) {
  TempDir dir;
  const BadFile& c = GetParam();
  const std::string file = dir.file("bad.tkd");
  if (c.content == "<folder>") {
    std::filesystem::create_directory(file);
  } else if (c.content != "<none>") {
    WriteFile(file, c.content);
  }
  Windows run;
  ASSERT_EQ(run.lines(kRichSession), 0);
  const Json before = run.dump();
  // The run goes on after the message: the dump after it ran.
  EXPECT_EQ(run.lines("open " + Literal(file) + "\ndump\n"), 0);
  EXPECT_EQ(Differences(before, LastDump(run.out.str())), "");
  EXPECT_EQ(Differences(before, run.dump()), "");
  const std::string err = run.err.str();
  EXPECT_TRUE(err.starts_with("message: ")) << err;
  EXPECT_TRUE(Contains(err, "\"" + file + "\"")) << err;
  EXPECT_TRUE(Contains(err, c.message)) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

std::string ValidDesign() {
  Windows start;
  return DesignText(CaptureDesign(start.session.design()));
}

std::string Damaged(const std::string& pointer, const Json& value) {
  Json j = Json::parse(ValidDesign());
  j[Json::json_pointer(pointer)] = value;
  return j.dump(2);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenBadFile,
    ::testing::Values(
        BadFile{"NotJson", "#define KeyPad_0_LoLimit 0\n", "is not a design file: it is not JSON"},
        BadFile{"Empty", "", "is not a design file: it is not JSON"},
        BadFile{"ForeignJson", "{\"name\": \"keypad\", \"keys\": 12}",
                "is not a design file: member \"format\" is missing."},
        BadFile{"OtherFormat", Damaged("/format", "Tavlin keypad layout"),
                "is not a design file: member \"format\" is \"Tavlin keypad layout\""},
        BadFile{"NewerVersion", Damaged("/version", 3),
                "was saved by a newer version of the program: member \"version\" is 3"},
        BadFile{"WrongType", Damaged("/rows", 4),
                "could not be opened: member \"rows\" must be a string, not a number."},
        BadFile{"SeriesUnknown", Damaged("/series", "E7"),
                "member \"series\" must be \"E6\", \"E12\", \"E24\", \"E48\", \"E96\" or "
                "\"E192\", not \"E7\"."},
        BadFile{"KeyRow8", Damaged("/keys/3/row", 8),
                "member \"keys[3].row\" must be a whole number from 0 to 7, not 8."},
        BadFile{"LastMemberBroken", Damaged("/decoderStyle/returnType", false),
                "member \"decoderStyle.returnType\" must be a string, not true or false"},
        BadFile{"Missing", "<none>", "could not be opened: No such file or directory."},
        BadFile{"Folder", "<folder>", "could not be opened: it is a folder."}),
    CaseName());

TEST(SaveInScript, FailureIsAMessageAndTheRunGoesOn) {
  TempDir dir;
  const std::string file = dir.file("missing/keypad.tkd");
  Windows run;
  EXPECT_EQ(run.lines("save " + Literal(file) + "\ntype NumRowEF \"2\"\n"), 0);
  EXPECT_EQ(run.err.str(), "message: The design could not be saved to \"" + file + "\".\n");
  EXPECT_EQ(run.session.design().text("NumRowEF"), "2");
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

// ---- Two runs of the program ----

TEST(TwoRuns, SavedByOneOpenedByAnotherIsTheSameDesign) {
  TempDir dir;
  const std::string file = dir.file("keypad.tkd");
  const ProcessResult first =
      Kbd({"run", "-"}, std::string(kRichSession) + "save " + Literal(file) + "\ndump\n");
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(first.err, "");
  const ProcessResult second = Kbd({"run", "-"}, "open " + Literal(file) + "\ndump\ncode\n");
  ASSERT_EQ(second.status, 0) << second.err;
  ASSERT_EQ(second.err, "");
  const Json saved = LastDump(first.out);
  const Json opened = LastDump(second.out);
  EXPECT_EQ(Differences(WithoutView(Settled(saved)), WithoutView(Settled(opened))), "");
  // Key grid and names included.
  EXPECT_EQ(opened["controls"]["KeyNameEF(8)"]["text"], "Fn \xc2\xb5");
  EXPECT_EQ(opened["controls"]["KeyNameEF(34)"]["visible"], false);
  EXPECT_EQ(opened["controls"]["KeyCA(34)"]["picture"], "qqqqq");
  // The decoder of the opened design is the saved one's.
  const ProcessResult code = Kbd({"run", "-"}, std::string(kRichSession) + "code\n");
  EXPECT_TRUE(Contains(second.out, code.out));
}

// The converter of the worked search: 10 bits, +-2 counts, 10k maximum impedance.
const std::vector<std::string> kConverter = {"--bits", "10",          "--accuracy",
                                             "2",      "--impedance", "10k"};

std::vector<std::string> Args(std::vector<std::string> head) {
  head.insert(head.end(), kConverter.begin(), kConverter.end());
  return head;
}

TEST(EverydayCommands, SaveThenOpenGivesTheSameDesign) {
  TempDir dir;
  const std::string file = dir.file("keypad.tkd");
  const ProcessResult found =
      Kbd(Args({"find", "--rows", "4", "--toggle-key", "5,1", "--name", "0,0=Enter",
                "--limit-style", "uint16", "--ad-type", "uint16_t", "--save", file, "--dump"}));
  ASSERT_EQ(found.status, 0) << found.err;
  // Check on the opened design analyses the same values: the same window.
  const ProcessResult checked = Kbd({"check", "--design", file, "--dump"});
  ASSERT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(Differences(Settled(LastDump(found.out)), Settled(LastDump(checked.out))), "");
}

TEST(EverydayCommands, OptionsChangeTheOpenedDesign) {
  TempDir dir;
  const std::string file = dir.file("keypad.tkd");
  ASSERT_EQ(Kbd(Args({"find", "--save", file})).status, 0);
  const ProcessResult r = Kbd({"check", "--design", file, "--rows", "4", "--dump"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json dump = LastDump(r.out);
  EXPECT_EQ(dump["controls"]["NumRowEF"]["text"], "4");
  EXPECT_EQ(dump["controls"]["ADResEF"]["text"], "10");
  EXPECT_EQ(dump["controls"]["HiSideREF(1)"]["text"], "6.49k");
  EXPECT_EQ(dump["properties"]["MaxRow"], 3);
}

TEST(EverydayCommands, GenerateTakesTheDesignsValuesWithoutSearching) {
  TempDir dir;
  const std::string file = dir.file("keypad.tkd");
  // Values that no search of this design gives: E12 values on an E96 design.
  const std::vector<std::string> values = {"--hi", "10k,6.8k", "--lo", "2.2k,2.2k"};
  std::vector<std::string> save = Args({"check", "--save", file});
  save.insert(save.end(), values.begin(), values.end());
  ASSERT_EQ(Kbd(save).status, 0);
  std::vector<std::string> direct = Args({"generate"});
  direct.insert(direct.end(), values.begin(), values.end());
  const ProcessResult expected = Kbd(direct);
  ASSERT_EQ(expected.status, 0) << expected.err;
  const ProcessResult fromFile = Kbd({"generate", "--design", file});
  ASSERT_EQ(fromFile.status, 0) << fromFile.err;
  EXPECT_EQ(fromFile.out, expected.out);
  EXPECT_TRUE(Contains(fromFile.out, "--- 6.8k")) << fromFile.out;

  // A design without values is searched, as without --design.
  const std::string empty = dir.file("empty.tkd");
  ASSERT_EQ(Kbd(Args({"check", "--save", empty})).status, 0);
  EXPECT_EQ(Kbd({"generate", "--design", empty}).out, Kbd(Args({"generate"})).out);
}

TEST(EverydayCommands, BadDesignFileStopsTheCommand) {
  TempDir dir;
  const std::string file = dir.file("bad.tkd");
  WriteFile(file, Damaged("/keys/0/row", 8));
  const ProcessResult r = Kbd(Args({"find", "--design", file, "--save", dir.file("out.tkd")}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "The design \"" + file +
                       "\" could not be opened: member \"keys[0].row\" must be a whole "
                       "number from 0 to 7, not 8.\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.tkd")));
}

TEST(EverydayCommands, SaveOnlyAfterSuccessAndSaysWhenItCannot) {
  TempDir dir;
  // A command that fails saves nothing.
  const ProcessResult refused = Kbd({"find", "--bits", "10", "--save", dir.file("a.tkd")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("a.tkd")));
  // A file that cannot be written.
  const std::string missing = dir.file("missing/b.tkd");
  const ProcessResult unwritable = Kbd(Args({"find", "--save", missing}));
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err, "The design could not be saved to \"" + missing + "\".\n");
  EXPECT_TRUE(Contains(unwritable.out, "6 good keys")) << unwritable.out;
  // Saving over an existing design replaces it whole.
  const std::string file = dir.file("c.tkd");
  WriteFile(file, std::string(100000, 'x'));
  ASSERT_EQ(Kbd(Args({"find", "--save", file})).status, 0);
  EXPECT_EQ(Kbd({"check", "--design", file}).status, 0);
}

struct HelpCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> parts;
};

class DesignFileHelp : public ::testing::TestWithParam<HelpCase> {};

TEST_P(DesignFileHelp, Describes) {
  const ProcessResult r = Kbd(GetParam().args);
  EXPECT_EQ(r.status, 0);
  for (const std::string& part : GetParam().parts) EXPECT_TRUE(Contains(r.out, part)) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DesignFileHelp,
    ::testing::Values(
        HelpCase{"Find", {"find", "--help"}, {"--design FILE", "--save FILE", ".tkd"}},
        HelpCase{"Check", {"check", "--help"}, {"--design FILE", "--save FILE"}},
        HelpCase{"Inspect", {"inspect", "--help"}, {"--design FILE", "--save FILE"}},
        HelpCase{"Generate",
                 {"generate", "--help"},
                 {"--design FILE", "--save FILE", "or the --design file holds them"}},
        HelpCase{"Run", {"run", "--help"}, {"open PATH", "save PATH"}},
        HelpCase{"Program", {"--help"}, {"--save keypad.tkd", "--design keypad.tkd"}}),
    CaseName());

// ---- Every command works on the design it is given ----

// The resistor lines of a summary: "  top      HiSideREF(0)  10k" and so on.
std::string ResistorLines(const std::string& summary) {
  std::istringstream lines(summary);
  std::string line, ladder;
  while (std::getline(lines, line)) {
    if (line.rfind("  ", 0) == 0 && Contains(line, "SideREF(")) ladder += line + '\n';
  }
  return ladder;
}

struct GivenCase {
  const char* name;
  std::vector<std::string> args;  // the command; the design file and -o follow
  const char* output;             // the file of -o, or nothing
};

class GivenDesign : public ::testing::TestWithParam<GivenCase> {};

TEST_P(GivenDesign, UsesTheFilesValuesAndSearchesOnlyWithFind) {
  TempDir dir;
  const std::string file = dir.file("keypad.tkd");
  // Values that no search of this design gives: E12 values on an E96 design.
  ASSERT_EQ(Kbd(Args({"check", "--hi", "10k,6.8k", "--lo", "2.2k,2.2k", "--save", file})).status,
            0);
  const std::string given = ResistorLines(Kbd({"check", "--design", file}).out);
  ASSERT_TRUE(Contains(given, "HiSideREF(1)  6.8k\n")) << given;
  const std::string found = ResistorLines(Kbd({"find", "--design", file}).out);
  ASSERT_NE(found, given);

  std::vector<std::string> args = GetParam().args;
  args.insert(args.end(), {"--design", file});
  if (GetParam().output != nullptr) args.insert(args.end(), {"-o", dir.file(GetParam().output)});
  const ProcessResult asGiven = Kbd(args);
  EXPECT_NE(asGiven.status, 2) << asGiven.err;
  EXPECT_EQ(ResistorLines(asGiven.out), given) << asGiven.out << asGiven.err;
  args.emplace_back("--find");
  const ProcessResult searched = Kbd(args);
  EXPECT_NE(searched.status, 2) << searched.err;
  EXPECT_EQ(ResistorLines(searched.out), found) << searched.out << searched.err;
}

INSTANTIATE_TEST_SUITE_P(Commands, GivenDesign,
                         ::testing::Values(GivenCase{"Check", {"check"}, nullptr},
                                           GivenCase{"Inspect", {"inspect", "1,1"}, nullptr},
                                           GivenCase{"Generate", {"generate"}, "keypad.c"},
                                           GivenCase{"Map", {"map"}, "map.svg"},
                                           GivenCase{
                                               "Verify", {"verify", "--builds", "200"}, nullptr}),
                         CaseName());

TEST(GivenDesign, ADesignWithoutValuesIsCheckedAsItStandsUnlessASearchIsAsked) {
  TempDir dir;
  const std::string empty = dir.file("empty.tkd");
  ASSERT_EQ(Kbd(Args({"check", "--save", empty})).status, 0);
  const std::string found = ResistorLines(Kbd(Args({"find"})).out);
  EXPECT_TRUE(Contains(ResistorLines(Kbd({"check", "--design", empty}).out), "(empty)"));
  EXPECT_EQ(ResistorLines(Kbd({"check", "--design", empty, "--find"}).out), found);
  EXPECT_EQ(ResistorLines(Kbd({"map", "--design", empty, "-o", dir.file("m.svg")}).out), found);
}

TEST(GivenDesign, ScriptLinesAfterOpenWorkOnTheFilesValues) {
  TempDir dir;
  const std::string file = dir.file("keypad.tkd");
  ASSERT_EQ(Kbd(Args({"check", "--hi", "10k,6.8k", "--lo", "2.2k,2.2k", "--save", file})).status,
            0);
  // What the window does after File > Open Design: Check, a key inspected, the decoder.
  const ProcessResult r =
      Kbd({"run", "-"}, "open " + Literal(file) + "\npress CheckPB\nclick KeyCA(49)\ndump\ncode\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Json dump = LastDump(r.out);
  EXPECT_EQ(dump["controls"]["HiSideREF(1)"]["text"], "6.8k");
  EXPECT_EQ(dump["controls"]["LoSideREF(0)"]["text"], "2.2k");
  const std::string inspected = Kbd({"inspect", "1,1", "--design", file}).out;
  EXPECT_TRUE(Contains(inspected,
                       "A/D counts " + dump["controls"]["ADCntMinEF"]["text"].get<std::string>() +
                           " to " + dump["controls"]["ADCntMaxEF"]["text"].get<std::string>()))
      << inspected;
  EXPECT_TRUE(Contains(r.out, Kbd({"generate", "--design", file}).out));
}

class FindHelp : public ::testing::TestWithParam<HelpCase> {};

TEST_P(FindHelp, Describes) {
  const ProcessResult r = Kbd(GetParam().args);
  EXPECT_EQ(r.status, 0);
  for (const std::string& part : GetParam().parts) EXPECT_TRUE(Contains(r.out, part)) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FindHelp,
    ::testing::Values(
        HelpCase{"Find", {"find", "--help"}, {"--find", "find always does"}},
        HelpCase{"Check", {"check", "--help"}, {"--find", "run Find Resistor Values first"}},
        HelpCase{"Inspect", {"inspect", "--help"}, {"--find", "unless --find searches"}},
        HelpCase{"Generate", {"generate", "--help"}, {"--find", "--find searches all the same"}},
        HelpCase{"Map", {"map", "--help"}, {"--find", "or the --design file holds them"}},
        HelpCase{"Verify", {"verify", "--help"}, {"--find", "or the --design file holds them"}},
        HelpCase{"Best", {"best", "--help"}, {"--find", "its own search"}},
        HelpCase{"Run", {"run", "--help"}, {"the lines after it work on the file's resistor"}}),
    CaseName());

}  // namespace
}  // namespace tavlin::cli_test
