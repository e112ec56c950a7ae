// Preferred values of the IEC 60063 "E" series E6 to E192 (and the 1-2-5 series, size 125).
#pragma once

#include <cstdint>

namespace tavlin {

enum EvalueMode : std::int64_t {
  kEvalueNearestSqrt = 0,  // nearest in the square-root sense
  kEvalueNearest = 1,      // nearest in the linear sense
  kEvalueUp = 2,           // smallest series value not below the value
  kEvalueDown = 3,         // largest series value not above the value
};

// Snaps value (ohms) to a value of the series with `seriesSize` values per decade (6, 12, 24,
// 48, 96, 192, or 125 for 1-2-5). Returns -1 for any other series size, -2 for a negative
// value. The series are generated from the geometric rule with the IEC corrections.
double Evalue(double value, std::int64_t seriesSize, std::int64_t mode);

}  // namespace tavlin
