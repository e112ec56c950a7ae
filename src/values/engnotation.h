// Engineering notation of resistances: "4.7k", "470", "1.00M" and back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavlin {

// The formatting tables that Double2HumanValue reads. They start empty (all 0 and ""), as the
// design window creates them; FillFormatTables writes the contents that the resistor search
// puts there before it formats any value.
struct FormatTables {
  std::array<std::int64_t, 51> DecadeDelta{};       // exponent of the prefix for each decade
  std::array<std::string, 51> SuffixTxt{};          // prefix letter for each decade index
  std::string Zeros = "0.00000000000000000000000";  // "0." and 23 zeros: values below 1
  std::string UnitsSuffix;                          // appended after the prefix; never set
};

// DecadeDelta(i) = 3 * (i div 3) for i = 0..26; SuffixTxt: 0-3 "", 4-6 "k", 7-9 "M",
// 10-12 "G", 13-15 "T", 16-18 "P", 19-21 "E".
void FillFormatTables(FormatTables& tables);

// `value` ohms as engineering text with `digits` significant digits, cut off (not rounded)
// after the last digit shown: 4.76 with 2 digits is "4.7". Prefix letters change every three
// decades ("470", "4.70k", "1.00M"); values below 1 are written as decimal fractions ("0.0470").
// Never fails and never reads outside a string or table: a value that is not positive or not
// finite gives "0"; values outside the prefix tables (1e21 and more, below 1e-24) are written
// in C's "%.*g" form ("1e+21"), which Human2Double reads back; where that rounding would pass
// the largest double ("2e+308"), the digits are cut off instead ("1e+308"). Digit counts below 1
// count as 1; the prefix form shows at most five or six digits, the "%.*g" form at most 17. A value
// less than 0.04 % below a power of ten is written as that power when it rounds to it at the digits
// asked for (999.7 with 3 digits: "1.00k"), otherwise with its own digits.
std::string Double2HumanValue(double value, std::int64_t digits, const FormatTables& tables);

// Reads engineering text: the plain value of the trimmed text, times the power of ten of its
// last character when that is a prefix letter (f p n u m k K M G T P E, or the micro sign
// U+00B5), so every text Double2HumanValue writes reads back.
// Text without a number reads as 0; the result is always finite.
double Human2Double(std::string_view text);

// How Human2Double reads the text of a resistor field, for telling a user when the text says
// more than is read.
struct EngineeringReading {
  double value = 0;     // what Human2Double gives
  bool whole = true;    // every character takes part: blanks, a number, blanks, a prefix letter
                        // (a blank text reads whole: it holds no value)
  std::string rkmText;  // for text in the RKM notation of IEC 60062 ("4k7", "1K47", "R47",
                        // "2M2", "47R"), which Human2Double reads only up to the letter: the
                        // same value written so that it reads whole ("4.7k", "1.47k", "0.47",
                        // "2.2M", "47"); empty otherwise
};
EngineeringReading ReadEngineeringText(std::string_view text);

// A resistance for a message: up to six significant digits and the ohm sign ("4 Ω",
// "1.47 Ω", "4700 Ω").
std::string OhmsText(double ohms);

}  // namespace tavlin
