// Number-to-text patterns shared by the inspection, the handlers and the generator.
#pragma once

#include <cstdint>
#include <string>

namespace tavlin {

// The pattern "0.0000": at least one digit before the point, exactly four after, rounded, no
// grouping (1.65 gives "1.6500"). A value that is not a number (0/0) gives the empty text,
// infinities "inf" and "-inf".
std::string FormatVoltage(double volts);

// Upper-case hexadecimal digits without prefix or leading zeros ("0" for 0); a negative value
// gets a leading "-".
std::string FormatHex(std::int64_t value);

// Decimal digits with leading zeros up to at least `width` digits ("00002"); a negative value
// gets a leading "-" before its padded digits.
std::string FormatFixed(std::int64_t value, int width);

}  // namespace tavlin
