// tavlin-kbd run as a process: exit statuses, output, session scripts from files and standard
// input, and decoders that the C compiler accepts.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "model/appinfo.h"
#include "process.h"
#include "support/case_name.h"

namespace tavlin::cli_test {
namespace {

using tavlin::testing::CaseName;

// The program under test, from the TAVLIN_KBD macro.
const std::string kProgram = TAVLIN_KBD;
// The folder holding the session scripts and the golden decoder read below.
const std::string kData = TAVLIN_TEST_DATA;

// Runs the program with input as its standard input, which is empty unless a script is given.
ProcessResult Kbd(const std::vector<std::string>& args, const std::string& input = {}) {
  return RunProcess(kProgram, args, input);
}

// Substring search; an empty part matches any text, which StatusCase relies on.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The converter of the worked search: 10 bits, +-2 counts, 10k maximum impedance.
const std::vector<std::string> kConverter = {"--bits", "10",          "--accuracy",
                                             "2",      "--impedance", "10k"};

// The tail goes after the head, so the command word stays first. Passing another tail replaces the
// whole converter, as the bit-count cases below do.
std::vector<std::string> Args(std::vector<std::string> head,
                              const std::vector<std::string>& tail = kConverter) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The 3 x 2 search must print these four resistors, six good keys and the key table line for row 1
// of column 0.
TEST(Find, WorkedExampleOfTheSearch) {
  const ProcessResult r = Kbd({"find", "--rows", "3", "--cols", "2", "--bits", "10", "--accuracy",
                               "2", "--impedance", "10k"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(Contains(r.out, "HiSideREF(0)  10.0k\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "HiSideREF(1)  6.49k\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "LoSideREF(0)  2.21k\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "LoSideREF(1)  2.21k\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "6 good keys and 0 keys with overlapping A/D ranges.\n")) << r.out;
  // The key table: row 1 of column 0 has the window 180 to 191.
  EXPECT_TRUE(Contains(r.out, "  1    0  KeyPad_1   0.5973      180       191\n")) << r.out;
}

// One command line and what it must produce: its exit status, a text that standard output must
// contain, and a text that standard error must contain, where an empty err demands empty standard
// error.
struct StatusCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* out;  // a part of standard output ("" for any)
  const char* err;  // a part of standard error ("" for none at all)
};

class ExitStatus : public ::testing::TestWithParam<StatusCase> {};

// out is always checked with Contains, so an empty out accepts any standard output.
TEST_P(ExitStatus, AndOutput) {
  const StatusCase& c = GetParam();
  const ProcessResult r = Kbd(c.args);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_TRUE(Contains(r.out, c.out)) << r.out;
  // *c.err is the first character, so an empty string selects the branch that requires no error
  // output at all.
  if (*c.err) {
    EXPECT_TRUE(Contains(r.err, c.err)) << r.err;
  } else {
    EXPECT_EQ(r.err, "");
  }
}

// The whole message, trailing newline included, printed for any matrix or converter field out of
// range.
const char* const kInvalid =
    "Number of Columns must be from 2 to 8, Number of Rows must be from 1 to 8, and A/D "
    "parameters must be filled in with positive numbers.\n";

// Command-line mistakes exit with 2 and inputs the design rejects with 1. Successful runs exit
// with 0, with or without a warning on standard error.
INSTANTIATE_TEST_SUITE_P(
    Commands, ExitStatus,
    ::testing::Values(
        StatusCase{"Help", {"--help"}, 0, "find", ""},
        StatusCase{"HelpNamesVersion", {"--help"}, 0, "--version", ""},
        StatusCase{"RunHelp", {"run", "--help"}, 0, "press GenCodePB PATH", ""},
        StatusCase{"FindHelp", {"find", "--help"}, 0, "--toggle-key", ""},
        StatusCase{"CheckHelp", {"check", "--help"}, 0, "--hi", ""},
        StatusCase{"InspectHelp", {"inspect", "--help"}, 0, "R,C", ""},
        StatusCase{"GenerateHelp", {"generate", "--help"}, 0, "--output", ""},
        StatusCase{"NoCommand", {}, 2, "", "A subcommand is required"},
        StatusCase{"UnknownCommand",
                   {"frob"},
                   2,
                   "",
                   "tavlin-kbd: unknown command \"frob\"; the commands are run, find, check, "
                   "inspect, best, generate, map, verify."},
        StatusCase{"UnknownOption", {"find", "--colour", "red"}, 2, "", "--colour"},
        StatusCase{"KeyRowOutOfRange",
                   {"find", "--toggle-key", "8,0"},
                   2,
                   "",
                   "expected R,C with row R and column C from 0 to 7, not 8,0"},
        StatusCase{"MalformedKey", {"inspect", "1;1"}, 2, "", "not 1;1"},
        StatusCase{"MalformedKeyName", {"find", "--name", "1,1"}, 2, "", "R,C=TEXT"},
        StatusCase{"InspectWithoutKey", {"inspect"}, 2, "", "KEY"},
        StatusCase{"UnknownSeries", {"find", "--series", "E7"}, 2, "", "E7"},
        StatusCase{"UnknownStyle", {"generate", "--limit-style", "long"}, 2, "", "long"},
        StatusCase{"TooManyValues", {"check", "--lo", "1,2,3,4,5,6,7,8"}, 2, "", "at most 7"},
        StatusCase{"JsonNeedsFileForGenerate", Args({"generate", "--json"}), 2, "", "--output"},
        StatusCase{"RunWithoutScript", {"run"}, 2, "", "SCRIPT"},
        StatusCase{"RunMissingScript",
                   {"run", "/nonexistent/script.tks"},
                   2,
                   "",
                   "cannot read the script /nonexistent/script.tks"},
        StatusCase{"FindWithoutImpedance", {"find", "--bits", "10"}, 1, "", kInvalid},
        StatusCase{"FindWithNineRows", Args({"find", "--rows", "9"}), 1, "", kInvalid},
        StatusCase{"FindWithOneColumn", Args({"find", "--cols", "1"}), 1, "", kInvalid},
        StatusCase{"FindWithZeroVolts", Args({"find", "--vref", "0"}), 1, "", kInvalid},
        StatusCase{"InspectInvalid", {"inspect", "0,0"}, 1, "", kInvalid},
        StatusCase{"GenerateInvalid", {"generate"}, 1, "", kInvalid},
        // Check runs on the keys as drawn, whatever the matrix fields hold.
        StatusCase{"CheckNeedsNoValidMatrixFields", Args({"check", "--rows", "9"}), 0,
                   "keys with overlapping", ""},
        // ... but not on a converter that no arithmetic of counts describes.
        StatusCase{"CheckWithEmptyConverter", {"check"}, 1, "", kInvalid},
        StatusCase{"ZeroBits", {"check", "--bits", "0", "--accuracy", "1"}, 1, "", kInvalid},
        StatusCase{"EmptyResolution", {"check", "--accuracy", "1"}, 1, "", kInvalid},
        StatusCase{"NegativeBits",
                   Args({"check", "--bits", "-3", "--accuracy", "2"}, {"--impedance", "10k"}), 1,
                   "", "The A/D resolution must be from 1 to 32 bits.\n"},
        StatusCase{"ThirtyThreeBits",
                   Args({"verify", "--bits", "33", "--accuracy", "2"}, {"--impedance", "10k"}), 1,
                   "", "The A/D resolution must be from 1 to 32 bits.\n"},
        StatusCase{"FortyBits",
                   Args({"generate", "--bits", "40", "--accuracy", "2"}, {"--impedance", "10k"}), 1,
                   "", "The A/D resolution must be from 1 to 32 bits.\n"},
        StatusCase{"NegativeAccuracy",
                   Args({"find", "--bits", "10", "--accuracy", "-1"}, {"--impedance", "10k"}), 1,
                   "", "The A/D accuracy must not be negative"},
        // A resistor text read only in part: a warning naming the field, and the command runs.
        StatusCase{"RkmTextWarns", Args({"check", "--hi", "10k,4k7", "--lo", "2.21k,2.21k"}), 0,
                   "good keys",
                   "warning: column resistor 1 (HiSideREF(1)): \"4k7\" reads as 4 \xCE\xA9; in "
                   "RKM notation it means 4700 \xCE\xA9, typed \"4.7k\".\n"},
        StatusCase{"FindNonRectangular",
                   Args({"find", "--toggle-key", "2,1", "--name", "0,0=Enter"}), 0,
                   "5 good keys and 0 keys with overlapping A/D ranges.", ""},
        StatusCase{"FindEnhanced", Args({"find", "--rows", "4", "--cols", "4", "--enhanced"}), 0,
                   "16 good keys and 0 keys with overlapping A/D ranges.", ""},
        StatusCase{"NegativeTemperature", Args({"find", "--temp-min", "-20"}), 0, "good keys", ""},
        StatusCase{"GenerateWithoutGoodKey",
                   {"generate", "--bits", "1", "--impedance", "10k"},
                   1,
                   "",
                   "There is no key without overlapping A/D ranges, so there is no decoder to "
                   "generate.\n"}),
    CaseName());

// The same text as the About window shows.
TEST(Version, PrintsTheVersionAndEnds) {
  // Options or commands after --version are not run: the output is only the version text and the
  // status is 0.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, std::vector<std::string>{"--version", "find"}}) {
    const ProcessResult r = Kbd(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(kVersionText) + "\n");
    EXPECT_EQ(r.err, "");
  }
}

#ifdef TAVLIN_MANPAGE
// The manual page holds every command's help as the program prints it now, and its version.
TEST(ManualPage, HoldsTheHelpOfEveryCommand) {
  // The manual page is installed compressed, so zcat prints its roff source.
  const ProcessResult page = RunProcess("/bin/zcat", {TAVLIN_MANPAGE});
  ASSERT_EQ(page.status, 0) << page.err;
  EXPECT_TRUE(Contains(page.out, ".TH TAVLIN-KBD \"1\"")) << page.out;
  EXPECT_TRUE(Contains(page.out, "\"tavlin-kbd " + std::string(kShortVersion) + "\""));
  EXPECT_TRUE(Contains(page.out, "\\-\\-version"));
  // Only these five commands have their help checked against the page.
  for (const char* command : {"run", "find", "check", "inspect", "generate"}) {
    EXPECT_TRUE(Contains(page.out, std::string("\n.SS ") + command + "\n")) << command;
    const ProcessResult help = Kbd({command, "--help"});
    ASSERT_EQ(help.status, 0);
    std::istringstream lines(help.out);
    std::string line;
    while (std::getline(lines, line)) {
      // As the page writes help text: backslashes escaped, a leading dot or quote protected.
      std::string roff;
      // A help line that starts with "." or "'" would be read as a roff request, so the page puts
      // \& in front of it. For example ".x" becomes "\&.x".
      if (!line.empty() && (line[0] == '.' || line[0] == '\'')) roff = "\\&";
      // Each backslash is written as \e, so "a\b" becomes "a\eb". Each converted line must appear
      // as a whole line of the page.
      for (char ch : line) roff += ch == '\\' ? std::string("\\e") : std::string(1, ch);
      EXPECT_TRUE(Contains(page.out, "\n" + roff + "\n")) << command << ": " << line;
    }
  }
}
#endif

// A rejected input prints nothing to standard output and exactly the kInvalid message to standard
// error.
TEST(Find, InvalidInputsPrintNothingElse) {
  const ProcessResult r = Kbd({"find", "--bits", "10"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kInvalid);
}

TEST(Find, DumpPrintsTheStateDump) {
  const ProcessResult r = Kbd(Args({"find", "--dump", "--series", "E12"}));
  ASSERT_EQ(r.status, 0) << r.err;
  // The dump is one line of JSON: the first newline is also the last character.
  ASSERT_EQ(r.out.find('\n'), r.out.size() - 1);
  const nlohmann::json d = nlohmann::json::parse(r.out);
  EXPECT_EQ(d["controls"]["SeriesPU"]["row"], 1);
  EXPECT_EQ(d["controls"]["RPercent"]["text"], "10");
  EXPECT_EQ(d["controls"]["GenCodePB"]["enabled"], true);
  EXPECT_EQ(d["properties"]["EseriesPercent"], 10.0);
}

// The command line gives --tolerance before --series, yet the tolerance still wins. The series
// sets the tolerance to 10 and is applied first, whatever the argument order.
TEST(Find, OptionsAreTypedInTheFixedOrder) {
  // The series sets the tolerance to 10; the tolerance option comes after it and wins.
  const ProcessResult r = Kbd(Args({"find", "--json", "--tolerance", "7", "--series", "E12"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  // The design keeps the typed text "7", and the read value is the number 7.0.
  EXPECT_EQ(j["design"]["tolerance"], "7");
  EXPECT_EQ(j["design"]["series"], "E12");
  EXPECT_EQ(j["read"]["tolerance"], 7.0);
}

// Given values are echoed as typed, such as "4.7k" and "1k", not rewritten as the search would
// print them.
TEST(Check, ReportsTheValuesAsGiven) {
  const ProcessResult r =
      Kbd(Args({"check", "--hi", "10k,4.7k", "--lo", "470,1k", "--name", "2,1=Cancel"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "HiSideREF(1)  4.7k\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "LoSideREF(1)  1k\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, " keys with overlapping A/D ranges.\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Cancel")) << r.out;
}

// The gap is the low count of key (1,0) minus the high count of the key before it: 180 - 3 = 177.
// Key (0,0) has no key before it and so no gap.
TEST(Inspect, ShowsVoltageWindowAndGap) {
  const ProcessResult r =
      Kbd(Args({"inspect", "0,0", "1,0", "--hi", "10.0k,6.49k", "--lo", "2.21k,2.21k"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out,
                       "Key at row 0, column 0 (KeyPad_0): 0.0000 V at the A/D input, A/D counts "
                       "0 to 3\n"))
      << r.out;
  EXPECT_TRUE(Contains(r.out,
                       "Key at row 1, column 0 (KeyPad_1): 0.5973 V at the A/D input, A/D counts "
                       "180 to 191, gap 177 to the key before\n"))
      << r.out;
}

// The dump after inspect shows the state left by the last inspected key, here the low count 180 of
// key (1,0).
TEST(Inspect, DumpShowsTheLastInspection) {
  const ProcessResult r =
      Kbd(Args({"inspect", "1,0", "--dump", "--hi", "10.0k,6.49k", "--lo", "2.21k,2.21k"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json d = nlohmann::json::parse(r.out);
  EXPECT_EQ(d["controls"]["ADCntMinEF"]["text"], "180");
  EXPECT_EQ(d["properties"]["PullDownSum"], 2210.0);
  EXPECT_EQ(d["properties"]["NoKeysPressed"], false);
}

// Position 7,7 is outside the 3 x 2 grid, so it is listed with a null name. The first key has a
// null gap because no key precedes it.
TEST(Inspect, JsonListsEveryInspection) {
  const ProcessResult r = Kbd(Args({"inspect", "0,0", "1,0", "7,7", "--json", "--hi", "10.0k,6.49k",
                                    "--lo", "2.21k,2.21k", "--name", "1,0=Up"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json inspected = nlohmann::json::parse(r.out).at("inspected");
  ASSERT_EQ(inspected.size(), 3u);
  EXPECT_EQ(inspected[0], nlohmann::json({{"row", 0},
                                          {"column", 0},
                                          {"name", "KeyPad_0"},
                                          {"voltage", 0.0},
                                          {"low", 0},
                                          {"high", 3},
                                          {"gap", nullptr}}));
  EXPECT_EQ(inspected[1]["name"], "Up");
  EXPECT_EQ(inspected[1]["low"], 180);
  EXPECT_EQ(inspected[1]["high"], 191);
  EXPECT_EQ(inspected[1]["gap"], 177.0);
  // The tolerance of 5e-5 matches the four decimals that the text output prints.
  EXPECT_NEAR(inspected[1]["voltage"].get<double>(), 0.5973, 5e-5);
  EXPECT_EQ(inspected[2]["name"], nullptr);  // no key there
}

// --json and --dump are a usage error together, and nothing is printed.
TEST(EverydayCommands, JsonAndDumpExcludeEachOther) {
  const ProcessResult r = Kbd(Args({"find", "--json", "--dump"}));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
}

// ---- Decoders ----

// Compiles a C file as C99 with every common warning an error; returns the compiler's output
// when it fails.
ProcessResult CompileC(const std::string& source, const std::vector<std::string>& extra = {}) {
  // -c compiles to an object file only, so the decoder needs no main. -Werror turns every warning
  // into a failing status.
  std::vector<std::string> args = {"-std=c99", "-Wall", "-Werror"};
  args.insert(args.end(), extra.begin(), extra.end());
  args.insert(args.end(), {"-c", source, "-o", source + ".o"});
  return RunProcess(TAVLIN_C_COMPILER, args);
}

// One generate command line, extra compiler flags, the function head the file must contain, and
// warns, set when the chosen code style must draw a warning.
struct DecoderCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> compilerFlags;
  const char* head;    // the function head in the file
  bool warns = false;  // the code style draws a warning (and the file is written all the same)
};

class Decoder : public ::testing::TestWithParam<DecoderCase> {};

// Writes the decoder to a file, checks the messages and the file's head and end, compiles it, and
// then writes the same decoder to standard output to compare.
TEST_P(Decoder, WrittenFileCompiles) {
  TempDir dir;
  const std::string file = dir.file("decoder.c");
  std::vector<std::string> args = Args({"generate", "-o", file});
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const ProcessResult r = Kbd(args);
  ASSERT_EQ(r.status, 0) << r.err;
  if (GetParam().warns) {
    // The file is written even though the style draws a warning, so the status is still 0.
    EXPECT_TRUE(r.err.starts_with("warning: ")) << r.err;
  } else {
    EXPECT_EQ(r.err, "");
  }
  EXPECT_TRUE(r.out.starts_with("Resistor values:\n")) << r.out;
  const std::string code = ReadFile(file);
  EXPECT_TRUE(Contains(code, GetParam().head));
  // A complete file ends with the closing brace of DecodeKeys and a blank line.
  EXPECT_TRUE(code.ends_with("  }\n\n"));
  const ProcessResult cc = CompileC(file, GetParam().compilerFlags);
  EXPECT_EQ(cc.status, 0) << cc.err;

  // The same decoder on standard output, byte for byte.
  args.erase(args.begin() + 1, args.begin() + 3);
  const ProcessResult toStdout = Kbd(args);
  ASSERT_EQ(toStdout.status, 0) << toStdout.err;
  EXPECT_EQ(toStdout.out, code);
}

// Each case varies the grid, naming, series, types or constant style. Only
// TypesTheOptionsWindowShows expects a warning.
INSTANTIATE_TEST_SUITE_P(
    Generate, Decoder,
    ::testing::Values(
        DecoderCase{"StartGrid", {}, {}, "char DecodeKeys( int ADValue)"},
        DecoderCase{"FourByFourEnhanced",
                    {"--rows", "4", "--cols", "4", "--enhanced", "--name", "0,0=Enter"},
                    {},
                    "char DecodeKeys( int ADValue)"},
        DecoderCase{"EightByEightE24",
                    {"--rows", "8", "--cols", "8", "--series", "E24", "--enhanced"},
                    {},
                    "char DecodeKeys( int ADValue)"},
        DecoderCase{"HandMadeGrid",
                    {"--toggle-key", "5,6", "--toggle-key", "1,1"},
                    {},
                    "char DecodeKeys( int ADValue)"},
        DecoderCase{"GivenValues",
                    {"--rows", "1", "--hi", "10k,4.7k"},
                    {},
                    "char DecodeKeys( int ADValue)"},
        DecoderCase{"Types",
                    {"--ad-type", "unsigned int", "--return-type", "unsigned char"},
                    {},
                    "unsigned char DecodeKeys( unsigned int ADValue)"},
        // The options window shows "char" without applying it; asking for it still counts. A
        // char A/D value holds only 0 to 127 on every compiler: a 10-bit design draws a warning.
        DecoderCase{"TypesTheOptionsWindowShows",
                    {"--ad-type", "char", "--limit-style", "define"},
                    {},
                    "char DecodeKeys( char ADValue)",
                    true},
        // Constants declared as variables: the limits that the tree never reads are unused.
        DecoderCase{"ConstStyles",
                    {"--limit-style", "uint", "--keycode-style", "char"},
                    {"-Wno-unused-variable"},
                    "char DecodeKeys( int ADValue)"}),
    CaseName());

// keys is how many keys the design has; the test calls them KeyPad_0 up to KeyPad_(keys - 1).
struct RunCase {
  const char* name;
  std::vector<std::string> args;
  int keys;  // named KeyPad_0 ... in decoder order
};

class DecoderRun : public ::testing::TestWithParam<RunCase> {};

// The decoder, compiled with a main that holds the middle count of every key's window until the
// debounce lets it through, reports each key's own code.
TEST_P(DecoderRun, ReportsEveryKey) {
  // Generates the decoder, writes a main that feeds it every key, and builds and runs that
  // program.
  TempDir dir;
  const std::string decoder = dir.file("decoder.c");
  std::vector<std::string> args = Args({"generate", "-o", decoder});
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const ProcessResult r = Kbd(args);
  ASSERT_EQ(r.status, 0) << r.err;

  // The limit constants are macros, so they stay defined after DecodeKeys.
  std::string main = "#include \"decoder.c\"\nint main(void) {\n  int i;\n  char code;\n";
  // Each key's midpoint count, (LoLimit + HiLimit) / 2, is fed 10 times in a row so that the
  // debounce lets it through. A wrong code exits with n + 1, so exit status 1 names KeyPad_0 and 0
  // stays free for success.
  for (int n = 0; n < GetParam().keys; ++n) {
    const std::string key = "KeyPad_" + std::to_string(n);
    main += "  for (i = 0, code = KeyNONE; i < 10; ++i) code = DecodeKeys((" + key + "_LoLimit + " +
            key + "_HiLimit) / 2);\n  if (code != " + key + "_KeyCode) return " +
            std::to_string(n + 1) + ";\n";
  }
  main += "  return 0;\n}\n";
  // main.c is written next to decoder.c, so the quoted include finds the decoder in the same
  // folder.
  WriteFile(dir.file("main.c"), main);
  const std::string program = dir.file("decoder");
  // This time main is included, so the compiler builds and links a whole program; warnings fail it
  // as in CompileC.
  const ProcessResult cc = RunProcess(
      TAVLIN_C_COMPILER, {"-std=c99", "-Wall", "-Werror", dir.file("main.c"), "-o", program});
  ASSERT_EQ(cc.status, 0) << cc.err;
  EXPECT_EQ(RunProcess(program, {}).status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Generate, DecoderRun,
    ::testing::Values(RunCase{"StartGrid", {}, 6},
                      RunCase{
                          "FourByFourEnhanced", {"--rows", "4", "--cols", "4", "--enhanced"}, 16},
                      RunCase{"OneRowOfEight", {"--rows", "1", "--cols", "8"}, 8}),
    CaseName());

// A file in a missing folder fails with status 1. The folder is not created and the scratch folder
// stays empty.
TEST(Generate, MissingFolderWritesNothing) {
  TempDir dir;
  const std::string file = dir.file("missing/x.c");
  const ProcessResult r = Kbd(Args({"generate", "-o", file}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "The text file could not be created.\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A path that is itself a folder fails with the same message, and nothing is written into it.
TEST(Generate, PathThatIsAFolderWritesNothing) {
  TempDir dir;
  const ProcessResult r = Kbd(Args({"generate", "-o", dir.path().string()}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "The text file could not be created.\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// With a 1-bit converter no key is good. The command fails before writing, so the old content
// survives.
TEST(Generate, WithoutGoodKeyKeepsAnExistingFile) {
  TempDir dir;
  const std::string file = dir.file("x.c");
  WriteFile(file, "old");
  const ProcessResult r = Kbd({"generate", "--bits", "1", "--impedance", "10k", "-o", file});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ReadFile(file), "old");
}

// The decoder checks KeyPad_3's limits before KeyPad_1's because its window is lower, yet KeyPad_3
// keeps code 3 from its place in the ladder.
TEST(Generate, OrdersKeysWhoseWindowsDoNotRiseInLadderOrder) {
  // A column step of 1k below a row chain of 2 x 4.7k: key (0,1) reads below key (1,0). The
  // decoder takes the keys in the order of their windows; each keeps its ladder-order code.
  TempDir dir;
  const std::string file = dir.file("x.c");
  const ProcessResult r =
      Kbd(Args({"generate", "--hi", "10k,1k", "--lo", "4.7k,4.7k", "-o", file}));
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string code = ReadFile(file);
  EXPECT_LT(code.find("KeyPad_3_LoLimit"), code.find("KeyPad_1_LoLimit"));
  EXPECT_TRUE(Contains(code, "#define  KeyPad_3_KeyCode  3\n")) << code;
}

// Generate refuses the overlapping windows with status 1, writes no file and prints no code to
// standard output.
TEST(Generate, RefusesKeysWhoseWindowsShareCounts) {
  // Typed values, never checked: 10 ohms between the rows puts rows 0 and 1 on the same counts.
  TempDir dir;
  const std::string file = dir.file("x.c");
  const ProcessResult r = Kbd(Args({"generate", "--hi", "10k,4.7k", "--lo", "10,1k", "-o", file}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Some keys' A/D ranges overlap each other or the level of an idle keypad, so the "
            "decoder would misread them. Press Check and generate again.\n");
  EXPECT_FALSE(std::filesystem::exists(file));
  const ProcessResult toStdout = Kbd(Args({"generate", "--hi", "10k,4.7k", "--lo", "10,1k"}));
  EXPECT_EQ(toStdout.status, 1);
  EXPECT_EQ(toStdout.out, "");
}

// The old file is 100000 bytes, much longer than the new code. Checking both ends shows the new
// code replaced it entirely. With --json, standard output lists the written file and an empty
// summary.
TEST(Generate, ReplacesAnExistingFile) {
  TempDir dir;
  const std::string file = dir.file("x.c");
  WriteFile(file, std::string(100000, 'x'));
  const ProcessResult r = Kbd(Args({"generate", "--json", "-o", file}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ReadFile(file).starts_with("/****"));
  EXPECT_TRUE(ReadFile(file).ends_with("  }\n\n"));
  EXPECT_EQ(
      nlohmann::json::parse(r.out)["generated"],
      nlohmann::json({{"format", "c"}, {"files", {file}}, {"summary", nlohmann::json::array()}}));
}

// ---- Session scripts ----

TEST(Run, GeneratorExampleMatchesTheGoldenDecoder) {
  // The script's output must equal the stored decoder byte for byte.
  const ProcessResult r = Kbd({"run", kData + "/generator_example.tks"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, ReadFile(kData + "/worked_example.c"));
}

TEST(Run, ScriptFromStandardInput) {
  // "-" makes run read the script from standard input. The script's first output line is a JSON
  // dump.
  const ProcessResult r = Kbd({"run", "-"}, ReadFile(kData + "/find_session.tks"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string first = r.out.substr(0, r.out.find('\n'));
  EXPECT_EQ(nlohmann::json::parse(first)["controls"]["HiSideREF(1)"]["text"], "6.49k");
}

TEST(Run, WrongLineStopsWithStatusTwo) {
  const ProcessResult r = Kbd({"run", "-"}, "type NumRowEF \"4\"\ndump\ntype NumRowEF 5\ndump\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "line 3: expected a JSON string literal in double quotes, not 5\n");
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
}

// The first press comes while GenCodePB is disabled and only draws a note. After PushButton1 the
// button works, but the missing folder makes the save fail. Both go to standard error, and the
// status is still 0.
TEST(Run, MessagesAndNotesGoToStandardError) {
  TempDir dir;
  const std::string file = dir.file("missing/x.c");
  const ProcessResult r = Kbd({"run", "-"}, "press GenCodePB \"" + file +
                                                "\"\ntype ADResEF \"10\"\ntype ADMaxImpEF "
                                                "\"10k\"\npress PushButton1\npress GenCodePB \"" +
                                                file + "\"\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "note: line 1: GenCodePB is disabled; nothing happens\n"
            "message: The text file could not be created.\n");
}

// A code style that is not valid C everywhere: Generate Code warns with the fix, one message box
// a problem, and still saves the file.
TEST(Run, GenerateCodeWarnsOfTheCodeStyleAndSaves) {
  // Choosing the uint8 constant style with an unsigned char A/D type draws three messages: one
  // about the limit range, one about the type name and one about the A/D type. The file is saved
  // all the same.
  TempDir dir;
  const std::string file = dir.file("keys.c");
  const ProcessResult r = Kbd({"run", "-"},
                              "type ADResEF \"10\"\ntype ADMaxImpEF \"10k\"\n"
                              "press PushButton1\nchoose ConstantUint8RB\n"
                              "type ADTypeCB \"unsigned char\"\n"
                              "press GenCodePB \"" +
                                  file + "\"\ncode\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "message: The A/D limit constants are declared \"uint8\", which is only sure to "
            "hold values up to 255, but the largest limit is 540. Fix: choose \"Use static const "
            "uint16... for constants\" or \"Use #define... for constants\" under Constant "
            "options for AD values.\n"
            "message: \"uint8\" is no standard C type. Fix: declare it before DecodeKeys, for "
            "example \"typedef unsigned char uint8;\".\n"
            "message: The data type from A/D is \"unsigned char\", which is only sure to hold "
            "values up to 255, but a 10 bit converter reads up to 1023. Fix: choose unsigned int "
            "as the data type from A/D.\n");
  // The code command prints the same text that was saved.
  EXPECT_EQ(ReadFile(file), r.out);
  EXPECT_TRUE(Contains(r.out, "    static const uint8  KeyPad_5_HiLimit  = 540;\n"));
}

}  // namespace
}  // namespace tavlin::cli_test
