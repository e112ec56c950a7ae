// The generated decoder compiled with the C compilers that firmware is built with and run on
// every count: gcc and clang on this machine, avr-gcc for an ATmega328P under simavr, sdcc for
// an 8051 under the ucsim simulator; every design on gcc, two of them on every compiler. Each
// count inside a key's window (the window a check reports) must decode to that key once the
// debounce has passed, every other count to KeyNONE (127); each compiler runs at its strictest
// warning level with warnings as errors. A code style that the style check accepts must pass
// everywhere; one that it rejects must fail to compile or decode some count wrongly on at least
// one of the two small targets, which shows why Generate Code warns of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "analysis/keywindow.h"
#include "codegen/stylecheck.h"
#include "codegen_helpers.h"
#include "design/codegeneratorwi.h"
#include "design/kbdcalcwi.h"
#include "design/plaindesign.h"
#include "support/compile_and_run.h"
#include "values/plainnumber.h"

namespace tavlin {
namespace {

using codegen_test::Type;
using codegen_test::WorkedExample;
using tavlin::testing::CProgram;
using tavlin::testing::CProgramRun;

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

// A key added by hand beyond the ladder reads at full scale, as an idle keypad does: Check
// marks it, and the decoder reports no key for every count of the idle window.
void HandAddedKeyAtFullScale(KbdCalcWI& w) {
  Converter(w, "10", "2");
  Type(w, "NumRowEF", "4");
  Find(w);
  w.ui.mouseDown(w.KeyCA(KeyPosition(5, 5)), 10, 10, true);
  w.ui.press(w.ui.at("CheckPB"));
  ASSERT_EQ(w.text("WarningsST"), "8 good keys and 1 keys with overlapping A/D ranges.");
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

// The same 4 x 4 keys wired one by one, on E24 at 5 %: every key apart with a margin of at
// least 26 counts on 10 bits, +-1 count (no matrix ladder of E24 values tells them apart).
void BestChainE24TenBits4x4(KbdCalcWI& w) {
  w.SetLadderKind(LadderKind::Chain);
  BestOnTheGrid(w, "4", "4", "10", "1", 2);
  ASSERT_GE(w.lastBestRun->result.score.margin, 26);
}

struct Design {
  const char* name;
  void (*build)(KbdCalcWI&);
  std::int64_t bits;            // the converter's resolution, which bounds every limit
  bool everyToolchain = false;  // tried on every compiler, else on gcc alone
};

// A covering set: every design in every style on gcc, and every style on every compiler for
// the two designs at the ends of what the small targets hold. The 8-bit start grid has every
// limit and reading within a byte, so the byte-wide styles are accepted and run on the AVR and
// the 8051 as well; the 16-bit full grid, all 64 keys, has limits beyond what a 16-bit int
// holds (int is 16 bits wide on both small targets), so a type too narrow shows there. What the
// other designs bring (keys removed, a single key, windows out of ladder order, a key at full
// scale, the searches' ladders) is in the generated text, which gcc proves on every count; the
// small targets differ in the widths and signedness of the types, which the two designs span.
const Design kDesigns[] = {
    {"WorkedExample", &WorkedExample, 10},
    {"EnhancedEightByEight12Bits", &EnhancedEightByEight12, 12},
    {"TypedFullGrid", &TypedFullGrid, 16, true},
    {"KeypadWithKeysRemoved", &KeypadWithKeysRemoved, 10},
    {"OneKeyAboveZero", &OneKeyAboveZero, 10},
    {"OneKeyAtZero", &OneKeyAtZero, 10},
    {"OutOfOrderLadder", &OutOfOrderLadder, 10},
    {"HandAddedKeyAtFullScale", &HandAddedKeyAtFullScale, 10},
    {"EightBitStartGrid", &EightBitStartGrid, 8, true},
    {"BestE192EightBits3x4", &BestE192EightBits3x4, 8},
    {"BestE96TenBits4x4", &BestE96TenBits4x4, 10},
    {"BestE192TwelveBits6x6", &BestE192TwelveBits6x6, 12},
    {"BestChainE24TenBits4x4", &BestChainE24TenBits4x4, 10},
};

// ---- Code styles: every pair of constant styles, and every row of both type combo boxes ----

struct Style {
  const char* name;
  std::vector<const char*> radios;  // turned on in this order
  const char* adType;
  const char* returnType;
};

const Style kStyles[] = {
    {"Define", {}, "int", "char"},
    {"DefineUint24", {}, "unsigned int", "uint24"},
    {"ConstUnsignedIntStaticConstChar",
     {"ConstantInt", "ConstantInt1"},
     "unsigned int",
     "unsigned char"},
    {"Uint16Uint8", {"ConstantUint8RB2", "ConstantUint8RB1"}, "uint16", "uint8"},
    {"Uint8StaticConstChar", {"ConstantUint8RB", "ConstantInt1"}, "uint16", "int"},
    // Mixed groups, each with its own assignment operator whichever was chosen last.
    {"DefineStaticConstChar", {"ConstantInt1"}, "int", "char"},
    {"ConstUnsignedIntDefine",
     {"ConstantInt", "ConstantInt1", "DefineRB1"},
     "unsigned int",
     "char"},
    {"DefineUint8", {"ConstantUint8RB1"}, "uint24", "unsigned int"},
    {"ConstUnsignedIntUint8", {"ConstantInt", "ConstantUint8RB1"}, "uint16", "uint8"},
    {"Uint8Define", {"ConstantUint8RB"}, "unsigned char", "char"},
    {"Uint8Uint8", {"ConstantUint8RB", "ConstantUint8RB1"}, "uint8", "unsigned char"},
    {"Uint16Define", {"ConstantUint8RB2"}, "unsigned int", "int"},
    {"Uint16StaticConstChar", {"ConstantUint8RB2", "ConstantInt1"}, "uint24", "uint16"},
    // A char A/D value holds only 0 to 127 on every compiler.
    {"DefineCharValue", {}, "char", "char"},
};

// Turns the style's radio buttons on and types its types, as a user does in the options window.
void ApplyStyle(KbdCalcWI& w, const Style& style) {
  CodeGeneratorWI options(w);
  for (const char* radio : style.radios) options.ui.setValue(options.ui.at(radio), true);
  // The combo boxes open on "char", so each is emptied first for "char" to count as a change.
  for (const auto& [combo, type] :
       {std::pair{"ADTypeCB", style.adType}, std::pair{"KeyCodeReturnTypeCB", style.returnType}}) {
    options.ui.setText(options.ui.at(combo), "");
    options.ui.setText(options.ui.at(combo), type);
  }
  ASSERT_EQ(w.DataTypeFromAD, style.adType);
  ASSERT_EQ(w.KeyCodeReturnType, style.returnType);
}

// Whether the style check accepts the style for limits and readings up to `bits` bits. The
// harness declares uint8, uint16 and uint24, so the typedefs the check asks for are there.
bool Accepted(const KbdCalcWI& w, std::int64_t largestLimit, std::int64_t bits) {
  for (const StyleProblem& p : CheckCodeStyle(
           {w.ConstantKeyword, w.ConstantKeycodeKeyword, w.DataTypeFromAD, w.KeyCodeReturnType},
           largestLimit, bits)) {
    if (p.kind != StyleProblemKind::NeedsTypedef) return false;
  }
  return true;
}

// ---- Compilers ----

enum class Target { Host, Avr, Mcs51 };

struct Toolchain {
  const char* name;
  Target target;
  std::vector<const char*> programs;  // what must be installed
  const char* packages;               // the Debian packages that scripts/install-deps installs
};

const Toolchain kToolchains[] = {
    {"Gcc", Target::Host, {"gcc"}, "gcc"},
    {"Clang", Target::Host, {"clang"}, "clang"},
    {"AvrGcc", Target::Avr, {"avr-gcc", "simavr"}, "gcc-avr, avr-libc, simavr"},
    {"Sdcc", Target::Mcs51, {"sdcc", "s51"}, "sdcc, sdcc-ucsim"},
};

// The simulated 8051 runs about as fast as a real one: designs above 12 bits are compiled only.
constexpr std::int64_t kMaxSimulatedBits8051 = 12;

bool Runs(const Toolchain& t, const Design& d) {
  return t.target != Target::Mcs51 || d.bits <= kMaxSimulatedBits8051;
}

// A style the check accepts on one compiler; or one it rejects, tried on both small targets.
struct DecoderCase {
  std::optional<Toolchain> toolchain;  // nothing: a rejected style
  Design design;
  Style style;
  std::string name;
};

void PrintTo(const DecoderCase& c, std::ostream* os) {
  *os << c.name;
}

// The largest A/D limit of a design as the generator writes it.
std::int64_t LargestLimit(const Design& d) {
  KbdCalcWI w;
  d.build(w);
  if (!w.GenCCode()) return 0;
  std::int64_t largest = 0;
  for (const auto& row : w.KeysInAssendingADValue) largest = std::max(largest, row[0]);
  return largest;
}

std::vector<DecoderCase> Cases() {
  std::vector<std::int64_t> largest;
  for (const Design& d : kDesigns) largest.push_back(LargestLimit(d));
  std::vector<DecoderCase> cases;
  for (const Style& s : kStyles) {
    KbdCalcWI w;
    ApplyStyle(w, s);
    for (std::size_t i = 0; i < std::size(kDesigns); ++i) {
      const Design& d = kDesigns[i];
      if (!Accepted(w, largest[i], d.bits)) {
        cases.push_back({std::nullopt, d, s, std::string("Rejected_") + d.name + "_" + s.name});
        continue;
      }
      for (const Toolchain& t : kToolchains) {
        if (!d.everyToolchain && std::string(t.name) != "Gcc") continue;
        cases.push_back({t, d, s, std::string(t.name) + "_" + d.name + "_" + s.name});
      }
    }
  }
  return cases;
}

// ---- The harness around DecodeKeys ----

// Calls DecodeKeys seven times with every count, enough for the debounce of a new key (one call
// to take the key, five to count up to KeyThreshold, one to report it), and reports the last
// result where it changes: "R<count>:<result>;" a change, "E;" the end. Only the output and the
// end differ between the targets.
std::string Harness(const Toolchain& t, const KbdCalcWI& w, std::int64_t counts) {
  std::string h;
  switch (t.target) {
    case Target::Host:
      h += "#include <stdio.h>\n";
      break;
    case Target::Avr:
      h += "#include <avr/interrupt.h>\n#include <avr/io.h>\n#include <avr/sleep.h>\n";
      break;
    case Target::Mcs51:
      h += "#include <8051.h>\n";
      break;
  }
  h += "typedef unsigned char uint8;\ntypedef unsigned short uint16;\ntypedef unsigned long "
       "uint24;\n";
  h += w.KeyCodeReturnType + " DecodeKeys(" + w.DataTypeFromAD + " ADValue);\n";
  h += "#include \"decoder.c\"\n";
  switch (t.target) {
    case Target::Host:
      h += "static void Emit(char c) { putchar(c); }\n";
      break;
    case Target::Avr:
      h += "static void Emit(char c) {\n  while (!(UCSR0A & (1 << UDRE0))) {}\n"
           "  UDR0 = (unsigned char)c;\n}\n";
      break;
    case Target::Mcs51:
      // Writing 's' to the simulator's interface byte stops the simulation.
      h += "__xdata __at(0xffff) volatile unsigned char simulatorInterface;\n"
           "static void Emit(char c) {\n  SBUF = (unsigned char)c;\n  while (!TI) {}\n"
           "  TI = 0;\n}\n";
      break;
  }
  h += "static void EmitNumber(unsigned long value) {\n"
       "  char digits[12];\n"
       "  unsigned char n = 0;\n"
       "  do {\n"
       "    digits[n++] = (char)('0' + (char)(value % 10));\n"
       "    value /= 10;\n"
       "  } while (value != 0);\n"
       "  while (n > 0) Emit(digits[--n]);\n"
       "}\n"
       "int main(void) {\n"
       "  unsigned long count;\n"
       "  long last = -1;\n";
  if (t.target == Target::Avr) h += "  UCSR0B = (1 << TXEN0);\n";
  if (t.target == Target::Mcs51) h += "  SCON = 0x50;\n  TMOD = 0x20;\n  TH1 = 0xFF;\n  TR1 = 1;\n";
  h += "  for (count = 0; count < " + std::to_string(counts) +
       "UL; ++count) {\n"
       "    long result = 0;\n"
       "    unsigned char call;\n"
       "    for (call = 0; call < 7; ++call) {\n"
       "      " +
       w.KeyCodeReturnType + " code = DecodeKeys((" + w.DataTypeFromAD +
       ")count);\n"
       "      result = (long)code;\n"
       "    }\n"
       "    if (result != last) {\n"
       "      Emit('R');\n"
       "      EmitNumber(count);\n"
       "      Emit(':');\n"
       "      EmitNumber((unsigned long)result);\n"
       "      Emit(';');\n"
       "      Emit('\\n');\n"
       "      last = result;\n"
       "    }\n"
       "  }\n"
       "  Emit('E');\n  Emit(';');\n  Emit('\\n');\n";
  switch (t.target) {
    case Target::Host:
      h += "  return 0;\n";
      break;
    case Target::Avr:
      // simavr ends the run when the processor sleeps with interrupts off.
      h += "  cli();\n  sleep_cpu();\n  return 0;\n";
      break;
    case Target::Mcs51:
      h += "  simulatorInterface = 's';\n  for (;;) {}\n";
      break;
  }
  h += "}\n";
  return h;
}

// Warnings that the generated text gives whatever types the style names, faults of the
// generator rather than of the style, each allowed only where it arises:
// - the tree never reads the lowest key's low limit when it is 0, so that limit constant is an
//   unused local variable (declared styles) or an unused macro (clang's -Wunused-macros);
// - KeyThreshold takes the limits' type: declared unsigned int (uint16 where int is 16 bits
//   wide, as on the AVR) it is compared with the char StableKeyCount, mixing signedness;
// - a single key whose low limit is 0 is still validated against that limit, a comparison of an
//   unsigned A/D value with 0 that is always true (sdcc's warning 94).
std::string AllowedWarnings(const Toolchain& t, const KbdCalcWI& w, std::int64_t keys) {
  const std::string name = t.name;
  const bool declared = w.ConstantKeyword != "  #define";
  const bool unsignedThreshold =
      w.ConstantKeyword == "  const unsigned int" ||
      (t.target == Target::Avr && w.ConstantKeyword == "  static const uint16");
  const bool soleKeyAtZero = keys == 1 && w.KeysInAssendingADValue[0][1] == 0;
  std::string flags;
  if (name == "Clang" && !declared) flags += " -Wno-unused-macros";
  if (t.target != Target::Mcs51 && declared) flags += " -Wno-unused-variable";
  if (name == "Gcc" && declared) flags += " -Wno-unused-const-variable";
  if (t.target != Target::Mcs51 && unsignedThreshold) flags += " -Wno-sign-compare";
  if (soleKeyAtZero)
    flags += t.target == Target::Mcs51 ? " --disable-warning 94" : " -Wno-type-limits";
  return flags;
}

// The strictest warning level of each compiler, warnings as errors; run in the harness's
// folder.
std::string CompileCommand(const Toolchain& t, const KbdCalcWI& w, std::int64_t keys) {
  const std::string allowed = AllowedWarnings(t, w, keys);
  if (std::string(t.name) == "Gcc") {
    return "gcc -std=c99 -Wall -Wextra -Wpedantic -Werror" + allowed + " -o harness harness.c";
  }
  if (std::string(t.name) == "Clang") {
    return "clang -std=c99 -Weverything -Werror" + allowed + " -o harness harness.c";
  }
  if (t.target == Target::Avr) {
    return "avr-gcc -mmcu=atmega328p -Os -std=c99 -Wall -Wextra -Wpedantic -Werror" + allowed +
           " -o harness.elf harness.c";
  }
  // sdcc is pedantic unless told otherwise; it has no finer warning switches.
  return "sdcc -mmcs51 --std-c99 --Werror" + allowed + " harness.c";
}

// The run, and the file the program's output lands in: the simulated 8051 writes its serial
// port to a file of its own.
std::pair<std::string, std::string> RunCommand(const Toolchain& t) {
  switch (t.target) {
    case Target::Host:
      return {"./harness", "run.log"};
    case Target::Avr:
      return {"timeout 300 simavr -m atmega328p -f 16000000 harness.elf", "run.log"};
    case Target::Mcs51:
      return {
          "printf 'run\\nquit\\n' | timeout 300 s51 -t 8052 -I if=xram[0xffff] -S "
          "out=uart.log harness.ihx",
          "uart.log"};
  }
  return {};
}

bool Installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " > /dev/null 2>&1").c_str()) == 0;
}

