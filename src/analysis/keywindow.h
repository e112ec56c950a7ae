// The electrical model of one key: worst-case resistor values, converter counts, key windows.
#pragma once

#include <cstdint>

#include "analysis/ladder.h"

namespace tavlin {

// Highest and lowest value of a resistor over tolerance (percent), temperature coefficient
// (ppm/degC) and temperature range (degC) around the reference temperature, plus a drift
// (ppm). The temperature terms are rounded to single precision. Always returns 0.
std::int64_t ValueTempCof(double& high, double& low, double nominal, double toleranceUp,
                          double toleranceDown, float referenceTemperature, double coefficientUp,
                          double coefficientDown, double temperatureMax, double temperatureMin,
                          double drift, double driftFactor);

// The range of counts a converter of `bits` bits with `accuracy` counts of uncertainty may
// report for `inputVoltage` against `referenceVoltage`. Returns the nominal count.
// Defined for every input: a NaN voltage ratio (0/0) counts as 0 V, infinite ratios clamp to
// the ends of the range; `bits` is clamped to 0..63 (0 bits and below: a converter of one
// count; 63 bits: the full count is the largest 64-bit integer). Counts are exact integers.
std::int64_t ADof(std::int64_t& high, std::int64_t& low, double inputVoltage, std::int64_t bits,
                  double accuracy, double referenceVoltage);

// Everything the model needs besides the ladder, as the design's fields give it.
struct Conditions {
  double V = 0;        // reference voltage, volts
  std::int64_t N = 0;  // resolution, bits
  double A = 0;        // accuracy, +- counts
  double T = 0;        // tolerance, percent
  double C = 0;        // temperature coefficient, ppm/degC
  double Tmax = 0;     // upper end of the temperature range, degC
  double Tmin = 0;     // lower end of the temperature range, degC
  double Rc = 0;       // maximum contact resistance, ohms
  friend bool operator==(const Conditions&, const Conditions&) = default;
};

struct KeyWindow {
  std::int64_t low = 0;
  std::int64_t high = 0;
  friend bool operator==(const KeyWindow&, const KeyWindow&) = default;
};

// All four counts of a key: the range the converter may report at the key's lowest voltage
// (its low end is the window's low) and at its highest voltage (its high end is the window's
// high). The overlap score uses the inner ends as well.
struct KeyCounts {
  std::int64_t low = 0;      // low count at the lowest voltage: the window's low
  std::int64_t minHigh = 0;  // high count at the lowest voltage
  std::int64_t maxLow = 0;   // low count at the highest voltage
  std::int64_t high = 0;     // high count at the highest voltage: the window's high
  KeyWindow window() const { return {low, high}; }
};

// The model for one set of conditions and one top resistor, prepared once so that windows of
// many keys cost a few multiplications each. Gives bit for bit the results of ValueTempCof and
// ADof with the arguments every caller passes (T on both sides, C on both sides, 25 degC
// reference, no drift). Plain data: copy it freely, use it from any thread.
class WindowModel {
 public:
  WindowModel() : WindowModel(Conditions{}, 0) {}
  WindowModel(const Conditions& conditions, double top);

  const Conditions& conditions() const { return c_; }
  double top() const { return top_; }
  double topHigh() const { return topHigh_; }  // R0hi
  double topLow() const { return topLow_; }    // R0lo

  // (high, low) of a resistor of `nominal` ohms over tolerance and temperature.
  void worstCase(double nominal, double& high, double& low) const;
  // Highest voltage at the A/D input for a key of pull-down resistance P: the largest
  // pull-down with the full contact resistance against the smallest top resistor.
  double vmax(double pullDown) const;
  // Lowest voltage: the smallest pull-down, no contact resistance, the largest top resistor.
  double vmin(double pullDown) const;
  // ADof for this converter.
  std::int64_t counts(double volts, std::int64_t& high, std::int64_t& low) const;

  // The key window: the lowest and highest count a key of pull-down resistance P can give.
  KeyWindow window(double pullDown) const;
  KeyCounts keyCounts(double pullDown) const;

  // The counts the converter reads with no key pressed (the input at the reference voltage):
  // [floor(2^N - 1 - A), 2^N - 1], at least 0. Empty (low > high) for a negative accuracy.
  KeyWindow idleWindow() const;
  // The largest count of the converter, 2^N - 1.
  std::int64_t fullCount() const { return maxCount_; }

 private:
  Conditions c_;
  double top_ = 0, topHigh_ = 0, topLow_ = 0;
  bool multiply_ = false;  // the upper temperature excursion decides: factors multiply
  double tolUp_ = 0, tolDown_ = 0, up_ = 0, drift_ = 0, addHigh_ = 0, addLow_ = 0;
  std::int64_t bits_ = 0, maxCount_ = 0;
  double fullScale_ = 1;
};

}  // namespace tavlin
