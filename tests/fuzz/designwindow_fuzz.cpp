// The design window driven by a random sequence of user actions: texts typed into its fields
// (and the options window's combo boxes), ordinary and contextual clicks on keys, Check, Find
// Resistor Values, Generate Code (the save dialog cancelled), the series popup, the radio
// buttons, the Hex box, and the generator's text. After every action the window must hold
// together:
//   - MaxRow and MaxColumn are the extent of the keys the pictures show;
//   - a key's name field is visible exactly when the key is there;
//   - "Find Resistor Values" is enabled exactly when the inputs pass the input test, and
//     "Generate Code" once a search has completed;
//   - the results line is empty, the input test's message, or the report of the good and
//     overlapping keys that the pictures show, and after Check and Find it is that report;
//   - after a click on Hex the count fields show the last inspected window in the chosen base;
//   - the generator gives a text exactly when a key shows KeySwitch, and Generate Code says
//     why it writes nothing otherwise.
//
// Input format, one action after another until the bytes run out (a missing byte reads as 0):
//   opcode byte (taken modulo the number of actions), then its operands: a field or key index
//   byte, a row byte, and for a text a length byte L: L >= 0xC0 picks text L - 0xC0 of
//   kTexts, otherwise the next L % 64 bytes are the text.
// Run with TAVLIN_FUZZ_WRITE_SEEDS=FOLDER, the program writes its seed corpus (the tests'
// scenarios in this format) into FOLDER and ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/export.h"
#include "design/codegeneratorwi.h"
#include "design/kbdcalcwi.h"
#include "fuzz_check.h"
#include "values/numformat.h"
#include "values/plainnumber.h"