// A count and the result that starts there.
using Change = std::pair<std::int64_t, std::int64_t>;

// The reported changes, or nothing when the end mark is missing (the run broke off).
std::optional<std::vector<Change>> ParseRun(const std::string& output) {
  static const std::regex kChange("R([0-9]{1,19}):([0-9]{1,20});");
  std::vector<Change> changes;
  for (auto it = std::sregex_iterator(output.begin(), output.end(), kChange);
       it != std::sregex_iterator(); ++it) {
    changes.emplace_back(static_cast<std::int64_t>(std::stoull((*it)[1].str())),
                         static_cast<std::int64_t>(std::stoull((*it)[2].str())));
  }
  if (output.find("E;") == std::string::npos) return std::nullopt;
  return changes;
}

std::string Describe(const std::vector<Change>& changes) {
  std::string text;
  for (const auto& [count, result] : changes) {
    text += std::to_string(count) + ":" + std::to_string(result) + " ";
  }
  return text;
}

// What a compiler made of the decoder.
struct Outcome {
  bool clean = false;  // compiled without any warning
  std::string compileLog;
  std::optional<std::vector<Change>> changes;  // when run: the reported changes, if it ended
  int runStatus = -1;
  std::string runLog;
};

Outcome CompileAndRun(const Toolchain& t, const KbdCalcWI& w, const std::string& code,
                      std::int64_t counts, std::int64_t keys, bool run) {
  CProgram program;
  program.files = {{"decoder.c", code}, {"harness.c", Harness(t, w, counts)}};
  program.compile = CompileCommand(t, w, keys);
  if (run) std::tie(program.run, program.output) = RunCommand(t);
  // sdcc may print a warning and still succeed; any warning counts.
  program.noRunIfBuildSays = "warning";
  const CProgramRun r = tavlin::testing::CompileAndRun(program);
  Outcome o;
  o.compileLog = r.compileLog;
  o.clean = r.compiled && o.compileLog.find("warning") == std::string::npos;
  if (o.clean && r.ran) {
    o.runStatus = r.runStatus;
    o.runLog = r.output;
    o.changes = ParseRun(o.runLog);
  }
  return o;
}

