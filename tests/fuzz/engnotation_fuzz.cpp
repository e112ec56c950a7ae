// Engineering notation. On any text Human2Double is finite and ignores blanks around the text.
// A positive value written by Double2HumanValue (with the formatting tables that the resistor
// search fills) reads back through Human2Double to the digits shown: the text is a number of
// n significant digits, perhaps with one prefix letter, and the value lies less than one unit
// of the n-th digit away from what the text reads as. Truncation keeps the value at or above
// the text (4.76 -> "4.7"), rounding in the seventh digit and the band just below a power of
// ten (999.7 -> "1.00k") put it a little below, and both stay within that unit. With 2 or 3
// digits (what the search asks for) at least that many digits are shown.
//
// Values come from the text itself (Human2Double of the input, so "4.7k" seeds 4700) and from
// the input's first eight bytes taken as a double; the digit count from its last byte.
//
// The letters T, P and E are written by Double2HumanValue; a text with one of them is held to
// the round trip only once Human2Double reads that letter ("1T" as 1e12), so that teaching
// Human2Double the letters turns the check on by itself.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "values/engnotation.h"
#include "values/plainnumber.h"

namespace {

using tavlin::Double2HumanValue;
using tavlin::FormatTables;
using tavlin::Human2Double;
using tavlin::fuzz::Check;
using tavlin::fuzz::Exact;
using tavlin::fuzz::Quoted;

const FormatTables& FilledTables() {
  static const FormatTables tables = [] {
    FormatTables t;
    tavlin::FillFormatTables(t);
    return t;
  }();
  return tables;
}

// The power of ten of a prefix letter that Double2HumanValue writes, or 0 for none.
int PrefixPower(char letter) {
  switch (letter) {
    case 'k':
      return 3;
    case 'M':
      return 6;
    case 'G':
      return 9;
    case 'T':
      return 12;
    case 'P':
      return 15;
    case 'E':
      return 18;
    default:
      return 0;
  }
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

void CheckText(std::string_view text) {
  const double value = Human2Double(text);
  Check(std::isfinite(value), "Human2Double of a text is finite", Quoted(text));
  const double blanked = Human2Double(" \t" + std::string(text) + "\t ");
  Check(blanked == value, "blanks around a text do not change Human2Double",
        Quoted(text) + " gives " + Exact(value) + ", within blanks " + Exact(blanked));
}

// The decimal exponent of a positive value written with `digits` significant digits.
int DecimalExponent(double value, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
  const char* e = std::strchr(buffer, 'e');
  return e != nullptr ? std::atoi(e + 1) : 0;
}

void CheckWritten(double value, std::int64_t digits) {
  if (!(value > 0) || !std::isfinite(value)) return;
  const std::string text = Double2HumanValue(value, digits, FilledTables());
  const std::string where =
      Exact(value) + " with " + std::to_string(digits) + " digits is written " + Quoted(text);
  const double back = Human2Double(text);
  Check(std::isfinite(back) && back > 0, "a written positive value reads back positive", where);

  // The shape: digits, then "." and digits, then a prefix letter (the prefix form), or C's
  // "%g" form with an exponent outside the prefix tables.
  std::size_t i = 0;
  std::string shownDigits;
  while (i < text.size() && IsDigit(text[i])) shownDigits += text[i++];
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) shownDigits += text[i++];
  }
  Check(!shownDigits.empty(), "a written value starts with a digit", where);
  const std::string rest = text.substr(i);
  const bool prefixForm = rest.size() <= 1;
  char letter = 0;
  if (prefixForm) {
    letter = rest.empty() ? 0 : rest[0];
    Check(rest.empty() || PrefixPower(letter) != 0, "a written value ends in a prefix letter",
          where);
    Check(value >= 1e-24 && value < 1e21, "the prefix form covers 1e-24 to 1e21 only", where);
    // The letter changes every three decades: the number before it lies in [1, 1000).
    const double mantissa = tavlin::PlainValue(text);
    if (value >= 1) {
      Check(mantissa >= 1 && mantissa < 1000, "the number before the letter lies in [1, 1000)",
            where);
    }
  } else {
    Check(rest[0] == 'e' && (value < 1e-24 || value >= 9.99e20),
          "only values outside the prefix tables are written with an exponent", where);
  }
  if (letter != 0) {
    const int power = PrefixPower(letter);
    if (Human2Double(std::string("1") + letter) != std::pow(10.0, power)) return;
  }

  // Significant digits shown: leading zeros do not count ("0.0470" shows 470).
  const std::size_t firstSignificant = shownDigits.find_first_not_of('0');
  const int shown = firstSignificant == std::string::npos
                        ? 1
                        : static_cast<int>(shownDigits.size() - firstSignificant);
  if (prefixForm && (digits == 2 || digits == 3)) {
    Check(shown >= digits, "at least the digits asked for are shown", where);
  }
  const double unit = std::pow(10.0, DecimalExponent(back, shown) - shown + 1);
  // The slack covers the rounding of the read-back's own arithmetic (PlainValue times 10^p);
  // among subnormal numbers, whose spacing is coarser than the digits shown, one step.
  const double error = std::fabs(value - back);
  Check(error < unit * (1 + 1e-9) || error <= std::numeric_limits<double>::denorm_min(),
        "a written value reads back to the digits shown",
        where + ", which reads as " + Exact(back) + "; one unit of the last digit shown is " +
            Exact(unit));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckText(text);

  const double fromText = Human2Double(text);
  double fromBits = 0;
  if (size >= sizeof fromBits) std::memcpy(&fromBits, data, sizeof fromBits);
  for (const double value : {fromText, fromBits}) {
    CheckWritten(value, 2);
    CheckWritten(value, 3);
  }
  // Any other digit count, including nonsense ones, from the last byte: -128 to 127.
  if (size > 0) {
    const auto digits = static_cast<std::int8_t>(data[size - 1]);
    CheckWritten(fromText, digits);
    CheckWritten(fromBits, digits);
  }
  return 0;
}
