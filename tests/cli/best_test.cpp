// tavlin-kbd best and the session-script line best: the summary with the margin, the advice
// printed or given as data, and the script running Find Best Values as the menu item.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/program.h"
#include "process.h"

namespace tavlin::cli_test {
namespace {

// The exit status and everything written to standard output and standard error by one call.
struct Outcome {
  int status = 0;
  std::string out, err;
};

// tavlin-kbd in this process, with standard input `input`.
Outcome Kbd(std::vector<std::string> args, const std::string& input = {}) {
  // The program name goes in front as argv[0]. The argv pointers point into args, which outlives
  // the Main call.
  args.insert(args.begin(), "tavlin-kbd");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream in(input);
  std::ostringstream out, err;
  Outcome r;
  // Calls Main directly with string streams, so no process is started and the output can be
  // inspected as strings.
  r.status = tavlin::cli::Main(static_cast<int>(argv.size()), argv.data(), in, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// 4 x 4 keys on a 10-bit converter of +-2 counts with 10k impedance: E96 separates them all,
// E24 on 8 bits none of the ladders does.
const std::vector<std::string> kSolvable = {
    "best", "--rows", "4", "--cols", "4", "--bits", "10", "--accuracy", "2", "--impedance", "10k"};
const std::vector<std::string> kUnsolvable = {
    "best",       "--rows", "4",           "--cols", "4",        "--bits", "8",
    "--accuracy", "2",      "--impedance", "10k",    "--series", "E24"};

// Takes args by value and returns a copy with one more argument, leaving the shared option lists
// unchanged.
std::vector<std::string> With(std::vector<std::string> args, const std::string& extra) {
  args.push_back(extra);
  return args;
}

TEST(Best, PrintsTheSummaryWithTheMarginUnderTheResults) {
  const Outcome r = Kbd(kSolvable);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The summary lays out resistor values with the field name, then the results line, and then the
  // margin line.
  EXPECT_TRUE(Contains(r.out, "Resistor values:\n  top      HiSideREF(0)  ")) << r.out;
  EXPECT_TRUE(Contains(r.out, "16 good keys and 0 keys with overlapping A/D ranges.\nMargin: "))
      << r.out;
  EXPECT_TRUE(Contains(r.out, " counts free between the closest A/D ranges.\n")) << r.out;
  // The key table keeps the columns of find.
  EXPECT_TRUE(Contains(r.out, "Row  Col  Key        Voltage  A/D low  A/D high\n")) << r.out;
  EXPECT_FALSE(Contains(r.out, "overlaps")) << r.out;
  EXPECT_FALSE(Contains(r.out, "cannot tell")) << r.out;
}

TEST(Best, JsonGivesTheOutcomeBesideTheDesign) {
  const Outcome r = Kbd(With(kSolvable, "--json"));
  ASSERT_EQ(r.status, 0) << r.err;
  // The only newline is the last character, so the JSON is printed on one line.
  ASSERT_EQ(r.out.find('\n'), r.out.size() - 1);
  const nlohmann::json d = nlohmann::json::parse(r.out);
  EXPECT_EQ(d["command"], "best");
  const nlohmann::json& best = d["best"];
  EXPECT_EQ(best["solved"], true);
  EXPECT_EQ(best["keys"], 16);
  EXPECT_EQ(best["goodKeys"], 16);
  // Best's margin is at least the classic margin, and it is never negative.
  EXPECT_GE(best["margin"].get<long long>(), best["classicMargin"].get<long long>());
  EXPECT_GE(best["margin"].get<long long>(), 0);
  // A solved keypad has an empty advice list and a null message.
  EXPECT_TRUE(best["advice"].empty());
  EXPECT_EQ(best["message"], nullptr);
  // The design's results are Best's.
  EXPECT_EQ(d["solved"], true);
  EXPECT_EQ(d["margin"], best["margin"]);
  // The results report repeats the margin with its count and also contains Best's margin line word
  // for word.
  const std::string report = d["results"];
  EXPECT_TRUE(Contains(
      report, "\nMargin: " + std::to_string(best["margin"].get<long long>()) + " counts free"))
      << report;
  EXPECT_TRUE(Contains(report, best["marginLine"].get<std::string>())) << report;
}

TEST(Best, DumpIsTheStateDumpAlone) {
  const Outcome r = Kbd(With(kSolvable, "--dump"));
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json d = nlohmann::json::parse(r.out);
  EXPECT_EQ(d["controls"]["GenCodePB"]["enabled"], true);
  // With --dump the output is the control state only, without the best object.
  EXPECT_FALSE(d.contains("best"));
}

TEST(Best, AKeypadThatCannotBeSolvedGetsTheAdvice) {
  const Outcome r = Kbd(kUnsolvable);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, ": not every key can be told apart.\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "\nFind Best Values cannot tell every key apart: ")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Each of these changes tells every key apart:\n  1. ")) << r.out;

  const Outcome j = Kbd(With(kUnsolvable, "--json"));
  ASSERT_EQ(j.status, 0) << j.err;
  const nlohmann::json best = nlohmann::json::parse(j.out)["best"];
  EXPECT_EQ(best["solved"], false);
  ASSERT_FALSE(best["advice"].empty());
  // Gives at most five suggestions. Each has a margin of zero or more and at least one change, and
  // every change names its kind.
  ASSERT_LE(best["advice"].size(), 5u);
  for (const nlohmann::json& suggestion : best["advice"]) {
    EXPECT_GE(suggestion["margin"].get<long long>(), 0);
    ASSERT_FALSE(suggestion["changes"].empty());
    for (const nlohmann::json& change : suggestion["changes"]) {
      EXPECT_TRUE(change.contains("kind")) << change.dump();
    }
  }
}

TEST(Best, AppliedAdviceFromTheJsonSolvesTheKeypad) {
  // The first suggestion's changes typed as options give a design Best solves.
  const Outcome j = Kbd(With(kUnsolvable, "--json"));
  const nlohmann::json first = nlohmann::json::parse(j.out)["best"]["advice"][0];
  std::map<std::string, std::string> options = {{"--rows", "4"},        {"--cols", "4"},
                                                {"--bits", "8"},        {"--accuracy", "2"},
                                                {"--impedance", "10k"}, {"--series", "E24"}};
  // Turns each change into the matching option, overwriting the unsolvable value. Kinds not listed
  // are ignored, a temperatures change sets both limits, and row and column changes come as
  // integers.
  for (const nlohmann::json& change : first["changes"]) {
    const std::string kind = change["kind"];
    if (kind == "series") options["--series"] = change["series"];
    if (kind == "bits") options["--bits"] = change["text"];
    if (kind == "accuracy") options["--accuracy"] = change["text"];
    if (kind == "tempco") options["--tempco"] = change["text"];
    if (kind == "temperatures") {
      options["--temp-max"] = change["max"];
      options["--temp-min"] = change["min"];
    }
    if (kind == "row") options["--rows"] = std::to_string(change["row"].get<int>());
    if (kind == "column") options["--cols"] = std::to_string(change["column"].get<int>());
  }
  std::vector<std::string> args = {"best", "--json"};
  // Options come out of the map in key order, so the argument order is alphabetical by option
  // name.
  for (const auto& [option, value] : options) args.insert(args.end(), {option, value});
  const Outcome r = Kbd(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out)["best"]["solved"], true) << first.dump();
}

TEST(Best, InvalidInputsGiveTheWindowsMessage) {
  // Rows and columns are left out, and the columns message is among the errors. The status is 1
  // and nothing is printed to standard output.
  const Outcome r = Kbd({"best", "--bits", "10"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(Contains(r.err, "Number of Columns must be from 2 to 8")) << r.err;
}

TEST(BestScriptLine, RunsFindBestValuesAsTheMenuItem) {
  // "-" makes run read the script from standard input. The dump line is the only output, so
  // standard output parses as one JSON document.
  const Outcome r = Kbd({"run", "-"},
                        "type NumRowEF \"4\"\ntype NumColEF \"4\"\ntype ADResEF \"10\"\n"
                        "type ADAccEF \"2\"\ntype ADMaxImpEF \"10k\"\nbest\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const nlohmann::json d = nlohmann::json::parse(r.out);
  const std::string report = d["controls"]["WarningsST"]["text"];
  // rfind at position 0 returning 0 means the report starts with this text.
  EXPECT_EQ(report.rfind("16 good keys and 0 keys with overlapping A/D ranges.\nMargin: ", 0), 0u)
      << report;
  EXPECT_NE(d["controls"]["HiSideREF(3)"]["text"], "");
  EXPECT_EQ(d["controls"]["GenCodePB"]["enabled"], true);
}

TEST(BestScriptLine, TheAdviceIsAMessageAndTheRunGoesOn) {
  const Outcome r =
      Kbd({"run", "-"},
          "type NumRowEF \"4\"\ntype NumColEF \"4\"\ntype ADResEF \"8\"\n"
          "type ADAccEF \"2\"\ntype ADMaxImpEF \"10k\"\nselect SeriesPU 2\nbest\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // In a script the advice goes to standard error as a message line. The status stays 0 and the
  // dump after it still runs.
  EXPECT_EQ(r.err.rfind("message: Find Best Values cannot tell every key apart: ", 0), 0u) << r.err;
  EXPECT_TRUE(Contains(r.err, "\n  1. ")) << r.err;
  EXPECT_TRUE(nlohmann::json::parse(r.out).contains("controls"));
}

TEST(BestScriptLine, TakesNothingAfterIt) {
  const Outcome r = Kbd({"run", "-"}, "best now\n");
  // Status 2 marks a script line that cannot be read, and the error names its line number.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "line 1: best takes nothing after it\n");
}

TEST(Best, TheProgramRunsIt) {
  // The installed program end to end, once.
  const ProcessResult r = RunProcess(TAVLIN_KBD, kSolvable);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "\nMargin: ")) << r.out;
  const ProcessResult help = RunProcess(TAVLIN_KBD, {"best", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(Contains(help.out, "margin")) << help.out;
}

TEST(Best, SaysWhichKeysAreApartInTextAndJson) {
  const Outcome r = Kbd(kUnsolvable);
  ASSERT_EQ(r.status, 0) << r.err;
  const Outcome j = Kbd(With(kUnsolvable, "--json"));
  ASSERT_EQ(j.status, 0) << j.err;
  const nlohmann::json d = nlohmann::json::parse(j.out);
  const nlohmann::json& apart = d["best"]["apartKeys"];
  // apartKeys has exactly goodKeys entries. Each is found in the key list by row and column, has
  // no marks, and has the same name.
  ASSERT_EQ(apart.size(), d["best"]["goodKeys"].get<std::size_t>());
  ASSERT_FALSE(apart.empty());
  std::string names;
  for (const nlohmann::json& key : apart) {
    // Each is a key Check leaves unmarked.
    const auto same = [&key](const nlohmann::json& k) {
      return k["row"] == key["row"] && k["column"] == key["column"];
    };
    const auto it = std::find_if(d["keys"].begin(), d["keys"].end(), same);
    ASSERT_NE(it, d["keys"].end()) << key.dump();
    EXPECT_EQ((*it)["marks"], nlohmann::json::array()) << it->dump();
    EXPECT_EQ((*it)["name"], key["name"]);
    // Names are joined with ", " in apartKeys order, and that joined text must appear in both the
    // JSON message and the text summary.
    names += (names.empty() ? "" : ", ") + key["name"].get<std::string>();
  }
  EXPECT_TRUE(Contains(d["best"]["message"].get<std::string>(), names));
  EXPECT_TRUE(Contains(r.out, " of 16 keys are apart (" + names + "), margin ")) << r.out;
}

}  // namespace
}  // namespace tavlin::cli_test
