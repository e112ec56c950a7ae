// tavlin-kbd generate --format: each format through the command line, its options, and the
// save summary on standard output (standard error when the file goes to standard output).
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "process.h"
#include "support/case_name.h"

namespace tavlin::cli_test {
namespace {

using tavlin::testing::CaseName;

// Runs the program at TAVLIN_KBD with these arguments. Its exit status, standard output and
// standard error are all returned for checking.
ProcessResult Kbd(const std::vector<std::string>& args) {
  return RunProcess(TAVLIN_KBD, args, {});
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The worked 3 x 2 example, values found.
std::vector<std::string> Generate(std::vector<std::string> more) {
  // The converter options are fixed here, and the case's own options go after them. A test can add
  // options but cannot replace these.
  std::vector<std::string> args = {"generate", "--bits",      "10", "--accuracy",
                                   "2",        "--impedance", "10k"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// One row of two keys whose switches may have 500 ohms: the first key's window reaches past the
// midpoint between the nominal voltages, so the adc-keys drivers need levels moved off them.
std::vector<std::string> WornContacts(std::vector<std::string> more) {
  // The key windows of this design reach past the midpoint, which makes it the case the driver
  // formats must handle by moving levels.
  std::vector<std::string> args = {"generate",  "--rows",     "1",    "--cols", "2",
                                   "--contact", "500",        "--hi", "10k,1k", "--bits",
                                   "10",        "--accuracy", "2"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// `status` is the expected exit code. `err` must appear somewhere in standard error, so an empty
// text would match any output.
struct FormatStatus {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* err;  // a part of standard error
};

// gtest prints a failing parameter through this function, so a failure names the case instead of
// dumping the struct's bytes.
void PrintTo(const FormatStatus& c, std::ostream* os) {
  *os << c.name;
}

class FormatOptions : public ::testing::TestWithParam<FormatStatus> {};

// Every case below is a usage error that exits with 2, which the tests further down keep apart
// from refusals that exit with 1. The error text names the option or value at fault, such as
// "rust" or "--adc-channel".
TEST_P(FormatOptions, AreChecked) {
  const FormatStatus& c = GetParam();
  const ProcessResult r = Kbd(c.args);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_TRUE(Contains(r.err, c.err)) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Generate, FormatOptions,
    ::testing::Values(
        FormatStatus{"UnknownFormat", Generate({"--format", "rust"}), 2, "rust"},
        FormatStatus{"ChannelTooHigh", Generate({"--adc-channel", "256"}), 2, "--adc-channel"},
        FormatStatus{"ChannelNotANumber", Generate({"--adc-channel", "A0"}), 2, "--adc-channel"},
        FormatStatus{"LabelWithLeadingDigit", Generate({"--adc-label", "1adc"}), 2,
                     "a label is letters, digits and _, not starting with a digit: 1adc"},
        FormatStatus{"ArduinoWithoutFolder", Generate({"--format", "arduino"}), 2,
                     "--format arduino writes a folder: name it with -o"},
        FormatStatus{"FormatOnAnotherCommand", {"find", "--format", "json"}, 2, "--format"}),
    CaseName());

TEST(GenerateFormat, HelpNamesTheFormatsAndTheirOptions) {
  // Help goes to standard output and exits with 0. It must name every format in its brace list,
  // along with the options that only some formats use.
  const ProcessResult r = Kbd({"generate", "--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* part : {"--format", "{c,arduino,zephyr,linux,esp-idf,json,bom,spice}",
                           "--adc-channel", "--adc-label", "--pairs", "library folder"}) {
    EXPECT_TRUE(Contains(r.out, part)) << part << "\n" << r.out;
  }
}

TEST(GenerateFormat, CIsTheDefault) {
  // Without --format the output is identical to --format c, and it holds the classic DecodeKeys
  // function.
  const ProcessResult plain = Kbd(Generate({}));
  const ProcessResult c = Kbd(Generate({"--format", "c"}));
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(c.out, plain.out);
  EXPECT_TRUE(Contains(c.out, "char DecodeKeys( int ADValue)"));
}

TEST(GenerateFormat, ToAFileThenTheDesignAndTheSaveSummary) {
  TempDir dir;
  const std::string file = dir.file("keypad.overlay");
  // With -o, the file gets the design and standard error stays empty. The save summary then goes
  // to standard output after the key counts: 6 keys is the 3 x 2 example.
  const ProcessResult r = Kbd(Generate({"--format", "zephyr", "-o", file}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(Contains(ReadFile(file), "compatible = \"adc-keys\";"));
  EXPECT_TRUE(Contains(r.out, "6 good keys and 0 keys with overlapping A/D ranges.\n")) << r.out;
  EXPECT_TRUE(Contains(r.out,
                       "\n\nZephyr devicetree overlay: 6 keys on <&adc 0>, key-up at 3300 "
                       "mV.\nNearest-level check:"))
      << r.out;
  EXPECT_TRUE(Contains(r.out,
                       "  none differs: the driver reads every such count as the windows "
                       "do.\nThis format expresses the design safely.\n"))
      << r.out;
}

TEST(GenerateFormat, ToStandardOutputWithTheSummaryOnStandardError) {
  // Without -o the fragment itself fills standard output, so the summary moves to standard error.
  // The nearest-level check appears in both places; inside the file it carries the " * " prefix of
  // a C comment.
  const ProcessResult r =
      Kbd(WornContacts({"--format", "linux", "--adc-channel", "3", "--adc-label", "saradc"}));
  EXPECT_EQ(r.status, 0) << r.err;
  // rfind(..., 0) == 0 checks that standard output begins with the fragment's header.
  EXPECT_EQ(r.out.rfind("/*\n * Keypad for Linux's adc-keys input driver", 0), 0u) << r.out;
  // --adc-channel 3 and --adc-label saradc together appear in the output as <&saradc 3>.
  EXPECT_TRUE(Contains(r.out, "io-channels = <&saradc 3>;")) << r.out;
  EXPECT_TRUE(Contains(r.out,
                       " *   none differs: the driver reads every such count as the "
                       "windows do.\n"));
  EXPECT_TRUE(Contains(r.err, "Linux devicetree fragment: 2 keys on <&saradc 3>")) << r.err;
  EXPECT_TRUE(Contains(r.err,
                       "  none differs: the driver reads every such count as the windows do.\n"
                       "This format expresses the design safely.\n"))
      << r.err;
}

// 8 x 8 keys that the search cannot all separate: 32 of the 64 are left out.
std::vector<std::string> EightByEight(std::vector<std::string> more) {
  // The overlapping windows leave 32 keys out. The driver formats cannot express that safely,
  // while the C format can.
  std::vector<std::string> args = {"generate", "--rows",   "8",          "--cols",    "8",
                                   "--bits",   "12",       "--accuracy", "2",         "--impedance",
                                   "10k",      "--series", "E192",       "--enhanced"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(GenerateFormat, AFormatThatWouldMisreadLeftOutKeysIsWrittenOnlyWhenAllowed) {
  TempDir dir;
  // Each driver format is run twice. Without --allow-unsafe it exits with 1, creates no file and
  // names the left-out keys along with the option that overrides the refusal. With the option it
  // exits with 0 and marks both the file and the summary UNSAFE.
  for (const char* format : {"zephyr", "linux", "esp-idf"}) {
    const std::string file = dir.file(std::string("keys.") + format);
    const ProcessResult refused = Kbd(EightByEight({"--format", format, "-o", file}));
    EXPECT_EQ(refused.status, 1) << format << refused.err;
    EXPECT_TRUE(Contains(refused.err, "cannot express the design safely, so nothing was written"))
        << refused.err;
    EXPECT_TRUE(Contains(refused.err,
                         "32 keys are left out because their windows share counts "
                         "with another window: KeyPad_"))
        << refused.err;
    EXPECT_TRUE(Contains(refused.err, "--allow-unsafe")) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(file)) << format;

    const ProcessResult allowed =
        Kbd(EightByEight({"--format", format, "--allow-unsafe", "-o", file}));
    EXPECT_EQ(allowed.status, 0) << format << allowed.err;
    const std::string text = ReadFile(file);
    EXPECT_TRUE(Contains(text, "UNSAFE: this output cannot express the design safely")) << format;
    EXPECT_TRUE(Contains(text, "left out")) << format;
    EXPECT_TRUE(Contains(allowed.out, "\nUNSAFE: this output cannot express the design safely"))
        << allowed.out;
    EXPECT_TRUE(Contains(allowed.out, "32 keys are left out")) << allowed.out;
    // Once the output is unsafe, the summary must not also claim it is safe.
    EXPECT_FALSE(Contains(allowed.out, "expresses the design safely")) << allowed.out;
  }
  // The classic file decodes what it holds and names the rest in its header.
  const ProcessResult c = Kbd(EightByEight({}));
  EXPECT_EQ(c.status, 0) << c.err;
  EXPECT_TRUE(Contains(c.out,
                       "/*    Left out (windows overlap; DecodeKeys returns KeyNONE for "
                       "them):"))
      << c.out;
}

TEST(GenerateFormat, JsonOutputStaysAloneOnStandardOutput) {
  TempDir dir;
  const ProcessResult r =
      Kbd(WornContacts({"--format", "zephyr", "--json", "-o", dir.file("k.overlay")}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(nlohmann::json::accept(r.out)) << r.out;
  // The first newline must be the last character, so the JSON takes exactly one line.
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);
  EXPECT_TRUE(Contains(r.err, "This format expresses the design safely.")) << r.err;
}

TEST(GenerateFormat, ArduinoLibraryInTheNamedFolder) {
  TempDir dir;
  const ProcessResult r =
      Kbd(Generate({"--format", "arduino", "--adc-channel", "2", "-o", dir.file("FrontPanel")}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(ReadFile(dir.file("FrontPanel/library.properties")), "name=FrontPanel\n"));
  EXPECT_TRUE(
      Contains(ReadFile(dir.file("FrontPanel/examples/FrontPanel_Demo/FrontPanel_Demo.ino")),
               "FrontPanel keypad(A2);"));
  EXPECT_TRUE(Contains(r.out, "Arduino library FrontPanel: 6 keys read on A2")) << r.out;
}

TEST(GenerateFormat, RefusalsAndWriteFailuresExitWithOne) {
  TempDir dir;
  // A folder name with a space is not a C identifier, so the command is refused with exit 1 before
  // anything is created.
  ProcessResult r = Kbd(Generate({"--format", "arduino", "-o", dir.file("front panel")}));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "must be a C identifier")) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("front panel")));

  // A parent folder that does not exist makes the write fail. The exit code is 1 and standard
  // output stays empty.
  r = Kbd(Generate({"--format", "json", "-o", dir.file("missing/keys.json")}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "The text file could not be created.\n");
  EXPECT_EQ(r.out, "");
}

TEST(GenerateFormat, EveryFormatRefusesADesignWithoutAGoodKey) {
  // A 1-bit converter leaves no key with a window of its own. Each listed format refuses with exit
  // 1 rather than writing an empty design.
  for (const char* format : {"arduino", "zephyr", "linux", "esp-idf", "json"}) {
    const ProcessResult r =
        Kbd({"generate", "--bits", "1", "--impedance", "10k", "--format", format});
    EXPECT_EQ(r.status, 1) << format;
    EXPECT_TRUE(Contains(r.err, "There is no key without overlapping A/D ranges")) << r.err;
  }
}

}  // namespace
}  // namespace tavlin::cli_test
