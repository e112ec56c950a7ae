// The decision of the generated decoder as a plain function (DecodeLikeGenerated) against the
// compiled C on every count, also for key lists no checked design gives: windows that overlap,
// touch, come out of order or are inverted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "codegen/decoder.h"
#include "support/compile_and_run.h"

namespace tavlin {
namespace {

using tavlin::testing::CProgram;
using tavlin::testing::CProgramRun;

constexpr const char* kHarness = R"(#include <stdio.h>
typedef unsigned char uint8;
typedef unsigned short uint16;
typedef unsigned long uint24;
#include "decoder.c"
int main(void) {
  long count;
  for (count = 0; count < COUNTS; ++count) {
    long result = 0;
    int call;
    for (call = 0; call < 7; ++call) result = (long)DecodeKeys(count);
    printf("%ld %ld\n", count, result);
  }
  return 0;
}
)";

// Compiles the decoder text with the harness and returns the settled answer of every count
// 0 .. counts - 1; nothing (and a failure recorded) when it does not compile or run.
std::optional<std::vector<std::int64_t>> RunCompiledDecoder(const std::string& code,
                                                            std::int64_t counts,
                                                            bool declarationStyle) {
  CProgram program;
  program.files = {{"decoder.c", code}, {"harness.c", kHarness}};
  // A lowest key with the low limit 0 never tests it, so in the declaration styles that limit
  // is a local constant that nothing reads.
  const std::string unused = declarationStyle ? " -Wno-unused-variable" : "";
  program.compile = std::string(TAVLIN_C_COMPILER) + " -std=c99 -Wall -Werror" + unused +
                    " -DCOUNTS=" + std::to_string(counts) + " -o harness harness.c";
  program.run = "./harness";
  const CProgramRun r = tavlin::testing::CompileAndRun(program);
  EXPECT_TRUE(r.compiled) << r.compileLog;
  if (!r.compiled) return std::nullopt;
  EXPECT_EQ(r.runStatus, 0);
  if (r.runStatus != 0) return std::nullopt;

  std::vector<std::int64_t> answers;
  std::istringstream results(r.output);
  std::int64_t count = 0, result = 0;
  while (results >> count >> result) {
    EXPECT_EQ(count, static_cast<std::int64_t>(answers.size()));
    answers.push_back(result);
  }
  EXPECT_EQ(static_cast<std::int64_t>(answers.size()), counts);
  return answers;
}

// ---- Key lists that no checked design gives ----

// Keys named K<n> with the given windows, in this order, with key codes 0, 1, ... or given ones.
std::vector<DecoderKey> KeysOf(const std::vector<KeyWindow>& windows,
                               const std::vector<std::int64_t>& codes = {}) {
  std::vector<DecoderKey> keys;
  for (std::size_t n = 0; n < windows.size(); ++n) {
    const auto code = codes.empty() ? static_cast<std::int64_t>(n) : codes[n];
    keys.push_back(
        {"K" + std::to_string(n), static_cast<int>(n), windows[n].low, windows[n].high, code});
  }
  return keys;
}

// Pseudo-random windows in 0 .. 1023: overlapping, touching, some inverted, some at 0; in any
// order, or sorted by their low ends as the generator sorts keys.
std::vector<DecoderKey> RandomKeys(std::uint64_t seed, std::size_t count, bool sorted) {
  std::mt19937_64 random(seed);
  std::vector<KeyWindow> windows;
  std::vector<std::int64_t> codes;
  for (std::size_t n = 0; n < count; ++n) {
    const auto low = static_cast<std::int64_t>(random() % 1000);
    const auto width = static_cast<std::int64_t>(random() % 40) - 5;  // a few are inverted
    windows.push_back({random() % 7 == 0 ? 0 : low, std::min<std::int64_t>(low + width, 1023)});
    codes.push_back(static_cast<std::int64_t>(random() % 64));
  }
  if (sorted) {
    std::stable_sort(windows.begin(), windows.end(),
                     [](const KeyWindow& a, const KeyWindow& b) { return a.low < b.low; });
  }
  return KeysOf(windows, codes);
}

struct KeyListCase {
  std::string name;
  std::vector<DecoderKey> keys;
};

void PrintTo(const KeyListCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<KeyListCase> KeyListCases() {
  return {
      {"OneKeyAtZero", KeysOf({{0, 3}})},
      {"OneKeyAboveZero", KeysOf({{500, 510}})},
      {"TwoKeysTouching", KeysOf({{0, 10}, {10, 20}})},
      {"ThreeKeysOutOfOrder", KeysOf({{300, 320}, {100, 120}, {200, 220}})},
      {"FourKeysNested", KeysOf({{100, 900}, {200, 300}, {250, 260}, {800, 1000}})},
      {"FiveKeysSameWindow", KeysOf({{40, 60}, {40, 60}, {40, 60}, {40, 60}, {40, 60}})},
      {"SixKeysWithInvertedWindows",
       KeysOf({{0, 5}, {30, 20}, {40, 50}, {70, 60}, {80, 90}, {95, 1023}})},
      {"Shuffled7", RandomKeys(7, 7, false)},
      {"Shuffled20", RandomKeys(20, 20, false)},
      {"SortedOverlapping33", RandomKeys(33, 33, true)},
      {"SortedOverlapping64", RandomKeys(64, 64, true)},
  };
}

class DecisionOfTheGeneratedTree : public ::testing::TestWithParam<KeyListCase> {};

TEST_P(DecisionOfTheGeneratedTree, AnswersAsTheCompiledDecoderOnEveryCount) {
  const std::vector<DecoderKey>& keys = GetParam().keys;
  DecoderDocument document;
  document.version = "1.6.1b";
  const std::string code = DecoderText(document, keys, CodeStyle{});
  ASSERT_FALSE(code.empty());
  constexpr std::int64_t kCounts = 1024;
  const std::optional<std::vector<std::int64_t>> answers = RunCompiledDecoder(code, kCounts, false);
  ASSERT_TRUE(answers.has_value());
  std::int64_t keyAnswers = 0;
  for (std::int64_t count = 0; count < kCounts; ++count) {
    const std::int64_t answer = (*answers)[static_cast<std::size_t>(count)];
    EXPECT_EQ(answer, DecodeLikeGenerated(keys, count)) << "count " << count;
    if (answer != kKeyNone) ++keyAnswers;
  }
  // The lists are chosen so that the tree reaches keys, not only KeyNONE.
  EXPECT_GT(keyAnswers, 0);
}

INSTANTIATE_TEST_SUITE_P(KeyLists, DecisionOfTheGeneratedTree, ::testing::ValuesIn(KeyListCases()),
                         [](const ::testing::TestParamInfo<KeyListCase>& row) {
                           return row.param.name;
                         });

TEST(DecodeLikeGenerated, NoKeysDecodeNothing) {
  for (std::int64_t count : {std::int64_t{0}, std::int64_t{1023}, std::int64_t{-1}}) {
    EXPECT_EQ(DecodeLikeGenerated({}, count), kKeyNone);
  }
}

}  // namespace
}  // namespace tavlin
