// The decoder generator: the C source of DecodeKeys with its documenting comment header.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "design/appinfo.h"
#include "design/kbdcalcwi.h"
#include "values/numformat.h"

namespace tavlin {

namespace {

using LineTable = std::array<std::string, 1401>;

// Width of the comment box: text in columns 1..90, "*/" in columns 91 and 92.
constexpr std::size_t kBoxText = 90;

// Writes a line of the table; an index outside the table writes nothing.
void Put(LineTable& lines, std::int64_t index, std::string text) {
  if (index < 0 || index >= static_cast<std::int64_t>(lines.size())) return;
  lines[static_cast<std::size_t>(index)] = std::move(text);
}

// Joins the pieces, pads with blanks or cuts to 90 bytes, and closes the box with "*/".
std::string BoxLine(std::initializer_list<std::string_view> pieces) {
  std::string line;
  for (std::string_view piece : pieces) line += piece;
  if (line.size() < kBoxText) line.append(kBoxText - line.size(), ' ');
  if (line.size() > kBoxText) line.resize(kBoxText);
  return line + "*/";
}

std::string StarLine() {
  return "/" + std::string(kBoxText, '*') + "/";
}

// The last four characters of "0000" followed by the hexadecimal digits: values above FFFF
// lose their leading digits.
std::string Hex4(std::int64_t value) {
  const std::string padded = "0000" + FormatHex(value);
  return padded.substr(padded.size() - 4);
}

std::string Dec(std::int64_t value) {
  return std::to_string(value);
}

// The row's key marks in the resistor drawing: " X        " for a generated key, else blanks.
std::string KeyMarks(const KbdCalcWI& w, int row, int maxColumn) {
  std::string marks;
  for (int c = 0; c <= maxColumn; ++c) {
    marks +=
        w.picture(KeyPosition(row, c)) == Picture::KeySwitch ? " X        " : std::string(10, ' ');
  }
  return marks;
}

// The floor of (a + b) / 2 without overflow.
std::int64_t FloorMid(std::int64_t a, std::int64_t b) {
  return (a >> 1) + (b >> 1) + (a & b & 1);
}

// Whether hi - lo <= limit, without overflow.
bool SpanAtMost(std::int64_t hi, std::int64_t lo, std::uint64_t limit) {
  return hi < lo || static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo) <= limit;
}

constexpr std::string_view kThresholdComment =
    "    /* if a large capacitor is used on the A/D input pin, this number may have to be "
    "increased since the rise rate of the voltage may be so slow we could recognize it as the "
    "wrong key */";
constexpr std::string_view kLastKeyCodeLine =
    " LastKeyCode = 127;  /* If you do not use startup code with a copy down initialization "
    "routine, you will have to make LastKeyCode a global and initialize after reset */";
constexpr std::string_view kStableKeyCountLine =
    "   static char StableKeyCount = 0;  /* If you do not use startup code with a copy down "
    "initialization routine, you will have to make StableKeyCount a global and initialize "
    "after reset */";

}  // namespace

