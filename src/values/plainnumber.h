// Plain text-to-number conversion, and saturating conversions from double to integer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavlin {

// The number that the text begins with, or 0 when it does not begin with one.
// Grammar: leading blanks (space, tab), an optional sign, decimal digits with an optional "."
// fraction, an optional exponent ("e" or "E", optional sign, digits). "1e" reads as 1, "." as
// 0, ".5" as 0.5. Text that is not such a number reads as 0, and so do "inf", "nan",
// hexadecimal forms and any number that would overflow to infinity: the result is always finite.
double PlainValue(std::string_view text);

// How many bytes from the start of `text` PlainValue reads: the leading blanks and the number
// ("  4.7e3k" gives 7); 0 when the text does not begin with a number.
std::size_t PlainNumberLength(std::string_view text);

// A double truncated toward zero, saturated to the 64-bit range; NaN gives 0.
std::int64_t SaturatingInt64(double value);

// The size value of a text: its plain value truncated toward zero ("8.9" gives 8, "" gives 0),
// saturated to the 64-bit range.
std::int64_t SizeValue(std::string_view text);

}  // namespace tavlin
