// Two keys at once: the network's level against the closed forms of the matrix and the chain,
// the worst-case window against every corner of small ladders, and the decoder's reading.
#include "analysis/pairs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/chain.h"
#include "analysis/designdata.h"
#include "analysis/ladder.h"
#include "analysis/verify.h"

namespace tavlin {
namespace {

// 3.3 V, 8 bits, +-1 count, 1 %, 100 ppm/degC, 40 and 10 degC, 5 ohms contact.
Conditions Example() {
  return {.V = 3.3, .N = 8, .A = 1, .T = 1, .C = 100, .Tmax = 40, .Tmin = 10, .Rc = 5};
}

// A ladder whose values differ everywhere, so that a wrong branch shows in the level.
Ladder Uneven() {
  Ladder l;
  l.top = 10000;
  l.column = {0, 3300, 4700, 6800, 8200, 10000, 15000, 22000};
  l.row = {470, 560, 680, 820, 1000, 1200, 1500};
  return l;
}

double ColumnSum(const Ladder& l, int c) {
  double s = 0;
  for (int i = 1; i <= c; ++i) s += l.column[static_cast<std::size_t>(i)];
  return s;
}
double RowSum(const Ladder& l, int r) {
  double s = 0;
  for (int i = 0; i < r; ++i) s += l.row[static_cast<std::size_t>(i)];
  return s;
}
double Parallel(double a, double b) {
  return a * b / (a + b);
}

// The pull-down of two keys with ideal contacts, as the circuit gives it by hand: in one column
// or one row the lower key shorts the other; the key of the lower column in the higher row
// opens a second path through the row chain; otherwise the key of the lower column decides.
double ClosedForm(const Ladder& l, int a, int b) {
  int r1 = KeyRow(a), c1 = KeyColumn(a), r2 = KeyRow(b), c2 = KeyColumn(b);
  if (c1 > c2 || (c1 == c2 && r1 > r2)) {
    std::swap(r1, r2);
    std::swap(c1, c2);
  }
  if (c1 == c2) return ColumnSum(l, c1) + RowSum(l, std::min(r1, r2));
  if (r1 > r2) {
    return ColumnSum(l, c1) + RowSum(l, r2) +
           Parallel(RowSum(l, r1) - RowSum(l, r2), ColumnSum(l, c2) - ColumnSum(l, c1));
  }
  return ColumnSum(l, c1) + RowSum(l, r1);
}

std::array<double, kMaxPairBranches> Nominal(const PairNetwork& n) {
  std::array<double, kMaxPairBranches> ohms{};
  for (int b = 0; b < n.branches; ++b)
    ohms[static_cast<std::size_t>(b)] = n.branch[static_cast<std::size_t>(b)].ohms;
  return ohms;
}

TEST(Pairs, MatrixLevelIsTheClosedFormForEveryPairOfTheGrid) {
  const Ladder l = Uneven();
  for (int a = 0; a < 64; ++a) {
    for (int b = 0; b < 64; ++b) {
      const double r =
          EffectiveResistance(MatrixPairNetwork(l, a, b), Nominal(MatrixPairNetwork(l, a, b)));
      const double expected = a == b ? PullDown(l, KeyRow(a), KeyColumn(a)) : ClosedForm(l, a, b);
      ASSERT_NEAR(r, expected, 1e-9 * (1 + expected)) << a << " " << b;
    }
  }
}

TEST(Pairs, ChainLevelIsTheKeyNearerTheInputForIdealContacts) {
  Chain chain;
  chain.keys = 6;
  chain.resistor = {10000, 1000, 1500, 2200, 3300, 4700};
  for (int i = 0; i < 6; ++i) {
    for (int j = i; j < 6; ++j) {
      const PairNetwork n = ChainPairNetwork(chain, i, j);
      EXPECT_NEAR(EffectiveResistance(n, Nominal(n)), ChainPullDown(chain, i), 1e-9) << i << j;
    }
  }
  // With worn contacts the farther key's path stays in parallel with the nearer contact:
  // R1 + (Rc || (R2 + Rc)) for keys 1 and 2 with 5 ohm contacts.
  PairNetwork n = ChainPairNetwork(chain, 1, 2);
  std::array<double, kMaxPairBranches> ohms = Nominal(n);
  for (int b = 0; b < n.branches; ++b) {
    if (n.branch[static_cast<std::size_t>(b)].isContact) ohms[static_cast<std::size_t>(b)] = 5;
  }
  EXPECT_NEAR(EffectiveResistance(n, ohms), 1000 + Parallel(5, 1505), 1e-9);
}

TEST(Pairs, OneKeyAloneGivesTheKeyWindow) {
  const Ladder l = Uneven();
  const WindowModel model(Example(), l.top);
  for (int k = 0; k < 64; ++k) {
    const double p = PullDown(l, KeyRow(k), KeyColumn(k));
    const PairLevel level = SolvePairLevel(model, MatrixPairNetwork(l, k, k));
    EXPECT_NEAR(level.vmax, model.vmax(p), 1e-12) << k;
    EXPECT_NEAR(level.vmin, model.vmin(p), 1e-12) << k;
    EXPECT_NEAR(level.volts, NominalVoltage(3.3, l.top, p), 1e-12) << k;
    EXPECT_EQ(level.window, model.window(p)) << k;
  }
}

// The level with every resistor of the network and both contacts at one end or the other,
// each resistor on its own (not the lumped branches the analysis solves).
struct Corners {
  double vmax = -1e300;
  double vmin = 1e300;
};

Corners EveryCorner(const WindowModel& model, const PairNetwork& n,
                    const std::vector<double>& resistors) {
  std::vector<int> used;  // resistors of the network, then the contacts as -1 and -2
  for (int b = 0; b < n.branches; ++b) {
    const PairBranch& br = n.branch[static_cast<std::size_t>(b)];
    if (br.isContact) {
      used.push_back(-1 - br.contact);
    } else {
      for (int i = br.first; i <= br.last; ++i) used.push_back(i);
    }
  }
  Corners corners;
  const std::size_t parts = used.size() + 1;  // and the top resistor
  for (std::uint32_t mask = 0; mask < (1u << parts); ++mask) {
    std::vector<double> value(resistors.size());
    double contact[2] = {0, 0};
    for (std::size_t p = 0; p < used.size(); ++p) {
      const bool high = (mask >> p) & 1u;
      if (used[p] < 0) {
        contact[-1 - used[p]] = high ? model.conditions().Rc : 0;
      } else {
        double hi = 0, lo = 0;
        model.worstCase(ChainValue(resistors[static_cast<std::size_t>(used[p])]), hi, lo);
        value[static_cast<std::size_t>(used[p])] = high ? hi : lo;
      }
    }
    std::array<double, kMaxPairBranches> ohms{};
    for (int b = 0; b < n.branches; ++b) {
      const PairBranch& br = n.branch[static_cast<std::size_t>(b)];
      double sum = br.isContact ? contact[br.contact] : 0;
      for (int i = br.first; i <= br.last && !br.isContact; ++i) {
        sum += value[static_cast<std::size_t>(i)];
      }
      ohms[static_cast<std::size_t>(b)] = sum;
    }
    const double top = (mask >> used.size()) & 1u ? model.topHigh() : model.topLow();
    const double r = EffectiveResistance(n, ohms);
    const double v = model.conditions().V * r / (r + top);
    corners.vmax = std::max(corners.vmax, v);
    corners.vmin = std::min(corners.vmin, v);
  }
  return corners;
}

TEST(Pairs, WorstCaseLevelsAreTheExtremesOverEveryCornerOfSmallLadders) {
  Conditions wide = Example();
  wide.T = 5;
  wide.Rc = 150;  // contacts worth many counts, so that a wrong end shows
  for (const Conditions& c : {Example(), wide}) {
    const Ladder l = Uneven();
    const WindowModel model(c, l.top);
    std::vector<double> matrix(kMatrixResistors);
    matrix[0] = l.top;
    for (int i = 1; i < 8; ++i)
      matrix[static_cast<std::size_t>(i)] = l.column[static_cast<std::size_t>(i)];
    for (int i = 0; i < 7; ++i)
      matrix[static_cast<std::size_t>(8 + i)] = l.row[static_cast<std::size_t>(i)];
    // Every pair of a 3 x 3 keypad: up to 2 column and 2 row resistors, 2 contacts and the top.
    for (int a = 0; a < 64; ++a) {
      for (int b = a + 1; b < 64; ++b) {
        if (KeyRow(a) > 2 || KeyColumn(a) > 2 || KeyRow(b) > 2 || KeyColumn(b) > 2) continue;
        const PairNetwork n = MatrixPairNetwork(l, a, b);
        const PairLevel level = SolvePairLevel(model, n);
        const Corners corners = EveryCorner(model, n, matrix);
        EXPECT_NEAR(level.vmax, corners.vmax, 1e-12) << a << " " << b;
        EXPECT_NEAR(level.vmin, corners.vmin, 1e-12) << a << " " << b;
      }
    }
    Chain chain;
    chain.keys = 5;
    chain.resistor = {10000, 1000, 1500, 2200, 3300};
    const std::vector<double> chainResistors(chain.resistor.begin(), chain.resistor.begin() + 5);
    const WindowModel chainModel(c, chain.top());
    for (int i = 0; i < 5; ++i) {
      for (int j = i + 1; j < 5; ++j) {
        const PairNetwork n = ChainPairNetwork(chain, i, j);
        const PairLevel level = SolvePairLevel(chainModel, n);
        const Corners corners = EveryCorner(chainModel, n, chainResistors);
        EXPECT_NEAR(level.vmax, corners.vmax, 1e-12) << i << " " << j;
        EXPECT_NEAR(level.vmin, corners.vmin, 1e-12) << i << " " << j;
      }
    }
  }
}

TEST(Pairs, ShortedBranchesJoinTheirNodes) {
  // A key in row 0, column 0 with an ideal contact grounds the input whatever else is pressed.
  const Ladder l = Uneven();
  const PairNetwork n = MatrixPairNetwork(l, KeyPosition(0, 0), KeyPosition(3, 5));
  EXPECT_EQ(EffectiveResistance(n, Nominal(n)), 0);
  // A missing chain resistor is an open chain: the keys beyond it sit at the reference.
  Ladder open = l;
  open.column[1] = 0;
  const WindowModel model(Example(), open.top);
  const PairLevel level =
      SolvePairLevel(model, MatrixPairNetwork(open, KeyPosition(1, 1), KeyPosition(2, 2)));
  EXPECT_NEAR(level.volts, 3.3, 1e-9);
  EXPECT_EQ(level.window.high, 255);
}

struct ReadCase {
  const char* name;
  KeyWindow window;
  PairOutcome outcome;
  int key;
  bool readsNone;
  std::vector<int> readsAs;
};

TEST(Pairs, DecoderReadingOverTheWindow) {
  // Decoded keys at positions 10, 20, 30 (pressed: 10 and 20) with windows that leave gaps.
  const std::vector<DecoderKey> decoder = {
      {"A", 10, 10, 20, 0}, {"B", 20, 21, 30, 1}, {"C", 30, 50, 60, 2}};
  const std::vector<ReadCase> cases = {
      {"inside a pressed key", {12, 15}, PairOutcome::OneOfTwo, 10, false, {10}},
      {"the whole of the other pressed key", {21, 30}, PairOutcome::OneOfTwo, 20, false, {20}},
      {"inside a third key", {50, 60}, PairOutcome::Ghost, 30, false, {30}},
      {"in a gap", {31, 49}, PairOutcome::NoKey, -1, true, {}},
      {"below every key", {0, 9}, PairOutcome::NoKey, -1, true, {}},
      {"above every key", {61, 255}, PairOutcome::NoKey, -1, true, {}},
      {"across two adjacent keys", {19, 22}, PairOutcome::NotSettled, -1, false, {10, 20}},
      {"from a key into a gap", {28, 33}, PairOutcome::NotSettled, -1, true, {20}},
      {"from a gap into a third key", {45, 55}, PairOutcome::NotSettled, -1, true, {30}},
      {"over everything", {0, 255}, PairOutcome::NotSettled, -1, true, {10, 20, 30}},
  };
  for (const ReadCase& c : cases) {
    const PairReading r = ReadPair(decoder, c.window, 10, 20);
    EXPECT_EQ(r.outcome, c.outcome) << c.name;
    EXPECT_EQ(r.key, c.key) << c.name;
    EXPECT_EQ(r.readsNone, c.readsNone) << c.name;
    KeySet expected;
    for (int k : c.readsAs) expected.set(static_cast<std::size_t>(k));
    EXPECT_EQ(r.readsAs, expected) << c.name;
  }
}

// The 4 x 4 keypad that Find Best Values gives on 8 bits, +-1 count and E96: every key apart
// with a margin of 1 count, and the level of the key in row 3, column 0 held with the key in
// row 1, column 2 lies inside the window of the key in row 2, column 1.
DesignData GhostKeypad() {
  DesignData d;
  // The upper temperature excursion decides (50 degC against 10 degC), so that the model's
  // worst case holds every build the verification draws.
  d.conditions = {.V = 3.3, .N = 8, .A = 1, .T = 1, .C = 100, .Tmax = 50, .Tmin = 10, .Rc = 5};
  d.ladder.top = 9530;
  d.ladder.column = {0, 1240, 1370, 1500, 0, 0, 0, 0};
  d.ladder.row = {464, 511, 4750, 0, 0, 0, 0};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) d.keys.set(static_cast<std::size_t>(KeyPosition(r, c)));
  }
  return d;
}

