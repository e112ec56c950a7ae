// The key window model: worst-case resistor values, converter counts and key windows.
#include "analysis/keywindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "values/plainnumber.h"

namespace tavlin {

namespace {

// Rounds a double to single precision the way IEEE arithmetic does, without the undefined
// behaviour of converting an out-of-range value: beyond the float range it becomes infinite.
double ToSingle(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (std::isnan(value)) return value;
  if (value > kMax || value < -kMax) {
    return value > 0 ? std::numeric_limits<double>::infinity()
                     : -std::numeric_limits<double>::infinity();
  }
  return static_cast<double>(static_cast<float>(value));
}

}  // namespace

std::int64_t ValueTempCof(double& high, double& low, double nominal, double toleranceUp,
                          double toleranceDown, float referenceTemperature, double coefficientUp,
                          double coefficientDown, double temperatureMax, double temperatureMin,
                          double drift, double driftFactor) {
  // The temperature terms are kept in single precision, then used in double arithmetic.
  const double up = ToSingle((temperatureMax - referenceTemperature) * (coefficientUp / 1e6));
  const double down = ToSingle((referenceTemperature - temperatureMin) * (coefficientDown / 1e6));
  const double d = drift / 1e6 * driftFactor;
  if (up > down) {
    // The upper excursion decides; the factors multiply.
    high = nominal * (1 + toleranceUp / 100) * (1 + up) * (1 + d);
    low = (1 - toleranceDown / 100) * nominal * (1 - up) * (1 - d);
  } else {
    // The lower excursion decides; the terms add.
    high = (1 + toleranceUp / 100 + down + d) * nominal;
    low = (1 - toleranceDown / 100 - down - d) * nominal;
  }
  return 0;
}

std::int64_t ADof(std::int64_t& high, std::int64_t& low, double inputVoltage, std::int64_t bits,
                  double accuracy, double referenceVoltage) {
  // A negative resolution is a converter of one count like 0 bits; 63 bits is the widest whose
  // full count fits a signed 64-bit integer.
  bits = std::clamp<std::int64_t>(bits, 0, 63);
  const double fullScale = std::ldexp(1.0, static_cast<int>(bits));  // 2^bits, exact
  const std::int64_t maxCount =
      bits == 63 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t{1} << bits) - 1;
  double ratio = inputVoltage / referenceVoltage;
  // An undefined ratio (0/0: no reference voltage, or a shorted divider) counts as 0 V.
  if (std::isnan(ratio)) ratio = 0;
  const double nominal = std::floor(ratio * fullScale + 0.5);
  high = std::min(SaturatingInt64(std::ceil(nominal + accuracy)), maxCount);
  low = std::max<std::int64_t>(SaturatingInt64(std::floor(nominal - accuracy)), 0);
  return SaturatingInt64(nominal);
}

void WorstCase(const LadderInputs& in, double nominal, double& high, double& low) {
  ValueTempCof(high, low, nominal, in.T, in.T, 25.0f, in.C, in.C, in.Tmax, in.Tmin, 0, 1);
}

double KeyVmax(const LadderInputs& in, double P) {
  double hi = 0, lo = 0;
  WorstCase(in, P, hi, lo);
  return in.V * (hi + in.Rc) / (hi + in.Rc + in.R0lo);
}

double KeyVmin(const LadderInputs& in, double P) {
  double hi = 0, lo = 0;
  WorstCase(in, P, hi, lo);
  return in.V * lo / (lo + in.R0hi);
}

KeyWindow KeyWindowOf(const LadderInputs& in, double P) {
  KeyWindow w;
  std::int64_t unused = 0;
  ADof(w.high, unused, KeyVmax(in, P), in.N, in.A, in.V);
  ADof(unused, w.low, KeyVmin(in, P), in.N, in.A, in.V);
  return w;
}

}  // namespace tavlin