std::string MissingPrograms(const Toolchain& t) {
  std::string missing;
  for (const char* program : t.programs) {
    if (!Installed(program)) {
      missing += std::string(program) + " is not installed; scripts/install-deps installs it " +
                 "(Debian packages " + t.packages + ")\n";
    }
  }
  return missing;
}

class Decoder : public ::testing::TestWithParam<DecoderCase> {};

TEST_P(Decoder, EveryCountDecodesToItsKey) {
  const DecoderCase& c = GetParam();
  for (const Toolchain& t : kToolchains) {
    if (c.toolchain && std::string(c.toolchain->name) != t.name) continue;
    if (!c.toolchain && t.target == Target::Host) continue;
    const std::string missing = MissingPrograms(t);
    ASSERT_EQ(missing, "");
  }
  KbdCalcWI w;
  c.design.build(w);
  if (::testing::Test::HasFatalFailure()) return;
  ApplyStyle(w, c.style);
  if (::testing::Test::HasFatalFailure()) return;

  const std::optional<std::string> code = w.GenCCode();
  ASSERT_TRUE(code.has_value());

  // The expected answer of every count, from the key windows that a check reports; each key
  // answers with its index in ladder order, whatever order its window takes.
  const DesignData design = PlainDesignOf(w);
  const std::array<double, 64> pullDowns = PullDownsOf(design);
  const WindowModel model = ModelOf(design);
  const std::int64_t bits = model.conditions().N;
  ASSERT_EQ(bits, c.design.bits);
  const std::int64_t counts = std::int64_t{1} << bits;
  std::vector<std::int64_t> expected(static_cast<std::size_t>(counts), 127);
  std::int64_t keyCode = 0;
  std::int64_t previousHigh = -1;  // the highest limit of any key
  for (int col = 0; col < 8; ++col) {
    for (int row = 0; row < 8; ++row) {
      const int k = KeyPosition(row, col);
      if (w.picture(k) != Picture::KeySwitch) continue;
      const KeyWindow window = model.window(pullDowns[static_cast<std::size_t>(k)]);
      ASSERT_LT(window.high, counts);
      ASSERT_LT(window.high, model.idleWindow().low) << "key " << keyCode << " reaches idle";
      for (std::int64_t count = window.low; count <= window.high; ++count) {
        // The decoder needs the windows apart.
        ASSERT_EQ(expected[static_cast<std::size_t>(count)], 127) << "count " << count;
        expected[static_cast<std::size_t>(count)] = keyCode;
      }
      previousHigh = std::max(previousHigh, window.high);
      ++keyCode;
    }
  }
  ASSERT_GT(keyCode, 0);
  ::testing::Test::RecordProperty("keys", static_cast<int>(keyCode));
  // The decision in C++ that the verification uses answers as the decoder must on every count.
  std::array<std::string, 64> names;
  for (int k = 0; k < 64; ++k) names[static_cast<std::size_t>(k)] = w.KeyNameEF(k).text;
  const std::vector<DecoderKey> decoded =
      DecoderKeysOf(model, pullDowns, w.KeysShowing(Picture::KeySwitch), names);
  for (std::int64_t count = 0; count < counts; ++count) {
    ASSERT_EQ(DecodeLikeGenerated(decoded, count), expected[static_cast<std::size_t>(count)])
        << "count " << count;
  }
  std::vector<Change> expectedChanges;
  for (std::int64_t count = 0; count < counts; ++count) {
    const std::int64_t result = expected[static_cast<std::size_t>(count)];
    if (expectedChanges.empty() || expectedChanges.back().second != result) {
      expectedChanges.emplace_back(count, result);
    }
  }
  // The check on the real limits agrees with the one that listed the case, and Generate Code
  // warns exactly for the rejected styles.
  ASSERT_EQ(Accepted(w, previousHigh, bits), c.toolchain.has_value());
  if (!c.toolchain) {
    ASSERT_FALSE(w.CodeStyleProblems().empty());
  }

  if (!c.toolchain) {
    // The small targets try a rejected style on the two designs that every compiler takes.
    if (!c.design.everyToolchain) return;
    // The check warns rightly: on one of the small targets at least, where int is 16 bits wide
    // and char may be signed, the file is refused or some count is decoded wrongly.
    bool failsSomewhere = false;
    for (const Toolchain& t : kToolchains) {
      if (t.target == Target::Host || !Runs(t, c.design)) continue;
      const Outcome o = CompileAndRun(t, w, *code, counts, keyCode, true);
      const bool fails = !o.clean || !o.changes || *o.changes != expectedChanges;
      failsSomewhere = failsSomewhere || fails;
      ::testing::Test::RecordProperty(
          t.name, !o.clean ? "refused by the compiler: " + o.compileLog
                  : !fails ? std::string("compiled without a warning and decoded every count")
                  : o.changes
                      ? "compiled without a warning, decoded wrongly: " + Describe(*o.changes)
                      : "compiled without a warning, the run broke off: " + o.runLog);
    }
    EXPECT_TRUE(failsSomewhere) << "the style check rejects this style, yet it compiled without "
                                   "a warning and decoded every count on both small targets";
    return;
  }

  const bool run = Runs(*c.toolchain, c.design);
  const Outcome o = CompileAndRun(*c.toolchain, w, *code, counts, keyCode, run);
  ASSERT_TRUE(o.clean) << o.compileLog;
  if (!run) return;
  EXPECT_EQ(o.runStatus, 0) << o.runLog;
  ASSERT_TRUE(o.changes.has_value()) << "the run broke off: " << o.runLog;
  EXPECT_EQ(*o.changes, expectedChanges)
      << "got      " << Describe(*o.changes) << "\nexpected " << Describe(expectedChanges);
}

INSTANTIATE_TEST_SUITE_P(Compilers, Decoder, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DecoderCase>& row) {
                           return row.param.name;
                         });

}  // namespace
}  // namespace tavlin