TEST(Pairs, ReadingsAreWhatTheGeneratedDecoderGivesOnEveryCountOfTheWindow) {
  const DesignData d = GhostKeypad();
  const std::vector<DecoderKey> decoder = DecodedKeysOf(d);
  const PairAnalysis a = AnalyseMatrixPairs(ModelOf(d), d.ladder, d.keys, decoder);
  ASSERT_EQ(a.pairs.size(), 120u);
  for (const KeyPair& p : a.pairs) {
    KeySet readsAs;
    bool none = false;
    for (std::int64_t count = p.level.window.low; count <= p.level.window.high; ++count) {
      const std::int64_t code = DecodeLikeGenerated(decoder, count);
      if (code == kKeyNone) {
        none = true;
        continue;
      }
      for (const DecoderKey& k : decoder) {
        if (k.code == code) readsAs.set(static_cast<std::size_t>(k.position));
      }
    }
    EXPECT_EQ(p.reading.readsAs, readsAs) << p.first << " " << p.second;
    EXPECT_EQ(p.reading.readsNone, none) << p.first << " " << p.second;
  }
}

TEST(Pairs, MatrixKeypadReadsTheLowerKeyInALineAndGhostsAcrossTheDiagonal) {
  const DesignData d = GhostKeypad();
  const PairAnalysis a = AnalyseMatrixPairs(ModelOf(d), d.ladder, d.keys, DecodedKeysOf(d));
  ASSERT_EQ(DecodedKeysOf(d).size(), 16u);  // every key apart
  int ghosts = 0, notSettled = 0, canGhost = 0;
  for (const KeyPair& p : a.pairs) {
    const int r1 = KeyRow(p.first), c1 = KeyColumn(p.first);
    const int r2 = KeyRow(p.second), c2 = KeyColumn(p.second);
    // Ladder order: c1 <= c2, and r1 < r2 within a column.
    if (c1 == c2 || r1 <= r2) {
      // One line, or the lower column's key in the lower row: the first key is read.
      EXPECT_EQ(p.reading.outcome, PairOutcome::OneOfTwo) << p.first << " " << p.second;
      EXPECT_EQ(p.reading.key, p.first) << p.first << " " << p.second;
    } else {
      // The second path puts the level below both keys' own levels, and above the level of
      // the key in the lower column and the lower row (r2, c1).
      const double own = std::min(NominalVoltage(3.3, 9530, PullDown(d.ladder, r1, c1)),
                                  NominalVoltage(3.3, 9530, PullDown(d.ladder, r2, c2)));
      const double corner = NominalVoltage(3.3, 9530, PullDown(d.ladder, r2, c1));
      EXPECT_LT(p.level.volts, own) << p.first << " " << p.second;
      EXPECT_GT(p.level.volts, corner) << p.first << " " << p.second;
    }
    ghosts += p.reading.outcome == PairOutcome::Ghost;
    notSettled += p.reading.outcome == PairOutcome::NotSettled;
    canGhost += p.canGhost();
  }
  EXPECT_EQ(a.ghosts, ghosts);
  EXPECT_EQ(a.notSettled, notSettled);
  EXPECT_EQ(a.canGhost, canGhost);
  EXPECT_GT(a.ghosts, 0);
  const KeyPair* ghost = nullptr;
  for (const KeyPair& p : a.pairs) {
    if (p.first == KeyPosition(3, 0) && p.second == KeyPosition(1, 2)) ghost = &p;
  }
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(ghost->reading.outcome, PairOutcome::Ghost);
  EXPECT_EQ(ghost->reading.key, KeyPosition(2, 1));
  // Ghosts first, then the pairs not settled.
  const std::vector<const KeyPair*> ordered = PairsGhostsFirst(a);
  ASSERT_EQ(ordered.size(), a.pairs.size());
  for (std::size_t i = 0; i < static_cast<std::size_t>(a.ghosts); ++i) {
    EXPECT_EQ(ordered[i]->reading.outcome, PairOutcome::Ghost);
  }
}

