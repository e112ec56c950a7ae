// The SPICE netlist run in ngspice, a circuit simulator nobody here wrote: for random matrix and
// chain designs its voltage of every key and every pair equals the level our network solve
// gives, and with every resistor at the corner our worst case chooses it stays inside our
// windows' voltages.
#include "codegen/spice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "analysis/pairs.h"
#include "analysis/verify.h"
#include "support/compile_and_run.h"

namespace tavlin {
namespace {

using testing::CompileAndRun;
using testing::CProgram;

constexpr double kMicrovolt = 1e-6;

std::vector<SpiceReading> RunNgspice(const std::string& netlist) {
  CProgram program;
  program.files = {{"keypad.cir", netlist}};
  program.compile = "command -v ngspice";
  // ngspice reports progress on its error stream, in the middle of the lines it prints.
  program.run = "ngspice -b keypad.cir 2> /dev/null";
  const testing::CProgramRun run = CompileAndRun(program);
  EXPECT_TRUE(run.compiled) << "ngspice is missing (run scripts/install-deps)";
  EXPECT_EQ(run.runStatus, 0) << run.output;
  return ParseSpiceReadings(run.output);
}

// A circuit as both ladders give it to the test: its networks and resistor list.
struct Circuit {
  WindowModel model;
  std::vector<int> keys;  // ids in the netlist's order
  std::function<PairNetwork(int, int)> network;
  int resistors = 0;
  std::function<double(int)> ohms;  // a resistor's nominal value, by the resistor list
  std::function<std::string(const SpiceSettings&)> text;
};

double Uniform(Xoshiro256& random, double lo, double hi) {
  return lo + (hi - lo) * random.uniform();
}

// E12 values from 100 ohms to 82 kilohms.
double SomeResistor(Xoshiro256& random) {
  static constexpr double kE12[] = {1.0, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3, 3.9, 4.7, 5.6, 6.8, 8.2};
  const double decade = std::pow(10.0, 2 + static_cast<int>(random.next() % 3));
  return kE12[random.next() % 12] * decade;
}

Conditions SomeConditions(Xoshiro256& random) {
  Conditions c;
  c.V = Uniform(random, 1.8, 5);
  c.N = 8 + static_cast<std::int64_t>(random.next() % 5);
  c.A = Uniform(random, 0.5, 3);
  c.T = Uniform(random, 0.1, 5);
  c.C = Uniform(random, 0, 250);
  c.Tmin = Uniform(random, -40, 20);
  c.Tmax = Uniform(random, 30, 85);
  c.Rc = Uniform(random, 0, 60);
  return c;
}

// The level of a network with nominal resistors and both contacts at `contact` ohms.
double OurLevel(const WindowModel& model, const PairNetwork& n, double contact) {
  std::array<double, kMaxPairBranches> ohms{};
  for (int b = 0; b < n.branches; ++b) {
    ohms[static_cast<std::size_t>(b)] = n.branch[static_cast<std::size_t>(b)].isContact
                                            ? contact
                                            : n.branch[static_cast<std::size_t>(b)].ohms;
  }
  const double r = EffectiveResistance(n, ohms);
  return model.conditions().V * r / (r + model.top());
}

// The level of a network with every resistor at its factor of `s` and both contacts at
// kSpiceLeastContactOhms.
double LeastContactLevel(const Circuit& c, const SpiceSettings& s, int a, int b) {
  const PairNetwork n = c.network(a, b);
  std::array<double, kMaxPairBranches> ohms{};
  for (int i = 0; i < n.branches; ++i) {
    const PairBranch& br = n.branch[static_cast<std::size_t>(i)];
    double sum = br.isContact ? kSpiceLeastContactOhms : 0;
    for (int r = br.first; r <= br.last && !br.isContact; ++r) {
      sum += c.ohms(r) * s.factor[static_cast<std::size_t>(r)];
    }
    ohms[static_cast<std::size_t>(i)] = sum;
  }
  const double r = EffectiveResistance(n, ohms);
  const double top = c.model.top() * s.factor[0];
  return c.model.conditions().V * r / (r + top);
}

void CheckAgainstNgspice(const Circuit& c) {
  const Conditions& cond = c.model.conditions();
  // Nominal values, contacts at the design's largest resistance.
  {
    SpiceSettings s;
    s.pairs = true;
    const std::vector<SpiceReading> readings = RunNgspice(c.text(s));
    const std::size_t n = c.keys.size();
    ASSERT_EQ(readings.size(), 1 + n + n * (n - 1) / 2);
    EXPECT_NEAR(readings[0].volts, cond.V, kMicrovolt);  // idle
    for (std::size_t i = 1; i < readings.size(); ++i) {
      const SpiceReading& r = readings[i];
      const int second = r.second < 0 ? r.first : r.second;
      const double contact = std::max(cond.Rc, kSpiceLeastContactOhms);
      EXPECT_NEAR(r.volts, OurLevel(c.model, c.network(r.first, second), contact), kMicrovolt)
          << r.first << " " << r.second;
    }
  }
  // Every resistor at the end our worst case chooses for the highest level, then for the
  // lowest; the direction a resistor takes is the same for every key and pair that uses it.
  double high = 0, low = 0;
  c.model.worstCase(1, high, low);
  std::vector<int> direction(static_cast<std::size_t>(c.resistors), 0);  // +1 high, -1 low
  std::vector<std::pair<int, int>> pressed;
  for (std::size_t i = 0; i < c.keys.size(); ++i) {
    for (std::size_t j = i; j < c.keys.size(); ++j) pressed.push_back({c.keys[i], c.keys[j]});
  }
  std::map<std::pair<int, int>, PairLevel> levels;
  for (const auto& [a, b] : pressed) {
    const PairNetwork n = c.network(a, b);
    const PairLevel level = SolvePairLevel(c.model, n);
    levels[{a, b}] = level;
    for (int br = 0; br < n.branches; ++br) {
      if (n.branch[static_cast<std::size_t>(br)].isContact) continue;
      const int d = level.corner.high[static_cast<std::size_t>(br)] ? 1 : -1;
      for (int i = n.branch[static_cast<std::size_t>(br)].first;
           i <= n.branch[static_cast<std::size_t>(br)].last; ++i) {
        int& was = direction[static_cast<std::size_t>(i)];
        ASSERT_TRUE(was == 0 || was == d) << "resistor " << i << " is pulled both ways";
        was = d;
      }
    }
  }
  for (const bool toMax : {true, false}) {
    SpiceSettings s;
    s.pairs = true;
    s.factor.assign(static_cast<std::size_t>(c.resistors), 1.0);
    // The top resistor lowers the level as it grows.
    s.factor[0] = toMax ? c.model.topLow() / c.model.top() : c.model.topHigh() / c.model.top();
    for (int i = 1; i < c.resistors; ++i) {
      const bool up = (direction[static_cast<std::size_t>(i)] >= 0) == toMax;
      s.factor[static_cast<std::size_t>(i)] = up ? high : low;
    }
    s.contact = toMax ? cond.Rc : 0;
    const std::vector<SpiceReading> readings = RunNgspice(c.text(s));
    ASSERT_EQ(readings.size(), 1 + pressed.size());
    for (std::size_t i = 1; i < readings.size(); ++i) {
      const SpiceReading& r = readings[i];
      const PairLevel& level = levels[{r.first, r.second < 0 ? r.first : r.second}];
      EXPECT_LE(r.volts, level.vmax + kMicrovolt) << r.first << " " << r.second;
      EXPECT_GE(r.volts, level.vmin - kMicrovolt) << r.first << " " << r.second;
      // At the corner it is the extreme itself (for the lowest, with the least contact ngspice's
      // switch takes instead of none).
      const int b = r.second < 0 ? r.first : r.second;
      EXPECT_NEAR(r.volts, toMax ? level.vmax : LeastContactLevel(c, s, r.first, b), kMicrovolt)
          << r.first << " " << r.second;
    }
  }
}

TEST(SpiceNetlist, RandomMatrixDesignsAgreeWithNgspice) {
  SplitMix64 seeder(20261213);
  Xoshiro256 random(seeder);
  for (int design = 0; design < 5; ++design) {
    SCOPED_TRACE(design);
    Ladder ladder;
    ladder.top = SomeResistor(random);
    for (int i = 1; i < 8; ++i) ladder.column[static_cast<std::size_t>(i)] = SomeResistor(random);
    for (int i = 0; i < 7; ++i) ladder.row[static_cast<std::size_t>(i)] = SomeResistor(random);
    // Up to 4 x 4 keys, some left out.
    const int rows = 1 + static_cast<int>(random.next() % 4);
    const int columns = 2 + static_cast<int>(random.next() % 3);
    KeySet keys;
    for (int r = 0; r < rows; ++r) {
      for (int col = 0; col < columns; ++col) {
        if (random.next() % 5 != 0) keys.set(static_cast<std::size_t>(KeyPosition(r, col)));
      }
    }
    std::array<std::string, 64> names;
    Circuit c;
    c.model = WindowModel(SomeConditions(random), ladder.top);
    const LadderOrder order = LadderOrderOf(keys, ExtentOf(keys));
    for (int n = 0; n < order.count; ++n)
      c.keys.push_back(order.order[static_cast<std::size_t>(n)]);
    c.network = [ladder](int a, int b) { return MatrixPairNetwork(ladder, a, b); };
    c.resistors = kMatrixResistors;
    c.ohms = [ladder](int i) {
      return i == 0 ? ladder.top
                    : ChainValue(i < 8 ? ladder.column[static_cast<std::size_t>(i)]
                                       : ladder.row[static_cast<std::size_t>(i - 8)]);
    };
    c.text = [&](const SpiceSettings& s) {
      return SpiceMatrixNetlist(c.model, ladder, keys, names, s);
    };
    CheckAgainstNgspice(c);
  }
}

TEST(SpiceNetlist, RandomChainDesignsAgreeWithNgspice) {
  SplitMix64 seeder(20261214);
  Xoshiro256 random(seeder);
  for (int design = 0; design < 3; ++design) {
    SCOPED_TRACE(design);
    Chain chain;
    chain.keys = 3 + static_cast<int>(random.next() % 8);
    for (int i = 0; i < chain.keys; ++i)
      chain.resistor[static_cast<std::size_t>(i)] = SomeResistor(random);
    Circuit c;
    c.model = WindowModel(SomeConditions(random), chain.top());
    for (int i = 0; i < chain.keys; ++i) c.keys.push_back(i);
    c.network = [chain](int a, int b) { return ChainPairNetwork(chain, a, b); };
    c.resistors = chain.keys;
    c.ohms = [chain](int i) {
      return i == 0 ? chain.top() : ChainValue(chain.resistor[static_cast<std::size_t>(i)]);
    };
    c.text = [&](const SpiceSettings& s) {
      return SpiceChainNetlist(c.model, chain, std::vector<std::string>(), s);
    };
    CheckAgainstNgspice(c);
  }
}

}  // namespace
}  // namespace tavlin