std::optional<std::string> KbdCalcWI::GenCCode() {
  // ---- Limits of every generated key, by position ----
  const LadderInputs in = ReadLadderInputs();
  std::array<std::array<std::int64_t, 4>, 65> limits{};
  for (int k = 0; k < 64; ++k) {
    if (picture(k) != Picture::KeySwitch) continue;
    const int r = KeyRow(k);
    const int c = KeyColumn(k);
    PullDownSum = PullDownOf(r, c);
    const double p = PullDownSum;
    setText("ADOutputVoltageEF", FormatVoltage(in.V / (in.R0 + p) * p));
    // The same window as the overlap analysis and the inspection report, so the file's
    // limits are exactly the windows a check shows.
    const KeyWindow window = KeyWindowOf(in, p);
    limits[static_cast<std::size_t>(k)] = {window.high, window.low, 0, 0};
  }

  // ---- Decoder order: column by column, each column from the bottom row up ----
  std::int64_t count = 0;
  for (int c = 0; c < 8; ++c) {
    for (int r = 0; r < 8; ++r) {
      const int k = KeyPosition(r, c);
      if (picture(k) != Picture::KeySwitch) continue;
      const auto& limit = limits[static_cast<std::size_t>(k)];
      auto& row = KeysInAssendingADValue[static_cast<std::size_t>(count)];
      row[0] = limit[0];
      row[1] = limit[1];
      row[2] = k;
      row[3] = 0;
      KeyNamesInAssendingADValue[static_cast<std::size_t>(count)] = KeyNameEF(k).text;
      ++count;
    }
  }
  // The function head and the tree need the last key's name: without a key there is no decoder.
  if (count == 0) return std::nullopt;

  const auto name = [this](std::int64_t n) -> const std::string& {
    return KeyNamesInAssendingADValue[static_cast<std::size_t>(n)];
  };
  const auto high = [this](std::int64_t n) {
    return KeysInAssendingADValue[static_cast<std::size_t>(n)][0];
  };
  const auto low = [this](std::int64_t n) {
    return KeysInAssendingADValue[static_cast<std::size_t>(n)][1];
  };

  LineTable lines;

  // ---- Opening comment ----
  Put(lines, 0, StarLine());
  Put(lines, 1,
      "/* Function: DecodeKeys(ADValue)        ADValue is an unsigned integer" +
          std::string(22, ' ') + "*/");
  Put(lines, 2, BoxLine({"/*  This function is optimized to minimize RAM usage."}));
  Put(lines, 3,
      BoxLine({"/*  PLEASE READ ALL COMMENTS, with no startup code, you will have to make "
               "modifications"}));
  Put(lines, 4,
      BoxLine({"/*    Keypad specifications:  Keyswitch max resistance of ", text("ContactREF"),
               " ohms."}));
  Put(lines, 5,
      BoxLine({"/*       ", Dec(count), " keys, ", text("ADResEF"), " bit A/D converter with ",
               text("ADAccEF"), " counts of uncertainty."}));
  Put(lines, 6,
      BoxLine({"/*       Using ", text("RPercent"), "% resistors with a tempco of ",
               text("RTempCoEF"), "ppm"}));
  Put(lines, 7,
      BoxLine({"/*       Operating over a temperature range of ", text("TempMinEF"), "C to ",
               text("TempMaxEF"), "C"}));
  Put(lines, 8,
      BoxLine({ui.at("MinNumValRB").value
                   ? "/*       Resistors in keypad array were optimized for minimum number of "
                     "resistor values"
                   : "/*       Resistors in keypad array were optimized for maximum key "
                     "distinction"}));
  Put(lines, 9, BoxLine({"/*"}));
  Put(lines, 10, BoxLine({"/*"}));
  Put(lines, 11, BoxLine({"/*     Low     Low       High    High"}));
  Put(lines, 12, BoxLine({"/*     Limit   Limit     Limit   Limit     KeyCode  Key Name"}));

  // ---- Key table ----
  for (std::int64_t n = 0; n < count; ++n) {
    if (low(n) != 0) {
      Put(lines, 13 + n,
          BoxLine({"/*     ", FormatFixed(low(n), 5), "   0x", Hex4(low(n)), "     ",
                   FormatFixed(high(n), 5), "   0x", Hex4(high(n)), "       ", FormatFixed(n, 2),
                   "        ", name(n)}));
    } else {
      Put(lines, 13 + n,
          BoxLine({"/*         0   0x0000     ", FormatFixed(high(n), 5), "   0x",
                   FormatHex(high(n)), "          ", FormatFixed(n, 2), "        ", name(n)}));
    }
  }

  // ---- Resistor drawing ----
  const std::int64_t s = 13 + count;
  const int maxRow = static_cast<int>(std::clamp<std::int64_t>(MaxRow, 0, 7));
  const int maxColumn = static_cast<int>(std::clamp<std::int64_t>(MaxColumn, 0, 7));
  Put(lines, s, BoxLine({"/*    With resistors:"}));
  std::string supply =
      "/*    To +" + text("EVoltageEF") + " --- " + HiSideREF(0).text + " ---(To A/D input)";
  for (int i = 1; i <= maxColumn; ++i) supply += "--- " + HiSideREF(i).text + " ";
  Put(lines, s + 1, supply + std::string(10, ' ') + "*/");
  Put(lines, s + 2, "/*" + std::string(39, ' ') + KeyMarks(*this, maxRow, maxColumn) + "*/");
  std::int64_t line = s + 3;
  for (int r = maxRow - 1; r >= 0; --r) {
    Put(lines, line,
        "/*" + std::string(17, ' ') + LoSideREF(r).text + std::string(5 + 14, ' ') +
            KeyMarks(*this, r, maxColumn) + "*/");
    ++line;
  }

  // ---- Closing comment and function head ----
  const std::int64_t e = s + 3 + maxRow;
  Put(lines, e, BoxLine({"/*"}));
  Put(lines, e + 1, BoxLine({"/*"}));
  Put(lines, e + 2, BoxLine({"/*   Keypad resistor values and C code Key decoder generated by"}));
  Put(lines, e + 3,
      BoxLine({"/*   Tavlin Keyboard ", kShortVersion, " software from ", kMakerAddress,
               "/Electronics"}));
  Put(lines, e + 4, StarLine());
  Put(lines, e + 5, KeyCodeReturnType + " DecodeKeys( " + DataTypeFromAD + " ADValue)");
  Put(lines, e + 6, "  {");

  // ---- Constants ----
  const std::int64_t f = e + 7;
  for (std::int64_t n = 0; n < count; ++n) {
    Put(lines, f + 3 * n,
        "  " + ConstantKeyword + "  " + name(n) + "_LoLimit " + limitAssignment + Dec(low(n)) +
            ConstantLineDelimiter);
    Put(lines, f + 3 * n + 1,
        "  " + ConstantKeyword + "  " + name(n) + "_HiLimit " + limitAssignment + Dec(high(n)) +
            ConstantLineDelimiter);
    Put(lines, f + 3 * n + 2,
        "  " + ConstantKeycodeKeyword + "  " + name(n) + "_KeyCode " + keycodeAssignment + Dec(n) +
            KeycodeConstantLineDelim);
  }

  // ---- Decoder preamble; the debounce state is static so that it lasts between calls ----
  const std::int64_t g = f + 3 * count;
  Put(lines, g,
      "  " + ConstantKeyword + "  KeyThreshold " + limitAssignment + " 5" + ConstantLineDelimiter +
          std::string(kThresholdComment));
  Put(lines, g + 1,
      "  " + ConstantKeycodeKeyword + "  KeyNONE " + keycodeAssignment + " 127" +
          KeycodeConstantLineDelim);
  Put(lines, g + 2, "static " + KeyCodeReturnType + std::string(kLastKeyCodeLine));
  Put(lines, g + 3, std::string(kStableKeyCountLine));
  Put(lines, g + 4, KeyCodeReturnType + " KeyCode;");
  Put(lines, g + 6, "KeyCode=KeyNONE;");
  Put(lines, g + 7, "  if (ADValue<= " + name(count - 1) + "_HiLimit)");
  Put(lines, g + 8, "    {");

  // ---- Decision tree ----
  line = g + 9;
  GenCCodeTree(count - 1, 0, "    ", line, lines);

  // ---- Tail ----
  const std::int64_t t = line;
  static constexpr std::array<std::string_view, 34> kTail = {
      "",
      "    }",
      "  else",
      "    {",
      "   StableKeyCount=0;",
      "    return KeyNONE;",
      "    }",
      "",
      "",
      "",
      "",
      "  if (KeyCode==LastKeyCode)",
      "    {",
      "    if (StableKeyCount >= KeyThreshold)",
      "      {",
      "      return KeyCode;",
      "      }",
      "    else",
      "      {",
      "      StableKeyCount++;",
      "      return KeyNONE;",
      "      }",
      "    }",
      "  else",
      "    {",
      "    StableKeyCount = 0;",
      "    LastKeyCode = KeyCode;",
      "    return KeyNONE;",
      "    }",
      "",
      "",
      "  }",
      "",
      "",
  };
  for (std::size_t i = 0; i < kTail.size(); ++i) {
    Put(lines, t + static_cast<std::int64_t>(i), std::string(kTail[i]));
  }

  // ---- Join lines 0 .. T + 33 ----
  const std::int64_t last = std::min<std::int64_t>(t + static_cast<std::int64_t>(kTail.size()) - 1,
                                                   static_cast<std::int64_t>(lines.size()) - 1);
  std::string result;
  for (std::int64_t i = 0; i <= last; ++i) {
    if (i > 0) result += '\n';
    result += lines[static_cast<std::size_t>(i)];
  }
  return result;
}