TEST(Pairs, VerificationFindsGhostsExactlyWhereTheAnalysisSaysGhost) {
  const DesignData d = GhostKeypad();
  const PairAnalysis a = MatrixPairsOf(d);
  VerifyOptions options;
  options.builds = 300;  // cheap under the sanitizers; a ghost reads wrong in every build
  options.pairs = true;
  options.threads = 1;
  const Verification v = VerifyDesign(d, options);
  ASSERT_EQ(v.pairs.size(), a.pairs.size());
  for (std::size_t n = 0; n < a.pairs.size(); ++n) {
    const KeyPair& p = a.pairs[n];
    const PairReadings& r = v.pairs[n];
    ASSERT_EQ(r.first, p.first);
    ASSERT_EQ(r.second, p.second);
    // Every reading lies inside the pair's window.
    EXPECT_GE(r.lowest, p.level.window.low) << p.first << " " << p.second;
    EXPECT_LE(r.highest, p.level.window.high) << p.first << " " << p.second;
    switch (p.reading.outcome) {
      case PairOutcome::Ghost:
        EXPECT_EQ(r.asOtherKey, v.builds) << p.first << " " << p.second;
        break;
      case PairOutcome::OneOfTwo:
        EXPECT_EQ(p.reading.key == p.first ? r.asFirst : r.asSecond, v.builds);
        break;
      case PairOutcome::NoKey:
        EXPECT_EQ(r.asNoKey, v.builds) << p.first << " " << p.second;
        break;
      case PairOutcome::NotSettled:
        if (!p.canGhost()) {
          EXPECT_EQ(r.asOtherKey, 0) << p.first << " " << p.second;
        }
        break;
    }
  }
  EXPECT_GE(v.ghostPairs(), a.ghosts);
  EXPECT_LE(v.ghostPairs(), a.canGhost);
}

TEST(Pairs, ChainReadsTheKeyNearerTheInput) {
  // A chain spread over 8 bits: every pair reads its first key, inside its own window.
  Chain chain;
  chain.keys = 8;
  chain.resistor = {10000, 470, 560, 680, 1000, 1500, 2700, 5600};
  const WindowModel model(Example(), chain.top());
  const ChainWindows w = ChainWindowsOf(model, chain);
  ASSERT_TRUE(w.separation.solved);
  std::vector<DecoderKey> decoder;
  for (int i = 0; i < chain.keys; ++i) {
    const KeyWindow kw = w.window[static_cast<std::size_t>(i)];
    decoder.push_back({"K", i, kw.low, kw.high, i});
  }
  const PairAnalysis a = AnalyseChainPairs(model, chain, decoder);
  ASSERT_EQ(a.pairs.size(), 28u);
  for (const KeyPair& p : a.pairs) {
    EXPECT_EQ(p.reading.outcome, PairOutcome::OneOfTwo) << p.first << " " << p.second;
    EXPECT_EQ(p.reading.key, p.first);
  }
  EXPECT_EQ(a.ghosts, 0);
}

}  // namespace
}  // namespace tavlin
