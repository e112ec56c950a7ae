// The generated decoder compiled with the system C compiler and run on every count: each
// count inside a key's window (the window a check reports) must decode to that key once the
// debounce has passed, every other count to KeyNONE (127).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/keywindow.h"
#include "codegen_helpers.h"
#include "design/codegeneratorwi.h"
#include "design/kbdcalcwi.h"
#include "values/plainnumber.h"

namespace tavlin {
namespace {

namespace fs = std::filesystem;
using codegen_test::Type;
using codegen_test::WorkedExample;

// ---- Designs ----

void Converter(KbdCalcWI& w, const char* bits, const char* accuracy) {
  Type(w, "ADResEF", bits);
  Type(w, "ADAccEF", accuracy);
  Type(w, "ADMaxImpEF", "10k");
}

void Find(KbdCalcWI& w) {
  ASSERT_TRUE(w.ui.at("PushButton1").enabled) << w.text("WarningsST");
  w.ui.press(w.ui.at("PushButton1"));
}

void RemoveKey(KbdCalcWI& w, int k) {
  ASSERT_TRUE(w.keyPresent(k));
  w.ui.mouseDown(w.KeyCA(k), 10, 10, true);
}

// 8 x 8 keys, E192 with the spread search; on 12 bits some keys overlap and stay out.
void EnhancedEightByEight(KbdCalcWI& w, const char* bits) {
  Converter(w, bits, "1");
  Type(w, "NumRowEF", "8");
  Type(w, "NumColEF", "8");
  w.ui.setRow(w.ui.at("SeriesPU"), 5);
  w.ui.setValue(w.ui.at("MaxDistRB"), true);
  Find(w);
}

void EnhancedEightByEight12(KbdCalcWI& w) {
  EnhancedEightByEight(w, "12");
}

// All 64 keys on 16 bits with typed values: 1k between columns, 100 ohms between rows,
// 0.1 % and no temperature drift; the check finds every key apart.
void TypedFullGrid(KbdCalcWI& w) {
  Converter(w, "16", "1");
  Type(w, "NumRowEF", "8");
  Type(w, "NumColEF", "8");
  Type(w, "RPercent", "0.1");
  Type(w, "RTempCoEF", "0");
  Type(w, "HiSideREF", "10k", 0);
  for (int i = 1; i < 8; ++i) Type(w, "HiSideREF", "1k", i);
  for (int i = 0; i < 7; ++i) Type(w, "LoSideREF", "100", i);
  w.ui.press(w.ui.at("CheckPB"));
  std::int64_t good = 0, overlapping = 0;
  w.KeyCount(good, overlapping);
  ASSERT_EQ(good, 64);
}

// A 4 x 4 keypad with three keys removed by hand before the search and one more after it.
void KeypadWithKeysRemoved(KbdCalcWI& w) {
  Converter(w, "10", "2");
  Type(w, "NumRowEF", "4");
  Type(w, "NumColEF", "4");
  RemoveKey(w, KeyPosition(3, 3));
  RemoveKey(w, KeyPosition(0, 2));
  RemoveKey(w, KeyPosition(2, 1));
  Find(w);
  RemoveKey(w, KeyPosition(1, 0));
}

// One row of two keys found by the search, then the key of column 0 removed: the one key left
// has a low limit above 0.
void OneKeyAboveZero(KbdCalcWI& w) {
  Converter(w, "10", "2");
  Type(w, "NumRowEF", "1");
  Find(w);
  RemoveKey(w, KeyPosition(0, 0));
}

// The key of row 0, column 0 alone: its low limit is 0.
void OneKeyAtZero(KbdCalcWI& w) {
  Converter(w, "10", "2");
  Type(w, "NumRowEF", "1");
  Find(w);
  RemoveKey(w, KeyPosition(0, 1));
}

// A hand-typed ladder whose column step (500 ohms) is smaller than the row chain: in ladder
// order the windows go 0, 1k, 2k, then back down to 500 ohms. The decoder sorts them.
void OutOfOrderLadder(KbdCalcWI& w) {
  Converter(w, "10", "1");
  Type(w, "HiSideREF", "10k", 0);
  Type(w, "HiSideREF", "500", 1);
  Type(w, "LoSideREF", "1k", 0);
  Type(w, "LoSideREF", "1k", 1);
  w.ui.press(w.ui.at("CheckPB"));
  ASSERT_EQ(w.text("WarningsST"), "6 good keys and 0 keys with overlapping A/D ranges.");
}

// The start grid of 3 x 2 keys on an 8-bit converter: every limit fits in 8 bits.
void EightBitStartGrid(KbdCalcWI& w) {
  Converter(w, "8", "1");
  Find(w);
}

// Find Best Values on a keypad of the design-quality grid (impedance 10k, every other field at
// its start value): every key told apart.
void BestOnTheGrid(KbdCalcWI& w, const char* rows, const char* columns, const char* bits,
                   const char* accuracy, int seriesRow) {
  Converter(w, bits, accuracy);
  Type(w, "NumRowEF", rows);
  Type(w, "NumColEF", columns);
  w.ui.setRow(w.ui.at("SeriesPU"), seriesRow);
  ASSERT_TRUE(w.DesignFindBestValues_Action()) << w.text("WarningsST");
  ASSERT_TRUE(w.lastBestRun->result.score.solved()) << w.text("WarningsST");
}

void BestE192EightBits3x4(KbdCalcWI& w) {
  BestOnTheGrid(w, "3", "4", "8", "1", 5);
}

void BestE96TenBits4x4(KbdCalcWI& w) {
  BestOnTheGrid(w, "4", "4", "10", "2", 4);
}

void BestE192TwelveBits6x6(KbdCalcWI& w) {
  BestOnTheGrid(w, "6", "6", "12", "1", 5);
}

struct Design {
  const char* name;
  void (*build)(KbdCalcWI&);
};

const Design kDesigns[] = {
    {"WorkedExample", &WorkedExample},
    {"EnhancedEightByEight12Bits", &EnhancedEightByEight12},
    {"TypedFullGrid", &TypedFullGrid},
    {"KeypadWithKeysRemoved", &KeypadWithKeysRemoved},
    {"OneKeyAboveZero", &OneKeyAboveZero},
    {"OneKeyAtZero", &OneKeyAtZero},
    {"EightBitStartGrid", &EightBitStartGrid},
    {"OutOfOrderLadder", &OutOfOrderLadder},
    {"BestE192EightBits3x4", &BestE192EightBits3x4},
    {"BestE96TenBits4x4", &BestE96TenBits4x4},
    {"BestE192TwelveBits6x6", &BestE192TwelveBits6x6},
};

// ---- Code styles: each constant group takes its own style's assignment operator ----

struct Style {
  const char* name;
  std::vector<const char*> radios;  // turned on in this order
  const char* adType;
  const char* returnType;
  bool eightBitLimits;  // the limits are uint8: only for designs whose limits fit
};

const Style kStyles[] = {
    {"Define", {}, "int", "char", false},
    {"DefineUint24", {}, "unsigned int", "uint24", false},
    {"ConstUnsignedIntStaticConstChar",
     {"ConstantInt", "ConstantInt1"},
     "unsigned int",
     "unsigned char",
     false},
    {"Uint16Uint8", {"ConstantUint8RB2", "ConstantUint8RB1"}, "uint16", "uint8", false},
    {"Uint8StaticConstChar", {"ConstantUint8RB", "ConstantInt1"}, "uint16", "int", true},
    {"DefineStaticConstChar", {"ConstantInt1"}, "int", "char", false},
    {"Uint8Define", {"ConstantUint8RB", "DefineRB1"}, "uint16", "char", true},
};

struct DecoderCase {
  Design design;
  Style style;
  std::string name;
};

void PrintTo(const DecoderCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<DecoderCase> Cases() {
  std::vector<DecoderCase> cases;
  for (const Design& d : kDesigns) {
    for (const Style& s : kStyles) {
      // Only the 8-bit designs' limits fit uint8.
      if (s.eightBitLimits && std::string(d.name).find("EightBit") == std::string::npos) continue;
      cases.push_back({d, s, std::string(d.name) + "_" + s.name});
    }
  }
  return cases;
}

// ---- Running the decoder ----

// Calls DecodeKeys seven times with every count, enough for the debounce of a new key (one
// call to take the key, five to count up to KeyThreshold, one to report it), and prints the
// last result of each count.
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

struct TempDir {
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "tavlin-decoder-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TempDir() {
    if (!path.empty()) fs::remove_all(path);
  }
  fs::path path;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

class Decoder : public ::testing::TestWithParam<DecoderCase> {};

TEST_P(Decoder, EveryCountDecodesToItsKey) {
  const DecoderCase& c = GetParam();
  KbdCalcWI w;
  c.design.build(w);
  if (::testing::Test::HasFatalFailure()) return;
  CodeGeneratorWI options(w);
  for (const char* radio : c.style.radios) options.ui.setValue(options.ui.at(radio), true);
  options.ui.setText(options.ui.at("ADTypeCB"), c.style.adType);
  options.ui.setText(options.ui.at("KeyCodeReturnTypeCB"), c.style.returnType);

  const std::optional<std::string> code = w.GenCCode();
  ASSERT_TRUE(code.has_value());

  // The expected answer of every count, from the key windows that a check reports; each key
  // answers with its index in ladder order, whatever order its window takes.
  const Ladder ladder = w.ReadLadder();
  const WindowModel model(w.ReadConditions(), ladder.top);
  const std::int64_t bits = model.conditions().N;
  ASSERT_GE(bits, 1);
  ASSERT_LE(bits, 16);
  const std::int64_t counts = std::int64_t{1} << bits;
  std::vector<std::int64_t> expected(static_cast<std::size_t>(counts), 127);
  std::int64_t keyCode = 0;
  std::int64_t highest = -1;
  for (int col = 0; col < 8; ++col) {
    for (int row = 0; row < 8; ++row) {
      const int k = KeyPosition(row, col);
      if (w.picture(k) != Picture::KeySwitch) continue;
      const KeyWindow window = model.window(PullDown(ladder, row, col));
      ASSERT_LT(window.high, counts);
      ASSERT_LT(window.high, model.idleWindow().low) << "key " << keyCode << " reaches idle";
      for (std::int64_t count = window.low; count <= window.high; ++count) {
        // The decoder needs the windows apart.
        ASSERT_EQ(expected[static_cast<std::size_t>(count)], 127) << "count " << count;
        expected[static_cast<std::size_t>(count)] = keyCode;
      }
      highest = std::max(highest, window.high);
      ++keyCode;
    }
  }
  ASSERT_GT(keyCode, 0);
  ::testing::Test::RecordProperty("keys", static_cast<int>(keyCode));
  if (c.style.eightBitLimits) {
    ASSERT_LE(highest, 255);
  }

  TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  std::ofstream(dir.path / "decoder.c", std::ios::binary) << *code;
  std::ofstream(dir.path / "harness.c", std::ios::binary) << kHarness;
  const std::string d = dir.path.string();
  // A lowest key with the low limit 0 never tests it, so in the declaration styles that limit
  // is a local constant that nothing reads.
  const std::string unused = c.style.radios.empty() ? "" : " -Wno-unused-variable";
  const std::string compile = std::string(TAVLIN_C_COMPILER) + " -std=c99 -Wall -Werror" + unused +
                              " -DCOUNTS=" + std::to_string(counts) + " -o '" + d + "/harness' '" +
                              d + "/harness.c' > '" + d + "/compile.log' 2>&1";
  ASSERT_EQ(std::system(compile.c_str()), 0) << ReadFile(dir.path / "compile.log");
  const std::string run = "'" + d + "/harness' > '" + d + "/run.log'";
  ASSERT_EQ(std::system(run.c_str()), 0);

  std::istringstream results(ReadFile(dir.path / "run.log"));
  std::int64_t count = 0, result = 0, seen = 0;
  while (results >> count >> result) {
    ASSERT_EQ(count, seen);
    EXPECT_EQ(result, expected[static_cast<std::size_t>(count)]) << "count " << count;
    ++seen;
  }
  EXPECT_EQ(seen, counts);
}

INSTANTIATE_TEST_SUITE_P(Designs, Decoder, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DecoderCase>& row) {
                           return row.param.name;
                         });

}  // namespace
}  // namespace tavlin
