// The decoder generator: the C source of DecodeKeys with its documenting comment header.
#include "codegen/decoder.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "values/numformat.h"

namespace tavlin {

namespace {

// Width of the comment box: text in columns 1..90, "*/" in columns 91 and 92.
constexpr std::size_t kBoxText = 90;

// Writes a line of the table; an index outside the table writes nothing.
void Put(DecoderLines& lines, std::int64_t index, std::string text) {
  // Any index outside the 1401-line table is ignored, so the offset arithmetic below needs no
  // checks of its own; a design too big for the table just loses the lines that fall past its end.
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

// 92 bytes wide, the same as a BoxLine, so the rules match the box's sides.
std::string StarLine() {
  return "/" + std::string(kBoxText, '*') + "/";
}

// The last four characters of "0000" followed by the hexadecimal digits: values above FFFF
// lose their leading digits.
std::string Hex4(std::int64_t value) {
  // For example, a FormatHex text of "8F" becomes "00008F", whose last four characters are "008F";
  // for 0x12345 the result is "2345".
  const std::string padded = "0000" + FormatHex(value);
  return padded.substr(padded.size() - 4);
}

std::string Dec(std::int64_t value) {
  return std::to_string(value);
}

// The row's key marks in the resistor drawing: " X        " for a decoded key, else blanks.
std::string KeyMarks(const DecoderDocument& d, int row, int maxColumn) {
  // Each column adds a 10-byte cell, so a row's marks are 10 * (maxColumn + 1) bytes wide and line
  // up under the resistors of the supply line.
  std::string marks;
  for (int c = 0; c <= maxColumn; ++c) {
    marks += d.drawn.test(static_cast<std::size_t>(KeyPosition(row, c))) ? " X        "
                                                                         : std::string(10, ' ');
  }
  return marks;
}

// Appended straight after KeyThreshold's delimiter, so the comment follows the constant on the
// same line.
constexpr std::string_view kThresholdComment =
    "    /* if a large capacitor is used on the A/D input pin, this number may have to be "
    "increased since the rise rate of the voltage may be so slow we could recognize it as the "
    "wrong key */";
// Begins with a blank because it is joined to "static " and the return type when it is written.
constexpr std::string_view kLastKeyCodeLine =
    " LastKeyCode = 127;  /* If you do not use startup code with a copy down initialization "
    "routine, you will have to make LastKeyCode a global and initialize after reset */";
// The debounce state is static so that it lasts between calls.
constexpr std::string_view kStableKeyCountLine =
    "   static char StableKeyCount = 0;  /* If you do not use startup code with a copy down "
    "initialization routine, you will have to make StableKeyCount a global and initialize "
    "after reset */";

// The closing of the range test opened by the preamble and the debounce logic. A key code must
// repeat past KeyThreshold calls before it is returned; any change resets the count. The join at
// the end of DecoderText takes its line count from this array's size.
constexpr std::array<std::string_view, 34> kTail = {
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

}  // namespace

void WriteDecisionTree(const std::vector<DecoderKey>& keys, std::int64_t hi, std::int64_t lo,
                       const std::string& indent, std::int64_t& line, DecoderLines& lines) {
  // A start outside the table writes nothing; this also bounds the recursion for any input.
  if (line < 0 || line >= static_cast<std::int64_t>(lines.size())) return;

  // Names of indices outside `keys` come from this static string, so `name` can return a reference
  // that outlives the call.
  static const std::string kNoName;
  const auto inRange = [&keys](std::int64_t n) {
    return n >= 0 && n < static_cast<std::int64_t>(keys.size());
  };
  const auto name = [&](std::int64_t n) -> const std::string& {
    return inRange(n) ? keys[static_cast<std::size_t>(n)].name : kNoName;
  };
  // An index outside `keys` counts as a low limit of 0, which takes the one-line branch below.
  const auto low = [&](std::int64_t n) -> std::int64_t {
    return inRange(n) ? keys[static_cast<std::size_t>(n)].low : 0;
  };
  // Nested calls pass s + "  " as their indent, so each level of the tree sits four blanks deeper
  // than the level above.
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

  // Readings above the middle key's high limit belong to keys mid + 1 .. hi, and the rest belong
  // to lo .. mid.
  const std::int64_t mid = FloorMid(hi, lo);
  Put(lines, line, s + "if (ADValue > " + name(mid) + "_HiLimit )");
  Put(lines, line + 1, s + "  {");
  line += 2;

  // Upper half: mid + 1 .. hi.
  if (SpanAtMost(hi, lo, 2)) {
    // The upper half is decoded by validating key hi alone; its lower-limit test leaves KeyCode at
    // KeyNONE for readings between windows. With the two blank lines, this branch takes seven
    // lines.
    validate(hi);
    Put(lines, line + 5, s + "    ");
    Put(lines, line + 6, s + "    ");
    line += 7;
  } else {
    WriteDecisionTree(keys, hi, mid + 1, s + "  ", line, lines);
  }

  // Closes the upper branch and opens the else; these three lines are written whichever way the
  // upper half went.
  Put(lines, line, s + "   } ");
  Put(lines, line + 1, s + "    else");
  Put(lines, line + 2, s + "   { ");
  line += 3;

  // Lower half: lo .. mid. A low limit of 0 needs no test: the value is unsigned.
  if (SpanAtMost(hi, lo, 1)) {
    // The one-line form is used for a window that starts at 0, so `line` moves by 1 here instead
    // of 5.
    if (low(lo) > 0) {
      validate(lo);
      line += 5;
    } else {
      Put(lines, line, s + "      KeyCode = " + name(lo) + "_KeyCode;");
      line += 1;
    }
  } else {
    WriteDecisionTree(keys, mid, lo, s + "  ", line, lines);
  }

  // Closes the else, and leaves `line` at the first free index for the caller, which is either the
  // parent level of the tree or the tail.
  Put(lines, line, s + "   } ");
  line += 1;
}

std::string DecoderText(const DecoderDocument& d, const std::vector<DecoderKey>& keys,
                        const CodeStyle& style) {
  // Also guards key(count - 1) below, which would read before the vector's start when there are no
  // keys.
  if (keys.empty()) return {};
  const auto count = static_cast<std::int64_t>(keys.size());
  const auto key = [&keys](std::int64_t n) -> const DecoderKey& {
    return keys[static_cast<std::size_t>(n)];
  };
  // The line table is large; it lives on the heap.
  auto table = std::make_unique<DecoderLines>();
  DecoderLines& lines = *table;

  // ---- Opening comment ----
  Put(lines, 0, StarLine());
  // A fixed line, not a BoxLine, so it is neither padded nor cut.
  Put(lines, 1,
      "/* Function: DecodeKeys(ADValue)        ADValue is an unsigned integer" +
          std::string(22, ' ') + "*/");
  Put(lines, 2, BoxLine({"/*  This function is optimized to minimize RAM usage."}));
  Put(lines, 3,
      BoxLine({"/*  PLEASE READ ALL COMMENTS, with no startup code, you will have to make "
               "modifications"}));
  Put(lines, 4,
      BoxLine({"/*    Keypad specifications:  Keyswitch max resistance of ", d.contact, " ohms."}));
  Put(lines, 5,
      BoxLine({"/*       ", Dec(count), " keys, ", d.bits, " bit A/D converter with ", d.accuracy,
               " counts of uncertainty."}));
  Put(lines, 6,
      BoxLine({"/*       Using ", d.tolerance, "% resistors with a tempco of ", d.tempco, "ppm"}));
  Put(lines, 7,
      BoxLine(
          {"/*       Operating over a temperature range of ", d.tempMin, "C to ", d.tempMax, "C"}));
  Put(lines, 8,
      BoxLine({d.minimumValues
                   ? "/*       Resistors in keypad array were optimized for minimum number of "
                     "resistor values"
                   : "/*       Resistors in keypad array were optimized for maximum key "
                     "distinction"}));
  Put(lines, 9, BoxLine({"/*"}));
  Put(lines, 10, BoxLine({"/*"}));
  Put(lines, 11, BoxLine({"/*     Low     Low       High    High"}));
  Put(lines, 12, BoxLine({"/*     Limit   Limit     Limit   Limit     KeyCode  Key Name"}));

  // ---- Key table, in decoder order ----
  for (std::int64_t n = 0; n < count; ++n) {
    const DecoderKey& k = key(n);
    // A window that starts at 0 gets fixed text and the full FormatHex of its high limit, not
    // Hex4, so a high limit above FFFF keeps all its digits in that row.
    if (k.low != 0) {
      Put(lines, 13 + n,
          BoxLine({"/*     ", FormatFixed(k.low, 5), "   0x", Hex4(k.low), "     ",
                   FormatFixed(k.high, 5), "   0x", Hex4(k.high), "       ", FormatFixed(k.code, 2),
                   "        ", k.name}));
    } else {
      Put(lines, 13 + n,
          BoxLine({"/*         0   0x0000     ", FormatFixed(k.high, 5), "   0x", FormatHex(k.high),
                   "          ", FormatFixed(k.code, 2), "        ", k.name}));
    }
  }

  // ---- Resistor drawing ----
  const std::int64_t s = 13 + count;
  const int maxRow = std::clamp(d.maxRow, 0, 7);
  const int maxColumn = std::clamp(d.maxColumn, 0, 7);
  Put(lines, s, BoxLine({"/*    With resistors:"}));
  std::string supply = "/*    To +" + d.vref + " --- " + d.hi[0] + " ---(To A/D input)";
  for (int i = 1; i <= maxColumn; ++i) supply += "--- " + d.hi[static_cast<std::size_t>(i)] + " ";
  Put(lines, s + 1, supply + std::string(10, ' ') + "*/");
  // The key marks of row maxRow hang under the supply line; the rows below it follow, one line
  // each with its row-chain resistor.
  Put(lines, s + 2, "/*" + std::string(39, ' ') + KeyMarks(d, maxRow, maxColumn) + "*/");
  std::int64_t line = s + 3;
  // Walks rows maxRow - 1 down to 0, which writes maxRow lines at s + 3 .. s + 2 + maxRow.
  for (int r = maxRow - 1; r >= 0; --r) {
    Put(lines, line,
        "/*" + std::string(17, ' ') + d.lo[static_cast<std::size_t>(r)] + std::string(5 + 14, ' ') +
            KeyMarks(d, r, maxColumn) + "*/");
    ++line;
  }

  // ---- Closing comment and function head ----
  const std::int64_t e = s + 3 + maxRow;
  Put(lines, e, BoxLine({"/*"}));
  Put(lines, e + 1, BoxLine({"/*"}));
  Put(lines, e + 2, BoxLine({"/*   Keypad resistor values and C code Key decoder generated by"}));
  Put(lines, e + 3,
      BoxLine(
          {"/*   Tavlin Keyboard ", d.version, " software from ", d.makerAddress, "/Electronics"}));
  Put(lines, e + 4, StarLine());
  // The C types come as typed from the style and are not checked.
  Put(lines, e + 5, style.returnType + " DecodeKeys( " + style.adType + " ADValue)");
  Put(lines, e + 6, "  {");

  // ---- Constants: each group with its own keyword, assignment and delimiter ----
  const std::string limitKeyword(style.limits->keyword);
  const std::string limitAssignment(style.limits->assignment);
  const std::string limitDelimiter(style.limits->delimiter);
  const std::string keycodeKeyword(style.keyCodes->keyword);
  const std::string keycodeAssignment(style.keyCodes->assignment);
  const std::string keycodeDelimiter(style.keyCodes->delimiter);
  const std::int64_t f = e + 7;
  // Three constants per key at f + 3n; for example, 16 keys fill f .. f + 47, and the preamble
  // starts at f + 48.
  for (std::int64_t n = 0; n < count; ++n) {
    const DecoderKey& k = key(n);
    Put(lines, f + 3 * n,
        "  " + limitKeyword + "  " + k.name + "_LoLimit " + limitAssignment + Dec(k.low) +
            limitDelimiter);
    Put(lines, f + 3 * n + 1,
        "  " + limitKeyword + "  " + k.name + "_HiLimit " + limitAssignment + Dec(k.high) +
            limitDelimiter);
    Put(lines, f + 3 * n + 2,
        "  " + keycodeKeyword + "  " + k.name + "_KeyCode " + keycodeAssignment + Dec(k.code) +
            keycodeDelimiter);
  }

  // ---- Decoder preamble ----
  const std::int64_t g = f + 3 * count;
  // KeyThreshold takes the limit style and KeyNONE the key-code style. KeyNONE's 127 is also the
  // starting value of LastKeyCode.
  Put(lines, g,
      "  " + limitKeyword + "  KeyThreshold " + limitAssignment + " 5" + limitDelimiter +
          std::string(kThresholdComment));
  Put(lines, g + 1,
      "  " + keycodeKeyword + "  KeyNONE " + keycodeAssignment + " 127" + keycodeDelimiter);
  Put(lines, g + 2, "static " + style.returnType + std::string(kLastKeyCodeLine));
  Put(lines, g + 3, std::string(kStableKeyCountLine));
  // Index g + 5 is left unwritten and so stays empty, which gives a blank line in the output.
  Put(lines, g + 4, style.returnType + " KeyCode;");
  Put(lines, g + 6, "KeyCode=KeyNONE;");
  // Readings above the last key's high limit skip the tree and reach the tail's else, which clears
  // StableKeyCount and returns KeyNONE.
  Put(lines, g + 7, "  if (ADValue<= " + key(count - 1).name + "_HiLimit)");
  Put(lines, g + 8, "    {");

  // ---- Decision tree ----
  line = g + 9;
  // Decodes every key; afterwards `line` holds the first index after the tree, which is where the
  // tail starts.
  WriteDecisionTree(keys, count - 1, 0, "    ", line, lines);

  // ---- Tail ----
  const std::int64_t t = line;
  for (std::size_t i = 0; i < kTail.size(); ++i) {
    Put(lines, t + static_cast<std::int64_t>(i), std::string(kTail[i]));
  }

  // ---- Join lines 0 .. T + 33 ----
  const std::int64_t last = std::min<std::int64_t>(t + static_cast<std::int64_t>(kTail.size()) - 1,
                                                   static_cast<std::int64_t>(lines.size()) - 1);
  // Lines are joined with '\n' and the last one has no newline after it. `last` is clamped, so a
  // tail cut off at the table's end is joined only up to index 1400.
  std::string result;
  for (std::int64_t i = 0; i <= last; ++i) {
    if (i > 0) result += '\n';
    result += lines[static_cast<std::size_t>(i)];
  }
  return result;
}

}  // namespace tavlin
