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

}  // namespace

double PlainValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const bool negative = i > start && text[start] == '-';
  const std::size_t mantissaStart = i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;  // no number: "", ".", "-", "k", "inf", "nan"
  std::size_t end = i;
  // An exponent counts only when it has digits: "1e" reads as 1.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      end = j;
    }
  }
  // from_chars reads no sign "+" and no lone "." forms such as "5." reliably across versions,
  // so the mantissa is handed over in a normalised form.
  std::string number(text.substr(mantissaStart, end - mantissaStart));
  if (number.front() == '.') number.insert(number.begin(), '0');
  double value = 0;
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                         std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Overflow reads as 0 (no infinity ever enters from a text); underflow is 0 anyway.
    return 0;
  }
  if (ec != std::errc() || !std::isfinite(value)) return 0;
  return negative ? -value : value;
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
