// Random designs, proven: designs drawn at random with a fixed seed (grid shapes with keys
// removed and added by hand, 6 to 12 bits, accuracy 0.5 to 4, every series, temperatures,
// contact resistances and impedances, both modes of the classic search, Find Best Values, and
// hand-typed ladders followed by Check; and chain ladders found, found best or typed by hand),
// each entered as a session script. Every design's
// decoder is compiled with the system C compiler and run on every count: each count inside a
// good key's window decodes to that key, every other count (the idle window included) to
// KeyNONE. A failure prints the session script that reproduces the design.
//
// Run by make test on its own, so that its count and seed are printed:
//   build/default/tests/cli/cli_tests --gtest_filter='RandomDesigns.*'
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/script.h"
#include "design/plaindesign.h"
#include "support/compile_and_run.h"

namespace tavlin::cli {
namespace {

constexpr std::uint64_t kSeed = 20261213;
constexpr int kDesigns = 1000;
// Designs whose keys are wired one by one, drawn after the matrix ones with a seed of their own.
constexpr std::uint64_t kChainSeed = kSeed + 1;
constexpr int kChainDesigns = 100;

struct Drawn {
  std::string script;                  // the session that builds the design
  std::vector<std::int64_t> expected;  // the answer of every count
  std::int64_t counts = 0;
};

std::string Quote(const std::string& text) {
  return "\"" + text + "\"";
}

std::string Pick(std::mt19937_64& random, const std::vector<std::string>& texts) {
  return texts[static_cast<std::size_t>(random() % texts.size())];
}

// Draws the converter, the resistors' conditions and the keys as session script lines.
void DrawConditions(std::mt19937_64& random, std::ostringstream& s) {
  const auto pick = [&random](const std::vector<std::string>& texts) {
    return Pick(random, texts);
  };
  s << "type NumColEF " << Quote(std::to_string(2 + random() % 7)) << "\n";
  s << "type NumRowEF " << Quote(std::to_string(1 + random() % 8)) << "\n";
  s << "type ADResEF " << Quote(std::to_string(6 + random() % 7)) << "\n";
  s << "type ADAccEF " << Quote(pick({"0.5", "1", "1.5", "2", "3", "4"})) << "\n";
  s << "type ADMaxImpEF " << Quote(pick({"4.7k", "10k", "22k", "47k", "100k"})) << "\n";
  s << "select SeriesPU " << random() % 6 << "\n";
  s << "type TempMaxEF " << Quote(pick({"40", "50", "70", "85"})) << "\n";
  s << "type TempMinEF " << Quote(pick({"10", "0", "-20", "-40"})) << "\n";
  s << "type RTempCoEF " << Quote(pick({"25", "50", "100", "200"})) << "\n";
  s << "type ContactREF " << Quote(pick({"0", "5", "20", "100"})) << "\n";
  const int edits = static_cast<int>(random() % 4);
  for (int i = 0; i < edits; ++i) s << "rclick KeyCA(" << random() % 64 << ")\n";
}

// Draws one design as session script lines.
std::string DrawScript(std::mt19937_64& random) {
  const auto pick = [&random](const std::vector<std::string>& texts) {
    return Pick(random, texts);
  };
  std::ostringstream s;
  DrawConditions(random, s);
  switch (random() % 10) {
    case 0:  // Find Best Values
      s << "best\n";
      break;
    case 1:
    case 2:  // a ladder typed by hand, then Check
      s << "type HiSideREF(0) " << Quote(pick({"10k", "4.7k", "22k"})) << "\n";
      for (int i = 1; i < 8; ++i) {
        s << "type HiSideREF(" << i << ") "
          << Quote(pick({"1k", "2.2k", "3.3k", "4.7k", "6.8k", "10k", "470"})) << "\n";
      }
      for (int i = 0; i < 7; ++i) {
        s << "type LoSideREF(" << i << ") " << Quote(pick({"100", "220", "330", "470", "680"}))
          << "\n";
      }
      s << "press CheckPB\n";
      break;
    case 3:
    case 4:
    case 5:
      s << "choose MaxDistRB\npress PushButton1\n";
      break;
    default:
      s << "press PushButton1\n";
      break;
  }
  return s.str();
}

// Draws one design on the chain ladder as session script lines.
std::string DrawChainScript(std::mt19937_64& random) {
  std::ostringstream s;
  DrawConditions(random, s);
  s << "ladder chain\n";
  switch (random() % 4) {
    case 0:
      s << "best\n";
      break;
    case 1: {  // a chain typed by hand, then Check
      s << "type ChainREF(0) " << Quote(Pick(random, {"10k", "4.7k", "22k"})) << "\n";
      for (int i = 1; i < 64; ++i) {
        s << "type ChainREF(" << i << ") "
          << Quote(Pick(random, {"100", "220", "470", "1k", "2.2k", "4.7k", ""})) << "\n";
      }
      s << "press CheckPB\n";
      break;
    }
    default:
      s << "press PushButton1\n";
      break;
  }
  return s.str();
}

// Runs the script; returns the decoder text (empty without a good key) and fills the expected
// answer of every count from the windows of the keys that Check leaves good.
std::string Build(Drawn& d) {
  std::ostringstream out, err;
  Session session(out, err);
  std::istringstream script(d.script);
  EXPECT_EQ(RunScript(script, session, err), 0) << err.str() << d.script;
  KbdCalcWI& w = session.design();
  const std::optional<std::string> code = w.GenCCode();
  if (!code) return {};
  EXPECT_TRUE(w.DecodedKeysAreApart()) << d.script;
  const DesignData design = PlainDesignOf(w);
  const std::array<double, 64> pullDowns = PullDownsOf(design);
  const WindowModel model = ModelOf(design);
  d.counts = std::int64_t{1} << model.conditions().N;
  d.expected.assign(static_cast<std::size_t>(d.counts), 127);
  std::int64_t code_ = 0;
  for (int c = 0; c < 8; ++c) {
    for (int r = 0; r < 8; ++r) {
      const int k = KeyPosition(r, c);
      if (w.picture(k) != Picture::KeySwitch) continue;
      const KeyWindow window = model.window(pullDowns[static_cast<std::size_t>(k)]);
      for (std::int64_t count = window.low; count <= window.high && count < d.counts; ++count) {
        d.expected[static_cast<std::size_t>(count)] = code_;
      }
      ++code_;
    }
  }
  return *code;
}

TEST(RandomDesigns, EveryCountDecodesToItsKeyOrToNoKey) {
  tavlin::testing::CProgram program;
  std::mt19937_64 random(kSeed);
  std::vector<Drawn> designs;
  std::mt19937_64 chainRandom(kChainSeed);
  std::vector<int> withDecoder;
  for (int i = 0; i < kDesigns + kChainDesigns; ++i) {
    Drawn d;
    d.script = i < kDesigns ? DrawScript(random) : DrawChainScript(chainRandom);
    const std::string code = Build(d);
    designs.push_back(d);
    if (code.empty()) continue;
    const std::string n = std::to_string(withDecoder.size());
    program.files.emplace_back("decoder" + n + ".c", code);
    // Each decoder in its own translation unit, under a name of its own.
    program.files.emplace_back("unit" + n + ".c", "#define DecodeKeys DecodeKeys" + n +
                                                      "\n#include \"decoder" + n + ".c\"\n");
    withDecoder.push_back(i);
  }
  ASSERT_FALSE(::testing::Test::HasFailure());

  // The harness calls every decoder seven times with every count (enough for the debounce)
  // and prints where its answer changes: "DESIGN COUNT ANSWER".
  std::ostringstream harness;
  harness << "#include <stdio.h>\n";
  for (std::size_t n = 0; n < withDecoder.size(); ++n)
    harness << "char DecodeKeys" << n << "(int);\n";
  harness << "typedef char (*Decoder)(int);\nstatic const Decoder decoders[] = {\n";
  for (std::size_t n = 0; n < withDecoder.size(); ++n) harness << "  DecodeKeys" << n << ",\n";
  harness << "};\nstatic const long counts[] = {\n";
  for (const int i : withDecoder)
    harness << "  " << designs[static_cast<std::size_t>(i)].counts << ",\n";
  harness << "};\nint main(void) {\n"
             "  unsigned long d;\n"
             "  for (d = 0; d < sizeof counts / sizeof counts[0]; ++d) {\n"
             "    long c, last = -1;\n"
             "    for (c = 0; c < counts[d]; ++c) {\n"
             "      int call;\n      long answer = 0;\n"
             "      for (call = 0; call < 7; ++call) answer = decoders[d]((int)c);\n"
             "      if (answer != last) printf(\"%lu %ld %ld\\n\", d, c, answer);\n"
             "      last = answer;\n    }\n  }\n  return 0;\n}\n";
  program.files.emplace_back("harness.c", harness.str());

  std::string units;
  for (std::size_t n = 0; n < withDecoder.size(); ++n) units += " unit" + std::to_string(n) + ".c";
  program.compile =
      std::string(TAVLIN_C_COMPILER) + " -std=c99 -Wall -Werror -o harness harness.c" + units;
  program.run = "./harness";
  const tavlin::testing::CProgramRun r = tavlin::testing::CompileAndRun(program);
  ASSERT_TRUE(r.compiled) << r.compileLog;
  ASSERT_EQ(r.runStatus, 0);

  // The answers, counted out from the changes the harness printed.
  std::map<std::size_t, std::vector<std::pair<std::int64_t, std::int64_t>>> changes;
  std::istringstream run(r.output);
  std::size_t which = 0;
  std::int64_t count = 0, answer = 0;
  while (run >> which >> count >> answer) changes[which].emplace_back(count, answer);
  for (std::size_t n = 0; n < withDecoder.size(); ++n) {
    const Drawn& design = designs[static_cast<std::size_t>(withDecoder[n])];
    std::vector<std::int64_t> answers(static_cast<std::size_t>(design.counts), -1);
    const auto& list = changes[n];
    for (std::size_t j = 0; j < list.size(); ++j) {
      const std::int64_t end = j + 1 < list.size() ? list[j + 1].first : design.counts;
      for (std::int64_t c = list[j].first; c < end; ++c) {
        answers[static_cast<std::size_t>(c)] = list[j].second;
      }
    }
    for (std::int64_t c = 0; c < design.counts; ++c) {
      if (answers[static_cast<std::size_t>(c)] != design.expected[static_cast<std::size_t>(c)]) {
        ADD_FAILURE() << "count " << c << " decodes to " << answers[static_cast<std::size_t>(c)]
                      << ", expected " << design.expected[static_cast<std::size_t>(c)]
                      << "; the design, as a session script:\n"
                      << design.script;
        break;
      }
    }
  }
  std::printf(
      "random designs proven: %d drawn with seed %llu and %d chains with seed %llu, %zu with a "
      "decoder, each on every count\n",
      kDesigns, static_cast<unsigned long long>(kSeed), kChainDesigns,
      static_cast<unsigned long long>(kChainSeed), withDecoder.size());
  RecordProperty("designs", kDesigns + kChainDesigns);
  RecordProperty("decoders", static_cast<int>(withDecoder.size()));
}

}  // namespace
}  // namespace tavlin::cli
