// The plain number conversion on any text: PlainValue is always finite and ignores leading
// blanks, SizeValue is PlainValue truncated toward zero and saturated to 64 bits, and the
// decimal text of every finite double (from the input's first eight bytes) reads back exactly.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "values/plainnumber.h"

namespace {

using tavlin::PlainValue;
using tavlin::SizeValue;
using tavlin::fuzz::Check;
using tavlin::fuzz::Exact;
using tavlin::fuzz::Quoted;

void CheckText(std::string_view text) {
  const double value = PlainValue(text);
  Check(std::isfinite(value), "PlainValue is finite", Quoted(text));
  const double blanked = PlainValue(" \t " + std::string(text));
  Check(blanked == value, "leading blanks do not change PlainValue",
        Quoted(text) + " gives " + Exact(value) + ", after blanks " + Exact(blanked));

  const std::int64_t size = SizeValue(text);
  constexpr double kTwo63 = 9223372036854775808.0;
  std::string details =
      Quoted(text) + ": PlainValue " + Exact(value) + ", SizeValue " + std::to_string(size);
  if (value >= kTwo63) {
    Check(size == std::numeric_limits<std::int64_t>::max(), "SizeValue saturates upwards", details);
  } else if (value < -kTwo63) {
    Check(size == std::numeric_limits<std::int64_t>::min(), "SizeValue saturates downwards",
          details);
  } else {
    // Below 2^63 in magnitude the truncated value is a whole number that int64 holds exactly.
    Check(static_cast<double>(size) == std::trunc(value),
          "SizeValue is PlainValue truncated toward zero", details);
  }
}

// The decimal texts of a finite double with 17 significant digits name it exactly.
void CheckRoundTrip(double value) {
  if (!std::isfinite(value)) return;
  for (const char* format : {"%.17g", "%.16e", "  %+.17g"}) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    const double back = PlainValue(text);
    Check(back == value && std::signbit(back) == std::signbit(value),
          "the decimal text of a double reads back exactly",
          std::string(text) + " reads as " + Exact(back));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckText(text);
  if (size >= sizeof(double)) {
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    CheckRoundTrip(value);
  }
  return 0;
}
