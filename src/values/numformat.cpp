/*
 * Formats numbers as text: voltages with four decimals, and integers as hex or zero-padded
 * decimal. Both integer formatters print the unsigned magnitude and prepend "-" themselves, so the
 * smallest int64 also formats.
 */
#include "values/numformat.h"

#include <cmath>
#include <cstdio>

namespace tavlin {

std::string FormatVoltage(double volts) {
  if (std::isnan(volts)) return "";
  if (std::isinf(volts)) return volts > 0 ? "inf" : "-inf";
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.4f", volts);
  std::string text = buffer;
  // Small negative values round to "-0.0000"; the sign is dropped.
  if (text == "-0.0000") text = "0.0000";
  return text;
}

namespace {

// Magnitude of a 64-bit integer without overflow for the smallest value.
std::uint64_t Magnitude(std::int64_t value) {
  // Unsigned negation wraps modulo 2^64, so -2^63 yields 2^63.
  return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

}  // namespace

std::string FormatHex(std::int64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(Magnitude(value)));
  return (value < 0 ? "-" : "") + std::string(buffer);
}

std::string FormatFixed(std::int64_t value, int width) {
  char buffer[48];
  // Width is clamped to 0..30, so the padded digits fit the buffer.
  std::snprintf(buffer, sizeof buffer, "%0*llu", width < 0 ? 0 : (width > 30 ? 30 : width),
                static_cast<unsigned long long>(Magnitude(value)));
  return (value < 0 ? "-" : "") + std::string(buffer);
}

}  // namespace tavlin