namespace {

using namespace tavlin;
using tavlin::fuzz::Check;
using tavlin::fuzz::Quoted;

enum Op : std::uint8_t {
  kType,            // field byte (and an index byte for arrays), text
  kClick,           // key byte
  kRightClick,      // key byte
  kPressCheck,      //
  kPressFind,       //
  kPressGenerate,   // the save dialog is cancelled
  kSelectSeries,    // row byte
  kChooseGoal,      // byte: even chooses MinNumValRB, odd MaxDistRB
  kToggleHex,       //
  kGenerateText,    //
  kChooseStyle,     // radio button byte of the options window
  kTypeOptionType,  // combo byte, text
  kOpCount
};

struct Field {
  const char* name;
  int members;  // 0 for a single control
};

constexpr Field kFields[] = {
    {"NumRowEF", 0},   {"NumColEF", 0},   {"ADResEF", 0},   {"ADAccEF", 0},   {"ADMaxImpEF", 0},
    {"EVoltageEF", 0}, {"ContactREF", 0}, {"RPercent", 0},  {"RTempCoEF", 0}, {"TempMaxEF", 0},
    {"TempMinEF", 0},  {"DeltaEF", 0},    {"HiSideREF", 8}, {"LoSideREF", 7}, {"KeyNameEF", 64},
};
constexpr std::size_t kFieldCount = sizeof kFields / sizeof kFields[0];

constexpr const char* kStyles[] = {"DefineRB",         "ConstantInt", "ConstantUint8RB",
                                   "ConstantUint8RB2", "DefineRB1",   "ConstantInt1",
                                   "ConstantUint8RB1"};
constexpr const char* kOptionTypes[] = {"ADTypeCB", "KeyCodeReturnTypeCB"};

// Texts worth typing: sizes, converter data, resistances in every notation, and the edges.
constexpr const char* kTexts[] = {
    "",         "0",
    "1",        "2",
    "3",        "4",
    "8",        "9",
    "10",       "12",
    "16",       "-1",
    "0.5",      "2.5",
    "10k",      "4.7k",
    "1M",       "100",
    "5",        "3.3",
    "1e308",    "-1e308",
    "1e-300",   "nan",
    "inf",      " ",
    "63",       "64",
    "1e6",      "0.001",
    "470",      "2.2 k",
    "uint16",   "unsigned char",
    "KeyPad_3", "Enter",
    "1e19",     "9e33",
    "999.7",    "0x10",
};
constexpr std::size_t kTextCount = sizeof kTexts / sizeof kTexts[0];

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return pos_ >= size_; }
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::string text() {
    const std::uint8_t length = byte();
    if (length >= 0xC0) return kTexts[(length - 0xC0u) % kTextCount];
    std::string t;
    for (int i = 0; i < length % 64 && !done(); ++i) t += static_cast<char>(byte());
    return t;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A save dialog that is always cancelled; the messages and prompts it saw.
class CancellingUi : public ExportUi {
 public:
  std::vector<std::string> prompts, messages;
  std::optional<std::string> askSavePath(std::string_view prompt) override {
    prompts.emplace_back(prompt);
    return std::nullopt;
  }
  void showMessage(std::string_view text) override { messages.emplace_back(text); }
};

constexpr std::string_view kInputTestMessage =
    "Number of Columns must be from 2 to 8, Number of Rows must be from 1 to 8, and A/D "
    "parameters must be filled in with positive numbers.";

struct Counts {
  std::int64_t present = 0, good = 0, overlapping = 0;
  std::int64_t maxRow = 0, maxColumn = 0;
};

// The positions of the keys that every output decodes.
KeySet DecodedSet(const KbdCalcWI& w) {
  KeySet keys;
  for (const DecoderKey& key : w.DecodedKeys()) keys.set(static_cast<std::size_t>(key.position));
  return keys;
}

Counts CountKeys(const KbdCalcWI& w) {
  Counts n;
  for (int k = 0; k < 64; ++k) {
    const Picture p = w.picture(k);
    if (p == Picture::qqqqq) continue;
    ++n.present;
    n.good += p == Picture::KeySwitch;
    n.overlapping += p == Picture::KeySwitchHiLite;
    n.maxRow = std::max<std::int64_t>(n.maxRow, KeyRow(k));
    n.maxColumn = std::max<std::int64_t>(n.maxColumn, KeyColumn(k));
  }
  return n;
}

bool InputsPass(const KbdCalcWI& w) {
  const double rows = PlainValue(w.text("NumRowEF"));
  const double columns = PlainValue(w.text("NumColEF"));
  return rows <= 8 && columns <= 8 && rows > 0 && columns > 1 &&
         PlainValue(w.text("ADMaxImpEF")) > 0 && PlainValue(w.text("EVoltageEF")) > 0;
}

// The properties that hold after every action; `step` names the action for the report.
void CheckWindow(KbdCalcWI& w, bool searched, const std::string& step) {
  const Counts n = CountKeys(w);
  Check(n.present == n.good + n.overlapping, "every key canvas shows one of the three pictures",
        step);
  Check(w.MaxRow == n.maxRow && w.MaxColumn == n.maxColumn,
        "MaxRow and MaxColumn are the extent of the keys shown",
        step + ": MaxRow " + std::to_string(w.MaxRow) + ", MaxColumn " +
            std::to_string(w.MaxColumn) + ", keys reach row " + std::to_string(n.maxRow) +
            ", column " + std::to_string(n.maxColumn));
  for (int k = 0; k < 64; ++k) {
    Check(w.KeyNameEF(k).visible == w.keyPresent(k),
          "a key's name field is visible exactly when the key is there",
          step + ": key " + std::to_string(k));
  }
  Check(w.ui.at("PushButton1").enabled == InputsPass(w),
        "Find Resistor Values is enabled exactly when the inputs pass the input test", step);
  Check(w.ui.at("GenCodePB").enabled == searched,
        "Generate Code is enabled once a search has completed", step);
  const std::string& line = w.text("WarningsST");
  Check(line.empty() || line == kInputTestMessage || line == kResolutionMessage ||
            line == kAccuracyMessage || line == ReportLine(n.good, n.overlapping),
        "the results line is empty, the input test's message, a converter message or the report "
        "of the keys shown",
        step + ": " + Quoted(line) + " with " + std::to_string(n.good) + " good and " +
            std::to_string(n.overlapping) + " overlapping keys");
}

// After Find Resistor Values the ladder fills exactly the extent of the keys: the top
// resistor, the column chain up to MaxColumn and the row chain up to MaxRow - 1, in black;
// every other chain field is empty.
void CheckLadder(KbdCalcWI& w, const std::string& step) {
  const bool single = w.MaxRow == 0 && w.MaxColumn == 0;
  Check(!w.HiSideREF(0).text.empty(), "Find writes the top resistor", step);
  for (int i = 1; i < 8; ++i) {
    const bool used = !single && i <= w.MaxColumn;
    Check(w.HiSideREF(i).text.empty() != used && w.HiSideREF(i).textColor == kBlack,
          "Find writes the column chain up to MaxColumn, in black",
          step + ": HiSideREF(" + std::to_string(i) + ") " + Quoted(w.HiSideREF(i).text));
  }
  for (int j = 0; j < 7; ++j) {
    const bool used = !single && j < w.MaxRow;
    Check(w.LoSideREF(j).text.empty() != used && w.LoSideREF(j).textColor == kBlack,
          "Find writes the row chain up to MaxRow - 1, in black",
          step + ": LoSideREF(" + std::to_string(j) + ") " + Quoted(w.LoSideREF(j).text));
  }
}

void Run(const std::uint8_t* data, std::size_t size) {
  KbdCalcWI w;
  CodeGeneratorWI options(w);
  CancellingUi ui;
  w.exportUi = &ui;
  bool searched = false;
  CheckWindow(w, searched, "window opened");

  Reader in(data, size);
  for (int step = 1; !in.done(); ++step) {
    const auto op = static_cast<Op>(in.byte() % kOpCount);
    std::string what = "action " + std::to_string(step) + " ";
    switch (op) {
      case kType: {
        const Field& field = kFields[in.byte() % kFieldCount];
        const int index = field.members > 0 ? in.byte() % field.members : -1;
        const std::string text = in.text();
        what += "type " + std::string(field.name) +
                (index >= 0 ? "(" + std::to_string(index) + ")" : "") + " " + Quoted(text);
        w.ui.setText(w.ui.at(field.name, index), text);
        break;
      }
      case kClick:
      case kRightClick: {
        const int k = in.byte() % 64;
        what += (op == kClick ? "click KeyCA(" : "rclick KeyCA(") + std::to_string(k) + ")";
        w.ui.mouseDown(w.KeyCA(k), 10, 10, op == kRightClick);
        break;
      }
      case kPressCheck:
      case kPressFind: {
        const char* button = op == kPressCheck ? "CheckPB" : "PushButton1";
        what += std::string("press ") + button;
        const std::optional<std::string> problem = w.ConverterProblem();
        const std::string ladderBefore = w.HiSideREF(0).text + "|" + w.HiSideREF(1).text;
        if (problem) {
          if (w.ui.press(w.ui.at(button))) {
            Check(w.text("WarningsST") == *problem &&
                      w.HiSideREF(0).text + "|" + w.HiSideREF(1).text == ladderBefore,
                  "Check and Find refuse a converter they cannot describe, and say why", what);
          }
        } else if (w.ui.press(w.ui.at(button))) {
          searched = searched || op == kPressFind;
          const Counts n = CountKeys(w);
          Check(w.text("WarningsST") == ReportLine(n.good, n.overlapping),
                "after Check and Find the results line reports the keys shown", what);
          Check(DecodedSet(w) == w.KeysShowing(Picture::KeySwitch) && w.ResultsCurrent(),
                "after Check and Find the decoder holds exactly the keys shown as good, and the "
                "results are current",
                what);
          if (op == kPressFind) CheckLadder(w, what);
        }
        break;
      }
      case kPressGenerate: {
        what += "press GenCodePB";
        ui.prompts.clear();
        ui.messages.clear();
        const bool anyGood = DecodedSet(w).any();
        const std::optional<std::string> problem = w.ConverterProblem();
        if (w.ui.press(w.ui.at("GenCodePB")) && problem) {
          Check(ui.prompts.empty() && ui.messages == std::vector<std::string>{*problem},
                "Generate Code refuses a converter it cannot describe and asks for no file", what);
        } else if (!anyGood && w.ui.at("GenCodePB").enabled) {
          Check(ui.prompts.empty() &&
                    ui.messages == std::vector<std::string>{std::string(kNoKeyMessage)},
                "Generate Code without a good key says so and asks for no file", what);
        }
        break;
      }
      case kSelectSeries: {
        const int row = in.byte() % 6;
        what += "select SeriesPU " + std::to_string(row);
        w.ui.setRow(w.ui.at("SeriesPU"), row);
        break;
      }
      case kChooseGoal: {
        const char* radio = in.byte() % 2 == 0 ? "MinNumValRB" : "MaxDistRB";
        what += std::string("choose ") + radio;
        w.ui.setValue(w.ui.at(radio), true);
        break;
      }
      case kToggleHex: {
        what += "toggle ADHexCB";
        Control& box = w.ui.at("ADHexCB");
        w.ui.click(box);
        const auto count = [&box](std::int64_t c) {
          return box.value ? FormatHex(c) : std::to_string(c);
        };
        Check(w.text("ADCntMinEF") == count(w.ADCountMin) &&
                  w.text("ADCntMaxEF") == count(w.ADCountMax),
              "after Hex the count fields show the last window in the chosen base",
              what + ": " + Quoted(w.text("ADCntMinEF")) + " " + Quoted(w.text("ADCntMaxEF")));
        break;
      }
      case kGenerateText: {
        what += "code";
        const std::optional<std::string> code = w.GenCCode();
        const KeySet decoded = DecodedSet(w);
        Check(code.has_value() == decoded.any() && (decoded & ~w.PresentKeys()).none(),
              "the generator gives a text exactly when the analysis leaves a present key apart",
              what);
        break;
      }
      case kChooseStyle: {
        const char* radio = kStyles[in.byte() % std::size(kStyles)];
        what += std::string("choose ") + radio;
        options.ui.setValue(options.ui.at(radio), true);
        break;
      }
      case kTypeOptionType: {
        const char* combo = kOptionTypes[in.byte() % std::size(kOptionTypes)];
        const std::string text = in.text();
        what += std::string("type ") + combo + " " + Quoted(text);
        options.ui.setText(options.ui.at(combo), text);
        break;
      }
      case kOpCount:
        break;
    }
    CheckWindow(w, searched, what);
  }
}

// ---- Seeds: the tests' scenarios in the input format ----

class Writer {
 public:
  Writer& type(std::string_view name, std::string_view text, int index = -1) {
    for (std::size_t f = 0; f < kFieldCount; ++f) {
      if (name != kFields[f].name) continue;
      bytes_ += static_cast<char>(kType);
      bytes_ += static_cast<char>(f);
      if (kFields[f].members > 0) bytes_ += static_cast<char>(index);
      putText(text);
    }
    return *this;
  }
  Writer& op(Op o, int operand = -1) {
    bytes_ += static_cast<char>(o);
    if (operand >= 0) bytes_ += static_cast<char>(operand);
    return *this;
  }
  Writer& optionType(int combo, std::string_view text) {
    op(kTypeOptionType, combo);
    putText(text);
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  void putText(std::string_view text) {
    bytes_ += static_cast<char>(text.size());
    bytes_ += text;
  }
  std::string bytes_;
};

void WriteSeeds(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  auto save = [&folder](const char* name, const Writer& seed) {
    std::ofstream(folder / name, std::ios::binary) << seed.bytes();
  };
  // The worked example: one row of two keys, 10k on top, 4.7k between the columns.
  save("worked-example", Writer()
                             .type("NumRowEF", "1")
                             .type("ADResEF", "10")
                             .type("ADAccEF", "2")
                             .type("HiSideREF", "10k", 0)
                             .type("HiSideREF", "4.7k", 1)
                             .op(kPressCheck)
                             .op(kGenerateText));
  // Find on the start grid, two keys inspected, one renamed, Hex, Generate Code.
  save("find-session", Writer()
                           .type("ADResEF", "10")
                           .type("ADAccEF", "2")
                           .type("ADMaxImpEF", "10k")
                           .op(kPressFind)
                           .op(kClick, 56)
                           .op(kClick, 48)
                           .op(kToggleHex)
                           .type("KeyNameEF", "Enter", 56)
                           .op(kPressGenerate));
  // A full 8 x 8 keypad from E192 by the enhanced search, then hand edits of the grid.
  save("enhanced-8x8", Writer()
                           .type("NumRowEF", "8")
                           .type("NumColEF", "8")
                           .type("ADResEF", "12")
                           .type("ADAccEF", "1")
                           .type("ADMaxImpEF", "10k")
                           .op(kSelectSeries, 5)
                           .op(kChooseGoal, 1)
                           .op(kPressFind)
                           .op(kRightClick, 0)
                           .op(kRightClick, 63)
                           .op(kPressCheck)
                           .op(kClick, 7)
                           .op(kGenerateText));
  // Keys added beyond the size fields, then the size fields typed again.
  save("hand-made-grid", Writer()
                             .type("ADResEF", "8")
                             .type("ADAccEF", "1")
                             .type("ADMaxImpEF", "10k")
                             .op(kRightClick, 3)
                             .op(kRightClick, 60)
                             .type("NumColEF", "5")
                             .type("NumRowEF", "9")
                             .type("NumRowEF", "2")
                             .op(kPressFind)
                             .op(kPressCheck));
  // Hostile texts in the converter and resistor fields.
  save("hostile-fields", Writer()
                             .type("ADResEF", "64")
                             .type("ADAccEF", "-1e308")
                             .type("ADMaxImpEF", "1e308")
                             .type("EVoltageEF", "1e-300")
                             .type("HiSideREF", "nan", 0)
                             .type("LoSideREF", "9e33", 0)
                             .op(kPressCheck)
                             .op(kClick, 56)
                             .op(kPressFind)
                             .op(kGenerateText));
  // The code styles of the options window.
  save("code-styles", Writer()
                          .type("NumRowEF", "1")
                          .type("ADResEF", "10")
                          .type("ADAccEF", "2")
                          .type("ADMaxImpEF", "10k")
                          .op(kPressFind)
                          .op(kChooseStyle, 3)
                          .op(kChooseStyle, 6)
                          .optionType(0, "uint16")
                          .optionType(1, "unsigned char")
                          .op(kGenerateText));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* folder = std::getenv("TAVLIN_FUZZ_WRITE_SEEDS")) {
    WriteSeeds(folder);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Run(data, size);
  return 0;
}
