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

// floor, ceil and the saturating conversion to an integer, inline for the values counts take
// (well inside +-2^52, where truncation is exact); anything else takes the library's path.
// The results are those of std::floor, std::ceil and SaturatingInt64.
constexpr double kExactRange = 4503599627370496.0;  // 2^52

double Floor(double v) {
  if (!(std::fabs(v) < kExactRange)) return std::floor(v);
  const double t = static_cast<double>(static_cast<std::int64_t>(v));
  return t > v ? t - 1 : t;
}

double Ceil(double v) {
  if (!(std::fabs(v) < kExactRange)) return std::ceil(v);
  const double t = static_cast<double>(static_cast<std::int64_t>(v));
  return t < v ? t + 1 : t;
}

std::int64_t ToInteger(double v) {
  if (std::fabs(v) < kExactRange) return static_cast<std::int64_t>(v);
  return SaturatingInt64(v);
}

// A negative resolution is a converter of one count like 0 bits; 63 bits is the widest whose
// full count fits a signed 64-bit integer.
std::int64_t ClampBits(std::int64_t bits) {
  return std::clamp<std::int64_t>(bits, 0, 63);
}

std::int64_t MaxCount(std::int64_t bits) {
  return bits == 63 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t{1} << bits) - 1;
}

// The counts of one voltage; the arithmetic of ADof, with the converter's constants at hand.
std::int64_t Counts(double inputVoltage, double referenceVoltage, double fullScale,
                    std::int64_t maxCount, double accuracy, std::int64_t& high, std::int64_t& low) {
  double ratio = inputVoltage / referenceVoltage;
  // An undefined ratio (0/0: no reference voltage, or a shorted divider) counts as 0 V.
  if (std::isnan(ratio)) ratio = 0;
  const double nominal = Floor(ratio * fullScale + 0.5);
  high = std::min(ToInteger(Ceil(nominal + accuracy)), maxCount);
  low = std::max<std::int64_t>(ToInteger(Floor(nominal - accuracy)), 0);
  return ToInteger(nominal);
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
  bits = ClampBits(bits);
  const double fullScale = std::ldexp(1.0, static_cast<int>(bits));  // 2^bits, exact
  return Counts(inputVoltage, referenceVoltage, fullScale, MaxCount(bits), accuracy, high, low);
}

WindowModel::WindowModel(const Conditions& conditions, double top) : c_(conditions), top_(top) {
  // The terms of ValueTempCof with 25 degC reference, T and C on both sides and no drift,
  // each computed exactly as there so that every product rounds the same way.
  constexpr float kReference = 25.0f;
  const double up = ToSingle((c_.Tmax - kReference) * (c_.C / 1e6));
  const double down = ToSingle((kReference - c_.Tmin) * (c_.C / 1e6));
  const double d = 0 / 1e6 * 1;
  multiply_ = up > down;
  tolUp_ = 1 + c_.T / 100;
  tolDown_ = 1 - c_.T / 100;
  up_ = up;
  drift_ = d;
  addHigh_ = 1 + c_.T / 100 + down + d;
  addLow_ = 1 - c_.T / 100 - down - d;
  bits_ = ClampBits(c_.N);
  maxCount_ = MaxCount(bits_);
  fullScale_ = std::ldexp(1.0, static_cast<int>(bits_));
  worstCase(top_, topHigh_, topLow_);
}

void WindowModel::worstCase(double nominal, double& high, double& low) const {
  if (multiply_) {
    high = nominal * tolUp_ * (1 + up_) * (1 + drift_);
    low = tolDown_ * nominal * (1 - up_) * (1 - drift_);
  } else {
    high = addHigh_ * nominal;
    low = addLow_ * nominal;
  }
}

double WindowModel::vmax(double pullDown) const {
  double hi = 0, lo = 0;
  worstCase(pullDown, hi, lo);
  return c_.V * (hi + c_.Rc) / (hi + c_.Rc + topLow_);
}

double WindowModel::vmin(double pullDown) const {
  double hi = 0, lo = 0;
  worstCase(pullDown, hi, lo);
  return c_.V * lo / (lo + topHigh_);
}

std::int64_t WindowModel::counts(double volts, std::int64_t& high, std::int64_t& low) const {
  return Counts(volts, c_.V, fullScale_, maxCount_, c_.A, high, low);
}

KeyCounts WindowModel::keyCounts(double pullDown) const {
  double hi = 0, lo = 0;
  worstCase(pullDown, hi, lo);
  const double vMax = c_.V * (hi + c_.Rc) / (hi + c_.Rc + topLow_);
  const double vMin = c_.V * lo / (lo + topHigh_);
  KeyCounts k;
  counts(vMin, k.minHigh, k.low);
  counts(vMax, k.high, k.maxLow);
  return k;
}

KeyWindow WindowModel::window(double pullDown) const {
  return keyCounts(pullDown).window();
}

KeyWindow WindowModel::idleWindow() const {
  // floor(M - A) = M - ceil(A) for the whole number M = 2^N - 1, computed without rounding M.
  const std::int64_t ceilA = SaturatingInt64(std::ceil(c_.A));
  std::int64_t low = 0;
  if (__builtin_sub_overflow(maxCount_, ceilA, &low)) {
    low = ceilA > 0 ? std::numeric_limits<std::int64_t>::min()
                    : std::numeric_limits<std::int64_t>::max();
  }
  return {std::max<std::int64_t>(low, 0), maxCount_};
}

}  // namespace tavlin
