/*
 * Writes ngspice netlists for a matrix or chain ladder. Each builder lists resistors and keys for
 * its shape. Netlist then emits tolerance parameters, resistors scaled by per-resistor factors,
 * each key as a 1e18-ohm resistor, and a control block. That block presses each key (and
 * optionally each pair) with alter, runs op and prints v(adc) after an echo label.
 * ParseSpiceReadings reads that printout back by pairing each label with the v(adc) line after it.
 */
#include "codegen/spice.h"

#include "codegen/formats.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace tavlin {

namespace {

// A negative int wraps to a huge index, so callers bounds-check first, as FactorOf does.
std::size_t At(int i) {
  return static_cast<std::size_t>(i);
}

// A double as the shortest text that reads back to it.
std::string Number(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// A name that can stand in a comment line: control characters become blanks.
std::string CommentSafe(std::string_view text) {
  std::string out;
  // A newline in a name would end the "*" comment line and turn the rest of the name into a
  // netlist line.
  for (char c : text) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
  return out;
}

struct Resistor {
  std::string name;  // without the leading R
  std::string from, to;
  double ohms = 0;  // 0: missing
  // Index into settings.factor: 0 for the top resistor, then columns or chain taps, then 8 + row
  // for row resistors.
  int index = 0;    // in the resistor list
};

struct Key {
  int id = 0;
  std::string label;  // the comment: name and place
  std::string from, to;
};

double FactorOf(const SpiceSettings& s, int index) {
  // Indexes without a factor use 1.0, the nominal value.
  return index >= 0 && At(index) < s.factor.size() ? s.factor[At(index)] : 1.0;
}

std::string Netlist(const WindowModel& model, const std::string& title,
                    const std::vector<Resistor>& resistors, const std::vector<Key>& keys,
                    const SpiceSettings& settings) {
  const Conditions& c = model.conditions();
  double high = 0, low = 0;
  model.worstCase(1, high, low);
  // A negative contact setting means the model's own contact resistance Rc.
  const double contact = settings.contact < 0 ? c.Rc : settings.contact;
  std::ostringstream o;
  o << "* Tavlin keypad: " << title << "\n"
    << "* Run it with ngspice -b FILE: it prints the A/D input's voltage, v(adc), with no key\n"
    << "* pressed and with each key" << (settings.pairs ? " and each pair of keys" : "")
    << " pressed.\n"
    << "*\n"
    << "* Tolerances: each resistor is its nominal value times its factor k_NAME (1: nominal).\n"
    << "* Over tol % and tempco ppm/degC from tmin to tmax degC a resistor lies between klow and\n"
    << "* khigh times its value at the worst case.\n"
    << ".param vref=" << Number(c.V) << "\n"
    << ".param tol=" << Number(c.T) << " tempco=" << Number(c.C) << " tmin=" << Number(c.Tmin)
    << " tmax=" << Number(c.Tmax) << "\n"
    << ".param khigh=" << Number(high) << " klow=" << Number(low) << "\n";
  for (const Resistor& r : resistors) {
    o << ".param k_" << r.name << "=" << Number(FactorOf(settings, r.index)) << "\n";
  }
  o << "\nVREF ref 0 DC {vref}\n";
  for (const Resistor& r : resistors) {
    // A missing resistor is still written, as kOpenChainOhms, so its nodes stay in the circuit.
    if (r.ohms == 0) o << "* R" << r.name << " is missing: an open chain\n";
    o << "R" << r.name << " " << r.from << " " << r.to << " {"
      << Number(r.ohms == 0 ? kOpenChainOhms : r.ohms) << "*k_" << r.name << "}\n";
  }
  // A key is its contact: a resistor that the control block switches between the contact
  // resistance (pressed) and 1e18 ohms (released). Switched this way every analysis stays
  // linear; ngspice's own switch model made each press a nonlinear solve, ten times slower.
  o << "\n* Keys: each key's contact, switched by the control block between the vectors contact\n"
    << "* (pressed) and open (released)\n";
  for (const Key& k : keys) {
    o << "* " << k.label << "\n"
      << "RK" << k.id << " " << k.from << " " << k.to << " 1e18\n";
  }
  // A closed contact needs some resistance: an ideal one is written as one milliohm.
  o << "\n.control\nset numdgt=15\nlet contact = "
    << Number(std::max(contact, kSpiceLeastContactOhms)) << "\nlet open = 1e18\n"
    << "op\necho idle\nprint v(adc)\n";
  // Each press is undone right after its op, so every run has only its own key or pair closed.
  const auto press = [&o](const Key& k) { o << "alter RK" << k.id << " = contact\n"; };
  const auto release = [&o](const Key& k) { o << "alter RK" << k.id << " = open\n"; };
  for (const Key& k : keys) {
    press(k);
    o << "op\necho key " << k.id << "\nprint v(adc)\n";
    release(k);
  }
  if (settings.pairs) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // Since j starts above i, each unordered pair runs once: 8 keys give 28 runs.
      for (std::size_t j = i + 1; j < keys.size(); ++j) {
        press(keys[i]);
        press(keys[j]);
        o << "op\necho pair " << keys[i].id << " " << keys[j].id << "\nprint v(adc)\n";
        release(keys[i]);
        release(keys[j]);
      }
    }
  }
  // "quit 0" ends the batch run once every print is done.
  o << "quit 0\n.endc\n.end\n";
  return o.str();
}

}  // namespace