std::int64_t KbdCalcWI::GenCCodeTree(std::int64_t hi, std::int64_t lo, const std::string& indent,
                                     std::int64_t& line, std::array<std::string, 1401>& lines) {
  // A start outside the table writes nothing; this also bounds the recursion for any input.
  if (line < 0 || line >= static_cast<std::int64_t>(lines.size())) return 0;

  static const std::string kNoName;
  const auto name = [this](std::int64_t n) -> const std::string& {
    return n >= 0 && n < static_cast<std::int64_t>(KeyNamesInAssendingADValue.size())
               ? KeyNamesInAssendingADValue[static_cast<std::size_t>(n)]
               : kNoName;
  };
  const auto low = [this](std::int64_t n) -> std::int64_t {
    return n >= 0 && n < static_cast<std::int64_t>(KeysInAssendingADValue.size())
               ? KeysInAssendingADValue[static_cast<std::size_t>(n)][1]
               : 0;
  };
  const std::string s = indent + "  ";
  // The first five lines of a key's validation block: test the lower limit, then assign.
  const auto validate = [&](std::int64_t key) {
    Put(lines, line,
        s + "  /* Validate key " + name(key) +
            "   (make sure we are also above the lower A/D limit)  */");
    Put(lines, line + 1, s + "  if (ADValue >= " + name(key) + "_LoLimit )");
    Put(lines, line + 2, s + "    {");
    Put(lines, line + 3, s + "      KeyCode = " + name(key) + "_KeyCode;");
    Put(lines, line + 4, s + "    }");
  };

  const std::int64_t mid = FloorMid(hi, lo);
  Put(lines, line, s + "if (ADValue > " + name(mid) + "_HiLimit )");
  Put(lines, line + 1, s + "  {");
  line += 2;

  // Upper half: key codes mid + 1 .. hi.
  if (SpanAtMost(hi, lo, 2)) {
    validate(hi);
    Put(lines, line + 5, s + "    ");
    Put(lines, line + 6, s + "    ");
    line += 7;
  } else {
    GenCCodeTree(hi, mid + 1, s + "  ", line, lines);
  }

  Put(lines, line, s + "   } ");
  Put(lines, line + 1, s + "    else");
  Put(lines, line + 2, s + "   { ");
  line += 3;

  // Lower half: key codes lo .. mid. A low limit of 0 needs no test: the value is unsigned.
  if (SpanAtMost(hi, lo, 1)) {
    if (low(lo) > 0) {
      validate(lo);
      line += 5;
    } else {
      Put(lines, line, s + "      KeyCode = " + name(lo) + "_KeyCode;");
      line += 1;
    }
  } else {
    GenCCodeTree(mid, lo, s + "  ", line, lines);
  }

  Put(lines, line, s + "   } ");
  line += 1;
  return 0;
}

}  // namespace tavlin
