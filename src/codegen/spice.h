// The keypad as a circuit for ngspice: the ladder with its values, every key as its contact
// (switched between its contact resistance and open), the reference, the tolerances as
// parameters, and a control block that presses each key (and, when asked, each pair of keys) and
// prints the A/D input's voltage. `ngspice -b FILE` runs it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/chain.h"
#include "analysis/keywindow.h"
#include "analysis/ladder.h"

namespace tavlin {

// The resistance of a closed contact for an ideal one (and the least of any contact), ohms: a
// much smaller one costs ngspice's solver digits (a nano-ohm moved a level by a hundred
// microvolts).
inline constexpr double kSpiceLeastContactOhms = 1e-3;

// What the netlist presses and at which values it holds its parts.
struct SpiceSettings {
  bool pairs = false;  // press every pair of keys too
  // Each resistor's factor on its nominal value, by the resistor lists of analysis/pairs.h
  // (0 the top; then the column and row chains, or the chain); missing entries are 1.
  std::vector<double> factor;
  // The contact resistance of a closed key, ohms; negative: the design's largest (Rc). At least
  // kSpiceLeastContactOhms.
  double contact = -1;
};

// The circuit of a matrix ladder with the present keys (names by position).
std::string SpiceMatrixNetlist(const WindowModel& model, const Ladder& ladder, const KeySet& keys,
                               const std::array<std::string, 64>& names,
                               const SpiceSettings& settings);

// The circuit of a chain ladder; names by chain index.
std::string SpiceChainNetlist(const WindowModel& model, const Chain& chain,
                              const std::vector<std::string>& names, const SpiceSettings& settings);

// What `ngspice -b` printed for the control block: each press and the A/D input's voltage.
struct SpiceReading {
  int first = -1;   // the key pressed (matrix position or chain index); -1 for the idle keypad
  int second = -1;  // the other key of a pair; -1 for one key
  double volts = 0;
};
// The readings in ngspice's output, in the order the control block makes them.
std::vector<SpiceReading> ParseSpiceReadings(const std::string& output);

}  // namespace tavlin