std::string SpiceMatrixNetlist(const WindowModel& model, const Ladder& ladder, const KeySet& keys,
                               const std::array<std::string, 64>& names,
                               const SpiceSettings& settings) {
  const Extent extent = ExtentOf(keys);
  // Column 0 is the adc node and row 0 is ground, so the key at (0,0) ties adc to ground through
  // its contact.
  const auto columnNode = [](int c) {
    return c == 0 ? std::string("adc") : "c" + std::to_string(c);
  };
  const auto rowNode = [](int r) { return r == 0 ? std::string("0") : "r" + std::to_string(r); };
  std::vector<Resistor> resistors;
  resistors.push_back({"0", "ref", "adc", ladder.top, 0});
  for (int c = 1; c < extent.columns; ++c) {
    // Column resistors H1 upward link successive column nodes. Row resistors L0 upward run from
    // row r+1 down to row r.
    resistors.push_back(
        {"H" + std::to_string(c), columnNode(c - 1), columnNode(c), ladder.column[At(c)], c});
  }
  for (int r = 0; r + 1 < extent.rows; ++r) {
    resistors.push_back(
        {"L" + std::to_string(r), rowNode(r + 1), rowNode(r), ladder.row[At(r)], 8 + r});
  }
  std::vector<Key> list;
  const LadderOrder order = LadderOrderOf(keys, extent);
  for (int n = 0; n < order.count; ++n) {
    const int k = order.order[At(n)];
    // The key's id is its grid position k, which the control block echoes back as the key number.
    list.push_back({k,
                    CommentSafe(names[At(k)]) + ": row " + std::to_string(KeyRow(k)) + ", column " +
                        std::to_string(KeyColumn(k)),
                    columnNode(KeyColumn(k)), rowNode(KeyRow(k))});
  }
  const std::string title = std::to_string(extent.rows) + " x " + std::to_string(extent.columns) +
                            " matrix ladder, " + std::to_string(order.count) + " keys";
  return Netlist(model, title, resistors, list, settings);
}

std::string SpiceChainNetlist(const WindowModel& model, const Chain& chain,
                              const std::vector<std::string>& names,
                              const SpiceSettings& settings) {
  const int keys = ChainKeys(chain.keys);
  // Tap 0 is adc. Chain key i closes tap i to ground.
  const auto tap = [](int i) { return i == 0 ? std::string("adc") : "t" + std::to_string(i); };
  std::vector<Resistor> resistors;
  resistors.push_back({"0", "ref", "adc", chain.top(), 0});
  for (int i = 1; i < keys; ++i) {
    resistors.push_back({std::to_string(i), tap(i - 1), tap(i), chain.resistor[At(i)], i});
  }
  std::vector<Key> list;
  for (int i = 0; i < keys; ++i) {
    // Names run short of the keys: the extra keys get a label with an empty name.
    const std::string name = At(i) < names.size() ? CommentSafe(names[At(i)]) : std::string();
    list.push_back({i, name + ": chain key " + std::to_string(i), tap(i), "0"});
  }
  return Netlist(model, "chain ladder, " + std::to_string(keys) + " keys", resistors, list,
                 settings);
}

// A v(adc) line counts only while a label is pending, and a second label before it replaces the
// first. Example: "key 5" then "v(adc) = 1.2" gives first 5 and volts 1.2. Idle leaves first and
// second at their defaults.
std::vector<SpiceReading> ParseSpiceReadings(const std::string& output) {
  std::vector<SpiceReading> readings;
  std::istringstream in(output);
  std::string line;
  SpiceReading next;
  bool pending = false;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "idle") {
      next = {};
      pending = true;
    } else if (word == "key") {
      next = {};
      words >> next.first;
      pending = true;
    } else if (word == "pair") {
      next = {};
      words >> next.first >> next.second;
      pending = true;
    } else if (pending && word == "v(adc)") {
      const std::size_t eq = line.find('=');
      // A v(adc) line without "=" is skipped, and the label stays pending.
      if (eq == std::string::npos) continue;
      // Text after "=" that is not a number reads as 0.
      next.volts = std::strtod(line.c_str() + eq + 1, nullptr);
      readings.push_back(next);
      pending = false;
    }
  }
  return readings;
}

Output SpiceOutput(const OutputDesign& design, const TargetOptions& options) {
  // The circuit has every present key; a design given without them has its decoded keys.
  KeySet keys = design.present;
  // Positions outside 0..63 are dropped.
  if (keys.none()) {
    for (const DecoderKey& key : design.keys) {
      if (key.position >= 0 && key.position < 64) keys.set(At(key.position));
    }
  }
  SpiceSettings settings;
  settings.pairs = options.pairs;
  Output output;
  if (design.kind == LadderKind::Chain) {
    // The chain's keys are its present keys in ladder order, named by chain index.
    std::vector<std::string> names;
    // The chain ignores grid shape, so the full 8 x 8 extent just fixes the ladder order of its
    // keys.
    const LadderOrder order = LadderOrderOf(keys, Extent{8, 8});
    for (int n = 0; n < order.count; ++n) {
      names.push_back(design.names[At(order.order[static_cast<std::size_t>(n)])]);
    }
    output.files.push_back({"", SpiceChainNetlist(design.model, design.chain, names, settings)});
  } else {
    output.files.push_back(
        {"", SpiceMatrixNetlist(design.model, design.ladder, keys, design.names, settings)});
  }
  const std::size_t n = keys.count();
  std::string line = "SPICE netlist of " + std::to_string(n) + (n == 1 ? " key" : " keys");
  if (options.pairs) line += " and " + std::to_string(n * (n - 1) / 2) + " pairs of keys";
  line += ": run it with ngspice -b FILE.";
  output.summary.push_back(line);
  return output;
}

}  // namespace tavlin
