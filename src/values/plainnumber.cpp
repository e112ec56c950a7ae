#include "values/plainnumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tavlin {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Where the number of a plain text lies: its mantissa (without the sign) and its end.
struct PlainScan {
  bool found = false;
  bool negative = false;
  std::size_t mantissaStart = 0;
  std::size_t end = 0;
};

PlainScan ScanPlain(std::string_view text) {
  PlainScan scan;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  scan.negative = i > start && text[start] == '-';
  scan.mantissaStart = i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return scan;  // no number: "", ".", "-", "k", "inf", "nan"
  scan.found = true;
  scan.end = i;
  // An exponent counts only when it has digits: "1e" reads as 1.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      scan.end = j;
    }
  }
  return scan;
}

}  // namespace

double PlainValue(std::string_view text) {
  const PlainScan scan = ScanPlain(text);
  if (!scan.found) return 0;
  // from_chars reads no sign "+" and no lone "." forms such as "5." reliably across versions,
  // so the mantissa is handed over in a normalised form.
  std::string number(text.substr(scan.mantissaStart, scan.end - scan.mantissaStart));
  if (number.front() == '.') number.insert(number.begin(), '0');
  double value = 0;
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                         std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Overflow reads as 0 (no infinity ever enters from a text); underflow is 0 anyway.
    return 0;
  }
  if (ec != std::errc() || !std::isfinite(value)) return 0;
  return scan.negative ? -value : value;
}

std::size_t PlainNumberLength(std::string_view text) {
  const PlainScan scan = ScanPlain(text);
  return scan.found ? scan.end : 0;
}

std::int64_t SaturatingInt64(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exactly representable; every double below it truncates into range.
  constexpr double kLimit = 9223372036854775808.0;
  if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

std::int64_t SizeValue(std::string_view text) {
  return SaturatingInt64(PlainValue(text));
}

}  // namespace tavlin
