// The chain ladder on the command line and in scripts: --ladder and --chain, the script lines
// `ladder` and `type ChainREF(i)`, the summary and --json of a chain, the state dump that lists
// the chain only while the keys are wired as one, and the 10-bit, +-1 count, E24 4 x 4 keypad
// found best, saved, generated and its decoder compiled and run on every count.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/process.h"
#include "cli/script.h"
#include "support/compile_and_run.h"

namespace tavlin::cli {
namespace {

using cli_test::ProcessResult;
using cli_test::ReadFile;
using cli_test::RunProcess;
using cli_test::TempDir;
using Json = nlohmann::json;

// Three keys in one row on 10 bits, +-1 count, wired one by one with the chain typed.
const std::vector<std::string> kThreeKeys = {
    "--rows", "1",           "--cols", "3",        "--bits", "10",      "--accuracy",
    "1",      "--impedance", "10k",    "--ladder", "chain",  "--chain", "10k,1k,2.2k"};

std::vector<std::string> With(std::vector<std::string> args, std::vector<std::string> more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(ChainCommandLine, CheckListsTheChainAndTheKeysWindowsFromIt) {
  std::vector<std::string> args = {"check"};
  const ProcessResult text = RunProcess(TAVLIN_KBD, With(args, kThreeKeys));
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("  top      ChainREF(0)   10k\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("  chain    ChainREF(2)   2.2k\n"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("HiSideREF"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("3 good keys and 0 keys"), std::string::npos) << text.out;

  const ProcessResult json = RunProcess(TAVLIN_KBD, With(With(args, kThreeKeys), {"--json"}));
  ASSERT_EQ(json.status, 0) << json.err;
  const Json j = Json::parse(json.out);
  EXPECT_EQ(j["design"]["ladder"]["kind"], "chain");
  EXPECT_EQ(j["design"]["ladder"]["chain"], Json::array({"10k", "1k", "2.2k"}));
  EXPECT_EQ(j["ladder"]["kind"], "chain");
  EXPECT_EQ(j["ladder"]["chain"], Json::array({1000.0, 3200.0 - 1000.0}));
  ASSERT_EQ(j["keys"].size(), 3u);
  // Key i pulls down with R1 + ... + Ri: the keys rise along the row, the first at 0 V.
  EXPECT_EQ(j["keys"][0]["low"], 0);
  EXPECT_EQ(j["keys"][0]["voltage"].get<double>(), 0.0);
  EXPECT_LT(j["keys"][0]["high"].get<int>(), j["keys"][1]["low"].get<int>());
  EXPECT_LT(j["keys"][1]["high"].get<int>(), j["keys"][2]["low"].get<int>());
  EXPECT_DOUBLE_EQ(j["keys"][2]["voltage"].get<double>(), 3.3 * 3200 / (10000 + 3200));
  EXPECT_TRUE(j["solved"].get<bool>());

  // The same keys as a matrix: nothing of the chain, the matrix fields as ever.
  const ProcessResult matrix = RunProcess(
      TAVLIN_KBD, {"check", "--rows", "1", "--cols", "3", "--bits", "10", "--accuracy", "1",
                   "--impedance", "10k", "--chain", "10k,1k", "--hi", "10k,1k,1k", "--json"});
  ASSERT_EQ(matrix.status, 0) << matrix.err;
  const Json m = Json::parse(matrix.out);
  EXPECT_FALSE(m["design"]["ladder"].contains("kind"));
  EXPECT_FALSE(m["ladder"].contains("kind"));
}

TEST(ChainScript, LadderLinesAndChainFieldsAndTheDumpOfEither) {
  std::ostringstream out, err;
  Session session(out, err);
  std::istringstream script(
      "type NumRowEF \"1\"\ntype ADResEF \"10\"\ntype ADAccEF \"1\"\n"
      "dump\n"
      "ladder chain\n"
      "type ChainREF(0) \"10k\"\ntype ChainREF(1) \"1k\"\n"
      "press CheckPB\n"
      "dump\n"
      "ladder matrix\n"
      "dump\n");
  ASSERT_EQ(RunScript(script, session, err), 0) << err.str();
  std::istringstream lines(out.str());
  std::string before, chain, after;
  std::getline(lines, before);
  std::getline(lines, chain);
  std::getline(lines, after);
  const Json c = Json::parse(chain);
  EXPECT_EQ(c["controls"]["ChainREF(0)"]["text"], "10k");
  EXPECT_EQ(c["controls"]["ChainREF(1)"]["text"], "1k");
  EXPECT_EQ(c["controls"]["ChainREF(1)"]["visible"], true);
  EXPECT_EQ(c["controls"]["ChainREF(2)"]["visible"], false);  // two keys: R0 and R1
  EXPECT_EQ(c["controls"]["WarningsST"]["text"],
            "2 good keys and 0 keys with overlapping A/D ranges.");
  // Back on the matrix the dump is what it was before the chain, but for what Check showed.
  EXPECT_EQ(before.find("ChainREF"), std::string::npos);
  EXPECT_EQ(after.find("ChainREF"), std::string::npos);
  EXPECT_EQ(session.design().chainTexts[1], "1k");  // kept for a return to the chain

  const struct {
    const char* line;
    const char* error;
  } bad[] = {
      {"type ChainREF(64) \"1k\"",
       "line 1: bad index in ChainREF(64): ChainREF has members 0 to 63"},
      {"type ChainREF(01) \"1k\"", "line 1: bad index in ChainREF(01)"},
      {"ladder star", "line 1: ladder takes matrix or chain: ladder chain"},
      {"ladder chain matrix", "line 1: ladder takes matrix or chain"},
  };
  for (const auto& b : bad) {
    std::ostringstream o, e;
    Session s(o, e);
    std::istringstream one(b.line);
    EXPECT_EQ(RunScript(one, s, e), 2) << b.line;
    EXPECT_EQ(e.str().rfind(b.error, 0), 0u) << e.str();
  }
}

// The 10-bit, +-1 count, E24 keypad of 4 x 4 keys that no matrix ladder of E24 values solves:
// wired one by one, Find Best Values tells every key apart with a margin of at least 26
// counts; the design saved, the decoder generated from the file, compiled and run on every
// count reads every key inside its window and nothing else.
TEST(ChainEndToEnd, E24FourByFourOnTenBitsFoundSavedGeneratedAndRun) {
  TempDir dir;
  const std::string design = dir.file("keypad.tkd");
  const std::vector<std::string> keypad = {"--rows",      "4",   "--cols",     "4",
                                           "--bits",      "10",  "--accuracy", "1",
                                           "--impedance", "10k", "--series",   "E24"};
  const ProcessResult matrix = RunProcess(TAVLIN_KBD, With({"best", "--json"}, keypad));
  ASSERT_EQ(matrix.status, 0) << matrix.err;
  const Json m = Json::parse(matrix.out);
  EXPECT_FALSE(m["best"]["solved"].get<bool>());
  ASSERT_TRUE(m["best"]["chainOffer"].is_object()) << matrix.out;
  EXPECT_EQ(m["best"]["chainOffer"]["resistors"], 16);

  const ProcessResult best = RunProcess(
      TAVLIN_KBD, With(With({"best", "--json", "--save", design}, keypad), {"--ladder", "chain"}));
  ASSERT_EQ(best.status, 0) << best.err;
  const Json b = Json::parse(best.out);
  ASSERT_TRUE(b["best"]["solved"].get<bool>()) << best.out;
  EXPECT_GE(b["best"]["margin"].get<int>(), 26);
  EXPECT_EQ(b["best"]["margin"], m["best"]["chainOffer"]["margin"]);

  const ProcessResult check = RunProcess(TAVLIN_KBD, {"check", "--design", design, "--json"});
  ASSERT_EQ(check.status, 0) << check.err;
  const Json keys = Json::parse(check.out)["keys"];
  ASSERT_EQ(keys.size(), 16u);
  const std::string code = dir.file("keypad.c");
  const ProcessResult generate =
      RunProcess(TAVLIN_KBD, {"generate", "--design", design, "-o", code});
  ASSERT_EQ(generate.status, 0) << generate.err;
  EXPECT_NE(ReadFile(code).find("every key on its own tap of one chain"), std::string::npos);

  // Every count, seven calls each (past the debounce): the answer where it changes.
  tavlin::testing::CProgram program;
  program.files.emplace_back("decoder.c", ReadFile(code));
  program.files.emplace_back(
      "harness.c",
      "#include <stdio.h>\n#include \"decoder.c\"\n"
      "int main(void) {\n  int c, call, answer = 0, last = -1;\n"
      "  for (c = 0; c < 1024; ++c) {\n"
      "    for (call = 0; call < 7; ++call) answer = DecodeKeys(c);\n"
      "    if (answer != last) printf(\"%d %d\\n\", c, answer);\n    last = answer;\n  }\n"
      "  return 0;\n}\n");
  program.compile = std::string(TAVLIN_C_COMPILER) + " -std=c99 -Wall -Werror -o harness harness.c";
  program.run = "./harness";
  const tavlin::testing::CProgramRun run = tavlin::testing::CompileAndRun(program);
  ASSERT_TRUE(run.compiled) << run.compileLog;
  ASSERT_EQ(run.runStatus, 0) << run.output;

  std::ostringstream expected;
  int next = 0;  // the first count not yet described
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const int low = keys[i]["low"], high = keys[i]["high"];
    if (low > next) expected << next << " 127\n";
    expected << low << " " << i << "\n";
    next = high + 1;
  }
  expected << next << " 127\n";
  EXPECT_EQ(run.output, expected.str());
}

}  // namespace
}  // namespace tavlin::cli
