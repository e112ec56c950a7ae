// The electrical model of one key: worst-case resistor values, converter counts, key windows.
#pragma once

#include <cstdint>

namespace tavlin {

// Chain resistor value that stands for a missing resistor (a field that reads as 0):
// 9e33 ohms is an open chain, so the key behaves as if it were not connected.
inline constexpr double kOpenChainOhms = 9e33;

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

// The inputs of the model as the design window's fields give them, read once per computation.
struct LadderInputs {
  double V = 0;               // reference voltage, volts
  std::int64_t N = 0;         // resolution, bits
  double A = 0;               // accuracy, +- counts
  double T = 0;               // tolerance, percent
  double C = 0;               // temperature coefficient, ppm/degC
  double Tmax = 0;            // first temperature field, degC
  double Tmin = 0;            // second temperature field, degC
  double Rc = 0;              // maximum contact resistance, ohms
  double R0 = 0;              // top resistor, ohms
  double R0hi = 0, R0lo = 0;  // its worst-case values
};

// (high, low) of a resistor with the tolerance, coefficient and range of the inputs, at the
// reference temperature of 25 degC and without drift.
void WorstCase(const LadderInputs& in, double nominal, double& high, double& low);

// Highest voltage at the A/D input for a key of pull-down resistance P: the largest pull-down
// with the full contact resistance against the smallest top resistor.
double KeyVmax(const LadderInputs& in, double P);
// Lowest voltage: the smallest pull-down, no contact resistance, the largest top resistor.
double KeyVmin(const LadderInputs& in, double P);

struct KeyWindow {
  std::int64_t low = 0;
  std::int64_t high = 0;
};

// The key window: the lowest and highest count a key of pull-down resistance P can give.
// Every caller (overlap analysis, inspection, decoder generator) uses this one function.
KeyWindow KeyWindowOf(const LadderInputs& in, double P);

}  // namespace tavlin
